// The data grid over a memory table.
#include "datasource.h"
#include "dbgrid.h"
#include "griddialogs.h"
#include "memtable.h"
#include "scriptedprompts.h"
#include "windowdriver.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyle>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <numeric>

namespace {

// One record for makeTable, given in the table's field order: a null nombre pointer becomes a null
// field, and a default QDate is stored as it is and shows as empty text in the grid.
struct Row {
    int id;
    const char* nombre;
    double precio;
    QDate fecha;
};

// Fields are added in the order idCliente, nombre, precio, fecha, so the setValue calls below
// address them by index 0 to 3. Each row is appended and posted before the next, and the table is
// left on record 0.
std::unique_ptr<MemTable> makeTable(const QList<Row>& rows)
{
    auto t = std::make_unique<MemTable>(QStringLiteral("tbClientes"));
    t->addField(QStringLiteral("idCliente"), FieldKind::Integer);
    t->addField(QStringLiteral("nombre"), FieldKind::FixedText, 60);
    // Marked as currency, so the grid shows price 1234.5 as "$ 1.234,50".
    t->addField(QStringLiteral("precio"), FieldKind::Float).currency = true;
    t->addField(QStringLiteral("fecha"), FieldKind::Date);
    for (const Row& r : rows) {
        t->append();
        t->setValue(0, r.id);
        // A null pointer gives an empty QVariant, so the field is null rather than holding an
        // empty string.
        t->setValue(1, r.nombre ? QVariant(QString::fromUtf8(r.nombre)) : QVariant());
        t->setValue(2, r.precio);
        t->setValue(3, r.fecha);
        t->post();
    }
    // Leaves record 0 current, which tests such as gridAndTableCurrentFollowEachOther expect from
    // the grid at start.
    t->first();
    return t;
}

// The order a title click gave before keys were computed once: null first,
// numbers and dates by value, texts by the Spanish collator without regard to
// case, then case-insensitively, so the order is total.
bool orderedBefore(const QVariant& a, const QVariant& b)
{
    // Built once on first call and shared by every comparison. It ignores case, so "apple" and
    // "Apple" tie here and the later steps decide.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Spanish, QLocale::Argentina));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    // Nulls sort first. For (null, "a") the result is true, for ("a", null) it is false, and for
    // (null, null) it is false, so stable_sort keeps equal nulls in table order.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    const auto number = [](const QVariant& v) {
        return v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
    };
    if (number(a) && number(b))
        return a.toDouble() < b.toDouble();
    // Two dates compare by value. Any other mix of types falls through to the text comparisons
    // below.
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate();
    // A nonzero collator result decides the order. When the collator calls two texts equal, the
    // next line gets a chance to tell them apart.
    if (const int order = collator.compare(a.toString(), b.toString()))
        return order < 0;
    // If this also gives 0, neither value is before the other, and the stable sorts that use this
    // function keep such rows in table order.
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) < 0;
}

// Rows of names made from a small alphabet of letters in both cases, accents,
// blanks and signs, so that many names are equal but for case or accents.
std::unique_ptr<MemTable> manyRows(int count)
{
    // Same field layout as makeTable but with id in place of idCliente and no currency flag. Rows
    // are posted one by one and the table ends on record 0.
    auto t = std::make_unique<MemTable>(QStringLiteral("tbMuchos"));
    t->addField(QStringLiteral("id"), FieldKind::Integer);
    t->addField(QStringLiteral("nombre"), FieldKind::FixedText, 60);
    t->addField(QStringLiteral("precio"), FieldKind::Float);
    t->addField(QStringLiteral("fecha"), FieldKind::Date);
    // The signs " -.%_" are included so that filters over these names also meet characters that a
    // pattern treats specially.
    const QString letters = QStringLiteral("aAáÁbBeéÉnNñÑoóÓuúüÜzZ -.%_1");
    // A fixed seed gives the same rows on every run, so a failing comparison can be repeated.
    QRandomGenerator random(23);
    for (int i = 0; i < count; ++i) {
        QString name;
        // The name length is 0 to 5 characters, so some names are empty strings; these differ from
        // the null names left below.
        for (int n = int(random.bounded(6)); n > 0; --n)
            name += letters.at(int(random.bounded(letters.size())));
        t->append();
        t->setValue(0, i);
        // bounded(20) is 0 about once in twenty rows, and then nombre is never set and stays null.
        if (random.bounded(20) > 0)
            t->setValue(1, name); // some empty, a few null
        if (random.bounded(10) > 0)
            t->setValue(2, double(random.bounded(200)) / 4 - 10);
        if (random.bounded(10) > 0)
            t->setValue(3, QDate(2020, 1, 1).addDays(random.bounded(60)));
        t->post();
    }
    t->first();
    return t;
}

// A model that counts how often a sort reads its values.
class CountingModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    // It is mutable because data() is const. Only EditRole reads are counted, as those are the
    // values a sort compares.
    mutable int reads = 0;
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Display reads are not counted, so painting or testing does not inflate the count.
        if (role == Qt::EditRole)
            ++reads;
        return QStandardItemModel::data(index, role);
    }
};

// A model whose values change many rows at a time, told as one change.
class BlockModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    // Writes values[i] into rows first+i of the column with the model's signals blocked, then
    // announces the whole span in one dataChanged. For first 1 and three values, rows 1 to 3 are
    // announced once.
    void setValues(int column, int first, const QList<int>& values)
    {
        {
            // The blocker lives only inside this inner block, so the dataChanged emitted after it
            // is not blocked.
            const QSignalBlocker quiet(this);
            for (int i = 0; i < values.size(); ++i)
                setData(index(first + i, column), values[i], Qt::EditRole);
        }
        // The range ends at first + size - 1, the last row written.
        emit dataChanged(index(first, column), index(first + int(values.size()) - 1, column));
    }
};

// Reads column 0's EditRole as an int for each row of the given model in its own order, so a proxy
// yields its sorted values.
QList<int> proxyColumn(const QAbstractItemModel& model)
{
    QList<int> values;
    for (int r = 0; r < model.rowCount(); ++r)
        values << model.index(r, 0).data(Qt::EditRole).toInt();
    return values;
}

// The grid's column order differs from the table's field order (grid column 3 is field 0), so
// tests map columns to fields through fieldOfColumn. Only the name column sets a width, 200, which
// showsDisplayFormatsTitlesAndAlignment checks.
const QList<GridColumn> columns = {
    {QStringLiteral("nombre"), QStringLiteral("Nombre"), 200, {}},
    {QStringLiteral("precio"), QStringLiteral("Precio"), 0, {}},
    {QStringLiteral("fecha"), QStringLiteral("Fecha"), 0, {}},
    {QStringLiteral("idCliente"), QStringLiteral("Id"), 0, {}},
};

} // namespace

// QTest runs each private slot in turn, with init before and cleanup after every one (and every
// data row), so each test starts from a fresh table and grid.
class TestDBGrid : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void modelPassesTheTesterThroughEveryChange();
    void showsDisplayFormatsTitlesAndAlignment();
    void isReadOnlyAndSelectsWholeRows();
    void titleClickSortsWithoutRegardToCase_data();
    void titleClickSortsWithoutRegardToCase();
    void sortingLeavesTheTableAndItsRecordAlone();
    void gridAndTableCurrentFollowEachOther();
    void findMovesToTheNextMatchingRow();
    void quickFilterShowsMatchingRowsOnly();
    void doubleClickReportsTheTableRow();
    void enterActivatesTheRowOnlyWhereSomethingActsOnIt_data();
    void enterActivatesTheRowOnlyWhereSomethingActsOnIt();
    void tabLeavesTheGrid();
    void minimumRowsStayInViewInASmallWindow();
    void findDialogDrivesFindAndFilter();
    void followsTheDataSourceTable();
    void wrappedColumnMakesRowsAsTallAsTheirText();
    void onlyWrappedColumnsWrap();
    void numberColumnsShowTheirWidestValueWhole_data();
    void numberColumnsShowTheirWidestValueWhole();
    void sortAndFilterGiveTheRowsTheyGaveBefore_data();
    void sortAndFilterGiveTheRowsTheyGaveBefore();
    void textSortKeepsTheCollatorsOrder_data();
    void textSortKeepsTheCollatorsOrder();
    void aNewFilterReachesTheViewsAsOneReset();
    void aSortReadsEachValueOnceAndFollowsChanges();
    void sortedAndFilteredRowsFollowTheTableThroughEveryChange();
    void aChangeOfManyRowsSortsThemAsAFreshSort_data();
    void aChangeOfManyRowsSortsThemAsAFreshSort();
    void anUntouchedNewRecordIsDroppedOnce_data();
    void anUntouchedNewRecordIsDroppedOnce();
    void theCurrentRowStaysHighlighted_data();
    void theCurrentRowStaysHighlighted();
    void aRecordLeftOutOfTheFilterGivesWayToARowShown();
    void theFilterLineSaysSoAndEscapeOrARefillClearsIt();
    void theGridsWindowsNameAColumnWithoutATitle();
    void anEditThatHidesItsRecordIsPostedAndTheTableSettles();
    void theHighlightedRowIsScrolledIntoView_data();
    void theHighlightedRowIsScrolledIntoView();
    void theArrowsMoveAfterTheCurrentCellsColumnIsHidden_data();
    void theArrowsMoveAfterTheCurrentCellsColumnIsHidden();
    void theQuickFilterKeepsTheRowsShowingTheCellsValue_data();
    void theQuickFilterKeepsTheRowsShowingTheCellsValue();

private:
    // Set in init from ScriptedPrompts::install; cleanup installs nullptr again.
    ScriptedPrompts* prompts = nullptr;
    std::unique_ptr<MemTable> table;
    std::unique_ptr<DBGrid> grid;
};

void TestDBGrid::init()
{
    // Installed before the table and grid are built.
    prompts = &ScriptedPrompts::install();
    // Five rows whose names differ in case and accents, with record 2 having no date, so sorts by
    // name, price and date each give a distinct order.
    table = makeTable({
        {1, "banana S.A.", 30, QDate(2024, 3, 5)},
        {2, "Ábaco", 1234.5, QDate(2023, 12, 1)},
        {3, "apple", 5, QDate()},
        {4, "Cereza", 200, QDate(2024, 1, 20)},
        {5, "Banana Hnos", 10, QDate(2022, 6, 30)},
    });
    grid = std::make_unique<DBGrid>();
    // The table is set before the columns, which name its fields.
    grid->setTable(table.get());
    grid->setColumns(columns);
    grid->resize(600, 300);
    // Shown so that widths, the viewport and visual rects have real geometry.
    grid->show();
}

void TestDBGrid::cleanup()
{
    // The grid is destroyed while its table still exists, then the table, then the prompts are
    // uninstalled.
    grid.reset();
    table.reset();
    Prompts::install(nullptr);
}

void TestDBGrid::modelPassesTheTesterThroughEveryChange()
{
    // The model is used on its own, without a grid. The tester is attached before setTable so that
    // it checks the signals of every step below.
    MemTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setTable(table.get());
    model.setColumns(columns);
    QCOMPARE(model.rowCount(), 5);
    table->append(); // insert mode: a row appears
    // Append puts the table in insert mode, and the model already counts the unposted record.
    QCOMPARE(model.rowCount(), 6);
    table->setValue(QStringLiteral("nombre"), QStringLiteral("Nuevo"));
    table->cancel(); // and goes again
    QCOMPARE(model.rowCount(), 5);
    // Editing and posting an existing record only changes data; the row count stays the same.
    table->moveTo(2);
    table->setValue(QStringLiteral("precio"), 7.5);
    table->post();
    // Clearing the table empties the model.
    table->clear();
    QCOMPARE(model.rowCount(), 0);
    table->append();
    table->post();
    QCOMPARE(model.rowCount(), 1);
    // With two columns the model's column count shrinks to match.
    model.setColumns(columns.mid(0, 2));
    QCOMPARE(model.columnCount(), 2);
    table.reset(); // the table goes before the model
    // After its table is destroyed the model reports no rows instead of reading freed records.
    QCOMPARE(model.rowCount(), 0);
}

void TestDBGrid::showsDisplayFormatsTitlesAndAlignment()
{
    // No sort or filter is set, so model rows are table records in order.
    QAbstractItemModel* m = grid->model();
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nombre"));
    QCOMPARE(m->index(1, 0).data().toString(), QStringLiteral("Ábaco"));
    // 1234.5 as a currency with Argentine separators: a dot for thousands, a comma for decimals
    // and two decimals.
    QCOMPARE(m->index(1, 1).data().toString(), QStringLiteral("$ 1.234,50"));
    // Record 0's date 2024-03-05 shows day first, as 05/03/2024.
    QCOMPARE(m->index(0, 2).data().toString(), QStringLiteral("05/03/2024"));
    // Record 2 has no date, so its cell text is empty.
    QCOMPARE(m->index(2, 2).data().toString(), QString());
    // Reads TextAlignmentRole from row 0: text should lean left, while the price and id columns
    // lean right.
    const auto align = [&](int c) { return Qt::Alignment(m->index(0, c).data(Qt::TextAlignmentRole).toInt()); };
    QVERIFY(align(0) & Qt::AlignLeft);
    QVERIFY(align(1) & Qt::AlignRight);
    QVERIFY(align(3) & Qt::AlignRight);
    QCOMPARE(grid->columnWidth(0), 200);

    // Values changed in the table show at once.
    table->moveTo(1);
    // The new price shows before post: the model reads the record being edited.
    table->setValue(QStringLiteral("precio"), 2.0);
    QCOMPARE(m->index(1, 1).data().toString(), QStringLiteral("$ 2,00"));

    // Filling the width keeps the proportions and drops the horizontal scroll bar.
    grid->setAutoFillColumns(true);
    // After auto-fill, the four widths should add up to the viewport width give or take 4 px of
    // rounding, and the 200-px name column should stay wider than the id column.
    int total = 0;
    for (int c = 0; c < 4; ++c)
        total += grid->columnWidth(c);
    QVERIFY(qAbs(total - grid->viewport()->width()) <= 4);
    QVERIFY(grid->columnWidth(0) > grid->columnWidth(3));
    // With the columns filling the width there is nothing to scroll sideways.
    QCOMPARE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void TestDBGrid::isReadOnlyAndSelectsWholeRows()
{
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(!(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable));
    // Setting any cell current selects its whole row: one selected row made of four indexes, one
    // per column.
    grid->setCurrentIndex(grid->model()->index(3, 2));
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(grid->selectionModel()->selectedIndexes().size(), 4);
}

void TestDBGrid::titleClickSortsWithoutRegardToCase_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QList<int>>("ids");
    // Ascending by name, ignoring case and accents: Ábaco (2), apple (3), Banana Hnos (5), banana
    // S.A. (1), Cereza (4).
    QTest::newRow("name, case and accents ignored") << 0 << 1 << QList<int>{2, 3, 5, 1, 4};
    // A second click reverses the order, giving exactly the reverse list.
    QTest::newRow("name, descending") << 0 << 2 << QList<int>{4, 1, 5, 3, 2};
    // Prices 5, 10, 30, 200 and 1234.5 belong to ids 3, 5, 1, 4 and 2, compared as numbers rather
    // than as shown text.
    QTest::newRow("price as a number") << 1 << 1 << QList<int>{3, 5, 1, 4, 2};
    // The empty date of id 3 comes first, then 2022-06-30, 2023-12-01, 2024-01-20 and 2024-03-05.
    QTest::newRow("date, empty first") << 2 << 1 << QList<int>{3, 5, 2, 4, 1};
}

void TestDBGrid::titleClickSortsWithoutRegardToCase()
{
    QFETCH(int, column);
    QFETCH(int, clicks);
    QFETCH(QList<int>, ids);
    QHeaderView* header = grid->horizontalHeader();
    // 5 px inside the left edge of the column's title, at half the header's height.
    const QPoint title(header->sectionViewportPosition(column) + 5, header->height() / 2);
    // Each click on the same title toggles the order: one click gives ascending, two give
    // descending.
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    QList<int> shown;
    // visibleRecords lists table record numbers in shown order, turned into ids through field 0.
    for (int record : grid->visibleRecords())
        shown << table->valueAt(record, 0).toInt();
    QCOMPARE(shown, ids);
}

void TestDBGrid::sortingLeavesTheTableAndItsRecordAlone()
{
    // Cereza is last by name, so after sorting its grid row is 4 while the table stays on record
    // 3.
    table->moveTo(3); // Cereza
    grid->sortByColumn(0, Qt::AscendingOrder);
    QCOMPARE(table->recNo(), 3);
    QCOMPARE(grid->currentRecord(), 3);
    QCOMPARE(grid->currentIndex().row(), 4); // last by name
    // The sort lives in the grid's proxy: table record 0 is still id 1.
    QCOMPARE(table->valueAt(0, 0).toInt(), 1); // the table keeps its own order
    // Without a sort, the rows return to table order.
    grid->clearSort();
    QCOMPARE(grid->visibleRecords(), (QList<int>{0, 1, 2, 3, 4}));
}

void TestDBGrid::gridAndTableCurrentFollowEachOther()
{
    QCOMPARE(grid->currentRecord(), 0);
    grid->sortByColumn(0, Qt::AscendingOrder);
    // Grid to table: the first row shown is Ábaco, table row 1.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    // Grid row 0 after the name sort is Ábaco. Setting a cell in column 1 current moves the table
    // to its record 1.
    QCOMPARE(table->recNo(), 1);
    // Table to grid.
    table->moveTo(4);
    // Moving the table moves the grid's current row, with exactly one row selected.
    QCOMPARE(grid->currentRecord(), 4);
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
    // A new record becomes current in both, and leaving it keeps them together.
    table->append();
    // The appended record is number 5 in the table, and the grid shows it current too.
    QCOMPARE(grid->currentRecord(), 5);
    table->cancel();
    // Whatever record the table returns to after cancel, the grid follows it.
    QCOMPARE(grid->currentRecord(), table->recNo());
    // An edit is posted when the grid moves on, as the table does itself.
    table->moveTo(0);
    // The edit is left unposted; moving the grid's current row makes the table post it and go back
    // to browse.
    table->setValue(QStringLiteral("nombre"), QStringLiteral("Zeta"));
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QCOMPARE(table->state(), MemTable::State::Browse);
    QCOMPARE(table->valueAt(0, 1).toString(), QStringLiteral("Zeta"));
}

void TestDBGrid::findMovesToTheNextMatchingRow()
{
    // Current is row 0 ("banana S.A."): the next "BANANA" is row 4, then round to 0.
    QVERIFY(grid->find(0, QStringLiteral("BANANA")));
    // The search starts after the current row, compares case-insensitively and wraps, so the next
    // match after record 0 is record 4, and after 4 it is 0 again.
    QCOMPARE(table->recNo(), 4);
    QVERIFY(grid->find(0, QStringLiteral("banana")));
    QCOMPARE(table->recNo(), 0);
    // The search reads the shown text, so "1.234" finds "$ 1.234,50" in record 1.
    QVERIFY(grid->find(1, QStringLiteral("1.234")));
    QCOMPARE(table->recNo(), 1);
    // A failed search leaves the current record where it was.
    QVERIFY(!grid->find(0, QStringLiteral("kiwi")));
    QCOMPARE(table->recNo(), 1);
    // A column past the last one finds nothing and returns false.
    QVERIFY(!grid->find(9, QStringLiteral("a")));
}

void TestDBGrid::quickFilterShowsMatchingRowsOnly()
{
    table->moveTo(3); // Cereza, filtered out below
    // "BAN" matches the names of records 0 and 4 regardless of case. Record 3 is hidden, so the
    // table moves to the first row shown.
    grid->setQuickFilter(0, QStringLiteral("BAN"));
    QCOMPARE(grid->visibleRecords(), (QList<int>{0, 4}));
    QCOMPARE(table->recNo(), 0); // moved to the first row shown
    QCOMPARE(grid->currentRecord(), 0);
    table->moveTo(4);
    // Record 4 is current and still shown, so the new filter does not move it.
    grid->setQuickFilter(0, QStringLiteral("hnos"));
    QCOMPARE(grid->visibleRecords(), QList<int>{4});
    QCOMPARE(table->recNo(), 4); // still shown: stays
    // No row matches, so nothing is current: recNo is -1 and field values read as null, as in an
    // empty table.
    grid->setQuickFilter(0, QStringLiteral("kiwi"));
    QCOMPARE(grid->visibleRowCount(), 0);
    QCOMPARE(grid->currentRecord(), -1);
    QCOMPARE(table->recNo(), -1); // no row shown: no record current, as in an empty table
    QVERIFY(table->value(QStringLiteral("idCliente")).isNull());
    // Taking the filter off shows all five rows, and the table goes to the first record.
    grid->clearQuickFilter();
    QCOMPARE(grid->visibleRowCount(), 5);
    QCOMPARE(table->recNo(), 0);
    QCOMPARE(grid->currentRecord(), 0);
}

void TestDBGrid::doubleClickReportsTheTableRow()
{
    // Descending by name puts Cereza, table record 3, in grid row 0.
    grid->sortByColumn(0, Qt::DescendingOrder); // Cereza first
    QSignalSpy spy(grid.get(), &DBGrid::rowActivated);
    const QRect cell = grid->visualRect(grid->model()->index(0, 0));
    // A single click comes before the double click, as with a real mouse, so the row is current
    // when it is activated.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(spy.count(), 1);
    // The signal's argument is the table record number, not the grid row.
    QCOMPARE(spy.first().first().toInt(), 3);
    QCOMPARE(table->recNo(), 3);
    // Below the last row there is nothing to double-click.
    table->clear();
    // After clear the same point lies below any row, so no further activation is counted.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(spy.count(), 1);
}

void TestDBGrid::enterActivatesTheRowOnlyWhereSomethingActsOnIt_data()
{
    QTest::addColumn<bool>("wired");
    QTest::newRow("a grid that chooses its row") << true;
    QTest::newRow("a plain list: the dialog's default button") << false;
}

void TestDBGrid::enterActivatesTheRowOnlyWhereSomethingActsOnIt()
{
    QFETCH(bool, wired);
    // The dialog holds a default OK button, which is what Return presses if the grid lets the key
    // go.
    QDialog dialog;
    auto* list = new DBGrid(&dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    list->setTable(table.get());
    list->setColumns(columns);
    QSignalSpy okClicks(ok, &QPushButton::clicked);
    QList<int> activated;
    if (wired)
        connect(list, &DBGrid::rowActivated, &dialog, [&activated](int record) { activated << record; });
    dialog.show();
    // Descending by name, grid row 2 is Banana Hnos, table record 4.
    list->sortByColumn(0, Qt::DescendingOrder); // Cereza, banana S.A., Banana Hnos...
    const QRect cell = list->visualRect(list->model()->index(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    // With a receiver, Return activates the row and the dialog's button stays untouched; without
    // one, Return reaches the dialog and clicks its default button.
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(activated, wired ? QList<int>{4} : QList<int>{});
    QCOMPARE(okClicks.count(), wired ? 0 : 1);
    // The click alone moved the table to record 4 in both cases.
    QCOMPARE(table->recNo(), 4);
}

void TestDBGrid::tabLeavesTheGrid()
{
    QDialog dialog;
    auto* before = new QLineEdit(&dialog);
    auto* list = new DBGrid(&dialog);
    auto* after = new QLineEdit(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    // Laid out in this order, so the focus chain runs before, list, after.
    for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(list), static_cast<QWidget*>(after)})
        layout->addWidget(w);
    list->setTable(table.get());
    list->setColumns(columns);
    dialog.show();
    dialog.activateWindow();
    list->setFocus();
    // Waits until the window is active and the focus has reached the grid.
    QTRY_COMPARE(QApplication::focusWidget(), list);
    // Tab and Shift+Tab move focus between widgets, not between the grid's cells.
    QTest::keyClick(list, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), after);
    QTest::keyClick(after, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), list);
    QTest::keyClick(list, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), before);
    QCOMPARE(table->recNo(), 0); // the current row did not move
}

void TestDBGrid::minimumRowsStayInViewInASmallWindow()
{
    QDialog dialog;
    auto* list = new DBGrid(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(list);
    list->setTable(table.get());
    list->setColumns(columns);
    // Asks the grid to keep five rows visible. The dialog is resized to 40 px high, which is less
    // than that.
    list->setMinimumRows(5);
    dialog.resize(400, 40);
    dialog.show();
    // The message gives the viewport height and the row height if the five rows do not fit.
    QVERIFY2(list->viewport()->height() >= 5 * list->rowHeight(0),
             qPrintable(QStringLiteral("%1 px for rows of %2").arg(list->viewport()->height()).arg(list->rowHeight(0))));
}

void TestDBGrid::findDialogDrivesFindAndFilter()
{
    grid->showFindDialog();
    // The dialog is found among the grid's children by object name, as are its fields and buttons
    // below.
    auto* dialog = grid->findChild<QDialog*>(QStringLiteral("gridFindDialog"));
    QVERIFY(dialog && dialog->isVisible());
    auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("edTexto"));
    text->setText(QStringLiteral("cer"));
    // "cer" matches only Cereza, so the search lands on record 3.
    dialog->findChild<QPushButton*>(QStringLiteral("btnBuscarSiguiente"))->click();
    QCOMPARE(table->recNo(), 3);
    text->setText(QStringLiteral("an"));
    // "an" is contained in "banana S.A." and "Banana Hnos" only, records 0 and 4.
    dialog->findChild<QPushButton*>(QStringLiteral("btnFiltrar"))->click();
    QCOMPARE(grid->visibleRecords(), (QList<int>{0, 4}));
    // Removing the filter shows all rows again and also empties the search text.
    dialog->findChild<QPushButton*>(QStringLiteral("btnQuitarFiltro"))->click();
    QCOMPARE(grid->visibleRowCount(), 5);
    QVERIFY(text->text().isEmpty());
}

void TestDBGrid::followsTheDataSourceTable()
{
    // The grid is bound to the data source instead of to a table, so when the source switches
    // tables the grid follows.
    DataSource ds(table.get());
    DBGrid other;
    other.setDataSource(&ds);
    other.setColumns(columns);
    QCOMPARE(other.visibleRowCount(), 5);
    auto second = makeTable({{9, "Único", 1, QDate()}});
    // The new table has one row, which becomes current.
    ds.setTable(second.get());
    QCOMPARE(other.visibleRowCount(), 1);
    QCOMPARE(other.currentRecord(), 0);
    // Destroying the source's current table leaves the grid with no rows.
    second.reset();
    QCOMPARE(other.visibleRowCount(), 0);
}

void TestDBGrid::wrappedColumnMakesRowsAsTallAsTheirText()
{
    table->moveTo(1);
    // A long text on record 1, posted before the columns change.
    table->setValue(QStringLiteral("nombre"), QStringLiteral("Cambio de aceite y filtro con revisión de frenos"));
    table->post();
    // The fifth member of GridColumn set to true asks the 90-px column to wrap. The grid then
    // turns on word wrap and sizes each row to its text.
    grid->setColumns({{QStringLiteral("nombre"), QStringLiteral("Descripción"), 90, {}, true}});
    QVERIFY(grid->wordWrap());
    // Record 1's long text takes more than twice the height of record 0's single line.
    QVERIFY(grid->rowHeight(1) > grid->rowHeight(0) * 2);
    // With no wrapped column among the plain columns, word wrap turns off again.
    grid->setColumns(columns);
    QVERIFY(!grid->wordWrap());
}

// How wide a cell must be to show the text whole: the text and the item's margins.
static int cellWidth(const DBGrid& grid, const QString& text)
{
    // One margin on each side: the style's focus frame margin plus 1. If the style gave 2, a text
    // 50 px wide would need 50 + 2 × 3 = 56 px.
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    return grid.fontMetrics().horizontalAdvance(text) + 2 * margin;
}

// Only a column that asks to wrap breaks its text: an amount beside it never
// puts its "$" on a line of its own.
void TestDBGrid::onlyWrappedColumnsWrap()
{
    // The price column asks for 40 px, less than "$ 1.234,50" needs, beside a wrapped name column.
    grid->setColumns({{QStringLiteral("nombre"), QStringLiteral("Descripción"), 200, {}, true},
                      {QStringLiteral("precio"), QStringLiteral("Precio"), 40}});
    QVERIFY(grid->wordWrap());
    // Row 1 (Ábaco, $ 1.234,50) must stay under two line spacings, so the price did not break onto
    // a second line.
    QVERIFY2(grid->rowHeight(1) < 2 * grid->fontMetrics().lineSpacing(), "an amount broken over lines");
}

// Number columns are never narrower than their widest value (with its sign),
// whether the columns keep their widths, fill the grid, or leave the room to a
// wrapped column; a value that grows widens its column.
void TestDBGrid::numberColumnsShowTheirWidestValueWhole_data()
{
    QTest::addColumn<bool>("fill");
    QTest::addColumn<bool>("wrap");
    QTest::newRow("widths as set") << false << false;
    QTest::newRow("filling the grid") << true << false;
    QTest::newRow("filling, a wrapped column gives way") << true << true;
}

void TestDBGrid::numberColumnsShowTheirWidestValueWhole()
{
    QFETCH(bool, fill);
    QFETCH(bool, wrap);
    table->moveTo(1);
    // Record 1 gets the widest price and the largest int. The move to record 3 below leaves this
    // edit to the table, which posts it when it moves.
    table->setValue(QStringLiteral("precio"), 999999999999.99);
    table->setValue(QStringLiteral("idCliente"), 2147483647);
    table->moveTo(3);
    // Only this price is negative. The check below pairs the widest amount with a minus sign, so
    // the column has to leave room for a sign beside its largest value.
    table->setValue(QStringLiteral("precio"), -5.0);
    table->post();
    // Price and id ask for 40 and 20 px, too narrow for their values, so the grid must widen them
    // in every case.
    grid->setColumns({{QStringLiteral("nombre"), QStringLiteral("Nombre"), 200, {}, wrap},
                      {QStringLiteral("precio"), QStringLiteral("Precio"), 40},
                      {QStringLiteral("idCliente"), QStringLiteral("Id"), 20},
                      {QStringLiteral("fecha"), QStringLiteral("Fecha"), 80}});
    grid->setAutoFillColumns(fill);
    // 320 px is too narrow for all the columns at the widths they need, so filling must take room
    // from somewhere.
    grid->resize(320, 200);
    QVERIFY(grid->columnWidth(1) >= cellWidth(*grid, QStringLiteral("$ -999.999.999.999,99")));
    QVERIFY(grid->columnWidth(2) >= cellWidth(*grid, QStringLiteral("2147483647")));
    if (wrap) {
        // When filling with a wrapped column, the date keeps its 80 px and the name column shrinks
        // below its 200 px.
        QCOMPARE(grid->columnWidth(3), 80); // keeps its width; the wrapped one takes the rest
        QVERIFY(grid->columnWidth(0) < 200);
    }

    table->moveTo(4);
    // A wider value posted later widens the id column to fit its minus sign too.
    table->setValue(QStringLiteral("idCliente"), -2147483647);
    table->post();
    QVERIFY(grid->columnWidth(2) >= cellWidth(*grid, QStringLiteral("-2147483647")));
}

void TestDBGrid::sortAndFilterGiveTheRowsTheyGaveBefore_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("filter");
    // Single letters in both cases and with accents, signs that a pattern would treat specially,
    // the empty filter (keeps every row) and "zz".
    for (const char* filter : {"", "a", "Á", "ñ", "N", "ü", " -", "%", "_1", "zz"}) {
        QTest::newRow(qPrintable(QStringLiteral("name, filter \"%1\"").arg(QString::fromUtf8(filter))))
            << 0 << QString::fromUtf8(filter);
    }
    // The shown price uses a decimal comma, so "2,5" matches prices such as 12.5 through their
    // text.
    QTest::newRow("price, filter \"2,5\"") << 1 << QStringLiteral("2,5");
    // "/01/" picks January dates through their day/month/year text.
    QTest::newRow("date, filter \"/01/\"") << 2 << QStringLiteral("/01/");
}

void TestDBGrid::sortAndFilterGiveTheRowsTheyGaveBefore()
{
    QFETCH(int, column);
    QFETCH(QString, filter);
    // 3000 random rows give many ties, nulls and empty names.
    auto rows = manyRows(3000);
    DBGrid many;
    many.setTable(rows.get());
    many.setColumns(columns.mid(0, 3));
    // Grid columns nombre, precio and fecha map to table fields 1, 2 and 3.
    const int field = many.tableModel()->fieldOfColumn(column);

    // Before: the proxy's fixed-string filter, a case-insensitive pattern over the text shown.
    const QRegularExpression pattern(QRegularExpression::escape(filter), QRegularExpression::CaseInsensitiveOption);
    QList<int> kept;
    // Rows kept in table order, which is also the grid's order before any sort.
    for (int row = 0; row < rows->rowCount(); ++row)
        if (rows->displayTextAt(row, field).contains(pattern))
            kept << row;
    QList<int> ascending = kept;
    // stable_sort keeps tied rows in table order.
    std::stable_sort(ascending.begin(), ascending.end(),
                     [&](int a, int b) { return orderedBefore(rows->valueAt(a, field), rows->valueAt(b, field)); });
    QList<int> descending = kept;
    // The descending order swaps the arguments instead of reversing the ascending list, so ties
    // stay in table order in both directions.
    std::stable_sort(descending.begin(), descending.end(),
                     [&](int a, int b) { return orderedBefore(rows->valueAt(b, field), rows->valueAt(a, field)); });

    // Filtered, then sorted both ways, then filtered again while sorted.
    many.setQuickFilter(column, filter);
    QCOMPARE(many.visibleRecords(), kept);
    many.sortByColumn(column, Qt::AscendingOrder);
    QCOMPARE(many.visibleRecords(), ascending);
    many.sortByColumn(column, Qt::DescendingOrder);
    QCOMPARE(many.visibleRecords(), descending);
    many.clearQuickFilter();
    QCOMPARE(many.visibleRowCount(), rows->rowCount());
    // Setting the filter again while sorted descending must give the same descending list.
    many.setQuickFilter(column, filter);
    QCOMPARE(many.visibleRecords(), descending);
}

void TestDBGrid::textSortKeepsTheCollatorsOrder_data()
{
    QTest::addColumn<QStringList>("texts");
    // Words equal but for case, tilde or accent, where the collator and the case-insensitive
    // tie-break must decide between them.
    QTest::newRow("accents") << QStringList{"Peña", "pena", "Pená", "PENA", "peñas", "Ñandú", "nandu", "Ángel",
                                            "angel", "Angel", "ángela", "éxito", "Exito", "über", "Uber", "ubér"};
    QTest::newRow("mixed case") << QStringList{"ab", "AB", "aB", "Ab", "abc", "ABC", "b", "B", "a", "A", "ZZ",
                                               "zz", "Zz", "y"};
    // Digits compared as text, mixed with letters, blanks and signs.
    QTest::newRow("numbers") << QStringList{"10", "9", "100", "1", "01", "2a", "2A", "a2", "a10", "a9", "AB 123 CD",
                                            "ab 12 cd", "AB123CD", "ab-123", "1.000", "1,5", "-3"};
    // Longer than the packed part of a key: only the whole keys tell them apart.
    QTest::newRow("equal prefix") << QStringList{"Mantenimiento general", "mantenimiento", "Mantenimiento",
                                                 "MANTENIMIENTO GENERAL", "Mantenimiento generál",
                                                 "Mantenimiento preventivo", "Mantenimientos", "Mantenimiento  general",
                                                 "Mantenimiento-general", "mantenimiento general 2",
                                                 "Mantenimiento general 10", "Mantenimiento general 1"};
    // Only blanks, digits and unaccented letters, at most ten: ranked without collation keys.
    QTest::newRow("plates") << QStringList{"AB 123 CD", "ab123cd", "AB123CD", "AA 000 AA", "aa 000 aa", "AB 123 CE",
                                           "AB 12 CD", "AB 1234 C", "AB 123", "AB", "ab 123 cd", " AB 123 CD",
                                           "AB  123CD", "ZZ 999 ZZ", "A", "a 1", "a1", "a10", "a 10", "AAA000",
                                           "abcdefghij", "ABCDEFGHIJ", "abcdefghi", "9Z", "Z9"};
    // Includes the empty string and texts made only of zeros, which must not be taken for nulls.
    QTest::newRow("digits only") << QStringList{"10", "9", "100", "1", "01", "001", "0", "", "000", "1 0", "10 ",
                                                "0123456789", "99", "19", "2"};
    QTest::newRow("plain and longer") << QStringList{"AB 123 CD", "ab 123 cd", "abcdefghijk", "ABCDEFGHIJ", "abcdefghij",
                                                     "ABCDEFGHIJKLMNOP", "AB 123 CDE", "AA 000 AA"};
    QTest::newRow("plain and accented") << QStringList{"AB 123 CD", "ÁB 123 CD", "ab 123 cd", "Ab 123 cd", "AC 1",
                                                       "ñ", "n", "o", "N 1", "Ñ 1"};
    QTest::newRow("blanks, signs, empty") << QStringList{"", " ", "  a", "a ", "-a", "_a", "a_", "%", "a.b", "a b",
                                                         "ab", "", "(a)", "'a'", "a-b", "¿a?"};
}

void TestDBGrid::textSortKeepsTheCollatorsOrder()
{
    QFETCH(QStringList, texts);
    auto rows = std::make_unique<MemTable>(QStringLiteral("tbTextos"));
    // A Memo field, with no fixed length.
    rows->addField(QStringLiteral("nombre"), FieldKind::Memo);
    // Every text twice, and a null between, so equal texts and nulls are ranked too.
    const QStringList twice = texts + texts;
    // Runs twice.size() + 1 times. The row at texts.size() is null, and later rows take the text
    // one place back. For three texts the rows are t0, t1, t2, null, t0, t1, t2.
    for (int i = 0; i <= twice.size(); ++i) {
        rows->append();
        rows->setValue(0, i == texts.size() ? QVariant() : QVariant(twice.at(i < texts.size() ? i : i - 1)));
        rows->post();
    }
    DBGrid many;
    many.setTable(rows.get());
    many.setColumns({{QStringLiteral("nombre"), QStringLiteral("Nombre"), 200, {}}});
    // Both orders are checked on the same grid, one sort after the other.
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        QList<int> expected(rows->rowCount());
        std::iota(expected.begin(), expected.end(), 0);
        // The expected order comes from orderedBefore, stable, with the arguments swapped for
        // descending.
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            return order == Qt::AscendingOrder ? orderedBefore(rows->valueAt(a, 0), rows->valueAt(b, 0))
                                               : orderedBefore(rows->valueAt(b, 0), rows->valueAt(a, 0));
        });
        many.sortByColumn(0, order);
        QStringList shown, wanted;
        for (const int row : many.visibleRecords())
            shown << rows->valueAt(row, 0).toString();
        for (const int row : expected)
            wanted << rows->valueAt(row, 0).toString();
        // Texts are compared first so a failure prints readable words. The record numbers are
        // compared next, because equal texts must also keep their table order.
        QCOMPARE(shown, wanted);
        QCOMPARE(many.visibleRecords(), expected); // equal texts in the table's order
    }
}

void TestDBGrid::aNewFilterReachesTheViewsAsOneReset()
{
    auto rows = manyRows(2000);
    DBGrid many;
    many.setTable(rows.get());
    many.setColumns(columns.mid(0, 3));
    // The tester checks every signal the filter sends on the grid's model.
    QAbstractItemModelTester tester(many.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(many.model(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(many.model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(many.model(), &QAbstractItemModel::rowsInserted);
    // "ñ" keeps some but not all of the 2000 random names.
    many.setQuickFilter(0, QStringLiteral("ñ"));
    QVERIFY(many.visibleRowCount() > 0 && many.visibleRowCount() < 2000);
    many.clearQuickFilter();
    QCOMPARE(many.visibleRowCount(), 2000);
    // Row by row, the views would renumber their rows once for every gap.
    QCOMPARE(resets.count(), 2);
    // Neither the filter nor its removal is sent as row insertions or removals.
    QCOMPARE(removed.count(), 0);
    QCOMPARE(inserted.count(), 0);
}

void TestDBGrid::aSortReadsEachValueOnceAndFollowsChanges()
{
    CountingModel model(0, 1);
    // The items hold text first; the loop below replaces each with the int itself, in EditRole.
    for (int i = 0; i < 500; ++i)
        model.appendRow(new QStandardItem(QString::number((i * 7919) % 500)));
    // The values (r × 7919) % 500 for rows 0 to 499 cover 0 to 499 once each, as the sorted result
    // 0, 1, …, 499 checked below shows; row 1 holds 419.
    for (int r = 0; r < model.rowCount(); ++r)
        model.setData(model.index(r, 0), (r * 7919) % 500, Qt::EditRole); // numbers, as a table holds them
    GridSortProxy proxy;
    proxy.setSourceModel(&model);
    // Only the reads made by the sort itself are counted.
    model.reads = 0;
    proxy.sort(0);
    // At most one EditRole read per row: the sort reads each value once and does not read again on
    // every comparison.
    QVERIFY2(model.reads <= model.rowCount(), qPrintable(QString::number(model.reads)));
    QList<int> expected(500);
    std::iota(expected.begin(), expected.end(), 0);
    QCOMPARE(proxyColumn(proxy), expected);

    // A value changed, a row added, a row taken away: each lands in its place.
    model.setData(model.index(0, 0), 1000, Qt::EditRole); // was 0
    // Row 0 held 0, the first value. Set to 1000, it must leave the front and go to the end
    // without a fresh sort.
    expected.removeFirst();
    expected << 1000;
    QCOMPARE(proxyColumn(proxy), expected);
    auto* item = new QStandardItem;
    // -5 is below every value, so the appended row must appear first.
    item->setData(-5, Qt::EditRole);
    model.appendRow(item);
    expected.prepend(-5);
    QCOMPARE(proxyColumn(proxy), expected);
    // Row 1 holds 419. Removing it drops that one value from the sorted list.
    model.removeRow(1); // 7919 % 500 = 419
    expected.removeOne(419);
    QCOMPARE(proxyColumn(proxy), expected);

    auto* gone = new QStandardItemModel(3, 1);
    // The proxy takes a new source of three rows; deleting that source leaves the proxy with none.
    proxy.setSourceModel(gone);
    QCOMPARE(proxy.rowCount(), 3);
    delete gone;
    QCOMPARE(proxy.rowCount(), 0);
}

void TestDBGrid::sortedAndFilteredRowsFollowTheTableThroughEveryChange()
{
    // Each change, applied to the table, leaves the rows a fresh sort and filter give.
    grid->sortByColumn(1, Qt::DescendingOrder); // price
    // The grid is sorted by price descending and filtered on names containing "a" before the
    // tester is attached.
    grid->setQuickFilter(0, QStringLiteral("a"));
    QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Recomputes from the table: rows whose field 1 text contains "a" in any case, stable-sorted
    // by field 2 descending, with ties in table order.
    const auto fresh = [this] {
        QList<int> rows;
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->displayTextAt(row, 1).contains(QStringLiteral("a"), Qt::CaseInsensitive))
                rows << row;
        std::stable_sort(rows.begin(), rows.end(), [this](int a, int b) {
            return orderedBefore(table->valueAt(b, 2), table->valueAt(a, 2));
        });
        return rows;
    };
    QCOMPARE(grid->visibleRecords(), fresh());
    table->moveTo(4);
    // A price above all others, posted, must move record 4 to the top and keep it current.
    table->setValue(QStringLiteral("precio"), 5000.0); // moves to the top
    table->post();
    QCOMPARE(grid->visibleRecords(), fresh());
    QCOMPARE(grid->currentRecord(), 4);
    table->moveTo(3);
    // The new name contains "a", so the record joins the rows shown.
    table->setValue(QStringLiteral("nombre"), QStringLiteral("Cereza ácida")); // now shown
    table->post();
    QCOMPARE(grid->visibleRecords(), fresh());
    table->moveTo(0);
    // "Kiwi" has no "a", so record 0 leaves the rows shown.
    table->setValue(QStringLiteral("nombre"), QStringLiteral("Kiwi")); // no longer shown
    table->post();
    QCOMPARE(grid->visibleRecords(), fresh());
    table->append(); // a new record: no name, not shown
    // Given a name and a price before post, the new record joins the rows shown.
    table->setValue(QStringLiteral("nombre"), QStringLiteral("Anana"));
    table->setValue(QStringLiteral("precio"), 100.0);
    table->post();
    QCOMPARE(grid->visibleRecords(), fresh());
    table->moveTo(1);
    // Removing record 1 moves every later record one place up, and the shown record numbers must
    // follow.
    table->remove();
    QCOMPARE(grid->visibleRecords(), fresh());
    table->moveTo(0);
    table->insert(); // before the first: every row after it moves one down in the table
    table->setValue(QStringLiteral("nombre"), QStringLiteral("Banana chica"));
    table->setValue(QStringLiteral("precio"), 30.0); // equal to another: kept in table order
    // After the insert and post, every later record's number has grown by one, and the grid must
    // show the new numbers.
    table->post();
    QCOMPARE(grid->visibleRecords(), fresh());
    grid->clearSort();
    // Without a sort the same kept records show in table order.
    QCOMPARE(grid->visibleRecords(), [&] {
        QList<int> rows = fresh();
        std::sort(rows.begin(), rows.end());
        return rows;
    }());
    table->clear();
    // Clearing the table leaves the filtered and sorted grid empty.
    QCOMPARE(grid->visibleRowCount(), 0);
}

void TestDBGrid::aChangeOfManyRowsSortsThemAsAFreshSort_data()
{
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<int>("first");
    QTest::addColumn<QList<int>>("changed");
    QTest::addColumn<bool>("ascending");
    // Every value changes at once in one notice, reversing the order.
    QTest::newRow("every row turned round") << QList<int>{1, 2, 3, 4, 5, 6} << 0 << QList<int>{6, 5, 4, 3, 2, 1} << true;
    QTest::newRow("a block crossing the others")
        << QList<int>{10, 20, 30, 40, 50, 60} << 1 << QList<int>{70, 80, 5} << true;
    // Several changed rows move past each other and past equal values.
    QTest::newRow("rows passing each other") << QList<int>{3, 2, 5, 2, 8, 8} << 1 << QList<int>{4, 2, 8, 1, 7} << true;
    // Values become 5, 5, 5, 3, 5, 3. Descending, the rows are 0, 1, 2, 4, then 3, 5, with equal
    // values in row order.
    QTest::newRow("descending, equal values in row order")
        << QList<int>{5, 5, 1, 1, 3, 3} << 2 << QList<int>{5, 3, 5} << false;
}

void TestDBGrid::aChangeOfManyRowsSortsThemAsAFreshSort()
{
    QFETCH(QList<int>, values);
    QFETCH(int, first);
    QFETCH(QList<int>, changed);
    QFETCH(bool, ascending);
    // Column 0 holds the numbers; column 1 holds "x" in every row for the filter below.
    BlockModel model(0, 2);
    for (const int value : values) {
        auto* number = new QStandardItem;
        number->setData(value, Qt::EditRole);
        model.appendRow({number, new QStandardItem(QStringLiteral("x"))});
    }
    GridSortProxy proxy;
    proxy.setSourceModel(&model);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    // The sort is set before the change, so the proxy must place the block notice's rows among
    // rows already sorted.
    proxy.sort(0, order);
    model.setValues(0, first, changed);
    // The order a fresh stable sort of the current values gives, with ties in source row order.
    const auto fresh = [&] {
        QList<int> rows(model.rowCount());
        std::iota(rows.begin(), rows.end(), 0);
        const auto value = [&](int row) { return model.index(row, 0).data(Qt::EditRole).toInt(); };
        std::stable_sort(rows.begin(), rows.end(),
                         [&](int a, int b) { return ascending ? value(a) < value(b) : value(b) < value(a); });
        return rows;
    };
    // Source row numbers in the proxy's order.
    const auto shown = [&] {
        QList<int> rows;
        for (int r = 0; r < proxy.rowCount(); ++r)
            rows << proxy.mapToSource(proxy.index(r, 0)).row();
        return rows;
    };
    QCOMPARE(shown(), fresh());
    // Worked out again from the values (a filter does), not from what they were.
    proxy.setQuickFilter(1, QStringLiteral("x"));
    // "x" keeps every row. Setting a filter reorders from the values themselves, and the result
    // must equal the order the change gave.
    QCOMPARE(shown(), fresh());
}

void TestDBGrid::anUntouchedNewRecordIsDroppedOnce_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cancelled") << "cancel";
    QTest::newRow("removed") << "remove";
    QTest::newRow("left by the table") << "first";
    QTest::newRow("left for a row of the grid") << "grid";
}

void TestDBGrid::anUntouchedNewRecordIsDroppedOnce()
{
    // The table gives new records no defaults: leaving one untouched drops it.
    QFETCH(QString, how);
    // Nulls sort first, so the new record with no name takes grid row 0.
    grid->sortByColumn(0, Qt::AscendingOrder); // the new record, without a name, shows first
    QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Record 2 is current when the new record is appended.
    table->moveTo(2);
    table->append();
    // The appended record shows in the first row and is current.
    QCOMPARE(grid->currentIndex().row(), 0);
    if (how == "cancel")
        table->cancel();
    else if (how == "remove")
        table->remove();
    else if (how == "first")
        table->first();
    else
        grid->setCurrentIndex(grid->model()->index(1, 0)); // Ábaco, table row 1
    // Ids of every record left, in table order: the untouched record is gone and no other was
    // removed in its place.
    QList<int> ids;
    for (int row = 0; row < table->rowCount(); ++row)
        ids << table->valueAt(row, 0).toInt();
    QCOMPARE(ids, (QList<int>{1, 2, 3, 4, 5}));
    QCOMPARE(table->state(), MemTable::State::Browse);
    // Going to Ábaco gives record 1, first() gives 0, and cancel or remove leaves the table on
    // record 4, the last one left.
    QCOMPARE(table->recNo(), how == "grid" ? 1 : how == "first" ? 0 : 4);
    // The grid agrees with the table in every case.
    QCOMPARE(grid->currentRecord(), table->recNo());
}

void TestDBGrid::theCurrentRowStaysHighlighted_data()
{
    QTest::addColumn<int>("current"); // the table row current first
    QTest::addColumn<int>("key");     // pressed with Ctrl; 0: a Ctrl+click on the current row
    QTest::newRow("Ctrl+click") << 3 << 0;
    QTest::newRow("Ctrl+Space") << 3 << int(Qt::Key_Space);
    QTest::newRow("Ctrl+Home on the first row") << 0 << int(Qt::Key_Home);
    QTest::newRow("Ctrl+End on the last row") << 4 << int(Qt::Key_End);
    QTest::newRow("a click below the rows") << 2 << -1;
}

void TestDBGrid::theCurrentRowStaysHighlighted()
{
    QFETCH(int, current);
    QFETCH(int, key);
    // 400 px gives room below the five rows for the click case.
    grid->resize(600, 400); // room below the rows
    table->moveTo(current);
    // No sort, so grid row `current` is table record `current`.
    const QRect cell = grid->visualRect(grid->model()->index(current, 0));
    // A Ctrl+click on the current row, or Ctrl+Space, could toggle its selection. The checks below
    // require the row to stay the only one selected and the record to stay put.
    if (key == 0)
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
    else if (key < 0)
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(10, grid->viewport()->height() - 5));
    else
        QTest::keyClick(grid.get(), Qt::Key(key), Qt::ControlModifier);
    // In every case the table, the grid's current record and the one selected row are unchanged.
    QCOMPARE(table->recNo(), current);
    QCOMPARE(grid->currentRecord(), current);
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(grid->selectionModel()->selectedRows().first().row(), current);
}

void TestDBGrid::aRecordLeftOutOfTheFilterGivesWayToARowShown()
{
    // Records 0 and 4 are shown.
    grid->setQuickFilter(0, QStringLiteral("BAN")); // table rows 0 and 4
    table->moveTo(4);
    table->setValue(QStringLiteral("nombre"), QStringLiteral("Kiwi"));
    // An edit in progress keeps its record, even after the new name leaves the filter.
    QCOMPARE(table->recNo(), 4); // an edit in progress keeps its record
    table->post();
    // Posting hides record 4. The move to the first row shown comes later, so QTRY waits for it.
    QTRY_COMPARE(table->recNo(), 0);
    QCOMPARE(grid->currentRecord(), 0);
    // A record added by code stays current, shown or not, until it is posted.
    table->append();
    // The new record has no name and is not shown, but it stays current while unposted.
    QTest::qWait(20);
    QCOMPARE(table->recNo(), 5);
    table->setValue(QStringLiteral("nombre"), QStringLiteral("Pera"));
    // "Pera" does not contain "BAN", so after post the table goes back to record 0.
    table->post();
    QTRY_COMPARE(table->recNo(), 0);
    // Record 0 is now the last row shown (record 4 is Kiwi). Once it is removed nothing is shown
    // and no record is current.
    table->remove(); // the last row shown goes: no record is current
    QTRY_COMPARE(table->recNo(), -1);
    QCOMPARE(grid->currentRecord(), -1);
    // Six records less the one removed.
    QCOMPARE(table->rowCount(), 5);
}

void TestDBGrid::theFilterLineSaysSoAndEscapeOrARefillClearsIt()
{
    // The filter line is a label found among the grid's children by object name.
    auto* line = grid->findChild<QLabel*>(QStringLiteral("lineaFiltro"));
    QVERIFY(line);
    QVERIFY(line->isHidden());
    // Viewport height without the line, to measure the room the line takes.
    const int height = grid->viewport()->height();
    grid->setQuickFilter(0, QStringLiteral("BAN"));
    QVERIFY(line->isVisible());
    // The tip names the column title, the filter text, rows shown out of all rows, and that Escape
    // removes the filter.
    QCOMPARE(line->toolTip(), QStringLiteral("Filtro: Nombre contiene \"BAN\" · 2 de 5 filas · Esc quita el filtro"));
    QVERIFY(!line->text().isEmpty());
    // Below the rows, not over them.
    QCOMPARE(grid->viewport()->height(), height - line->height());
    QVERIFY(line->geometry().top() > grid->viewport()->geometry().bottom());
    // Escape on the grid removes the filter, hides the line and gives back its height.
    QTest::keyClick(grid.get(), Qt::Key_Escape);
    QCOMPARE(grid->visibleRowCount(), 5);
    QVERIFY(line->isHidden());
    QCOMPARE(grid->viewport()->height(), height);
    // Filled again, the list shows every new row: the filter went with the old list.
    grid->setQuickFilter(0, QStringLiteral("BAN"));
    // The filter is set again, then the table is cleared and refilled. "Uva" would not match
    // "BAN", so two rows shown prove the filter went.
    table->clear();
    for (const char* nombre : {"Uva", "Banana"}) {
        table->append();
        table->setValue(1, QString::fromUtf8(nombre));
        table->post();
    }
    QCOMPARE(grid->visibleRowCount(), 2);
    QVERIFY(line->isHidden());
    // The proxy itself reports no filter, not just the line being hidden.
    QVERIFY(!grid->proxyModel()->isFiltered());
}

// A grid whose title row is hidden may give a column no title; its find, filter,
// sort and column windows still name it.
void TestDBGrid::theGridsWindowsNameAColumnWithoutATitle()
{
    // A copy of the columns whose second column has no title.
    QList<GridColumn> untitled = columns;
    untitled[1].title.clear();
    grid->setColumns(untitled);
    QCOMPARE(grid->columnName(0), QStringLiteral("Nombre"));
    // A column without a title is named by its 1-based position.
    QCOMPARE(grid->columnName(1), QStringLiteral("Columna 2"));
    // whenShown registers a handler that runs once the dialog appears; it checks the column picker
    // and rejects the dialog, so showSortDialog returns.
    driver::whenShown<GridSortDialog>([](GridSortDialog& d) {
        auto* picker = driver::child<QComboBox>(d, "cbColumna");
        // Entry 1 of the picker is the untitled column.
        QCOMPARE(picker->itemText(1), QStringLiteral("Columna 2"));
        d.reject();
    });
    grid->showSortDialog();
}

// A list keeps its record in edit between commands (a renamed entry stays in
// edit): an edit that the filter hides is posted, and the table goes to a row shown.
void TestDBGrid::anEditThatHidesItsRecordIsPostedAndTheTableSettles()
{
    // Records 0 and 4 are shown.
    grid->setQuickFilter(0, QStringLiteral("BAN")); // table rows 0 and 4
    table->moveTo(4);
    table->edit();
    table->setValue(QStringLiteral("nombre"), QStringLiteral("Kiwi"));
    table->post();
    // The record is in edit again while the posted name hides it. The grid must leave the record,
    // so QTRY waits for the table to reach record 0.
    table->edit(); // in edit again, as the window leaves it
    QTRY_COMPARE(table->recNo(), 0);
    QCOMPARE(grid->currentRecord(), 0);
    // The posted name stays on record 4.
    QCOMPARE(table->valueAt(4, 1).toString(), QStringLiteral("Kiwi"));
    // The last row shown hidden by an edit: no record, and none highlighted.
    table->edit();
    // The new name is not posted by the test. It hides the last row shown, and the grid posts it
    // and leaves no record current.
    table->setValue(QStringLiteral("nombre"), QStringLiteral("Pera"));
    QTRY_COMPARE(table->recNo(), -1);
    QCOMPARE(grid->currentRecord(), -1);
    // The table is back in browse with the edit kept.
    QCOMPARE(table->state(), MemTable::State::Browse);
    QCOMPARE(table->valueAt(0, 1).toString(), QStringLiteral("Pera"));
}

void TestDBGrid::theHighlightedRowIsScrolledIntoView_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("state"); // the table's, as a list loaded by key leaves it in edit
    // The states are passed as ints, because the data column is of type int.
    const int browse = int(MemTable::State::Browse);
    const int edit = int(MemTable::State::Edit);
    const int insert = int(MemTable::State::Insert);
    QTest::newRow("a title click") << "title" << browse;
    QTest::newRow("a title click, the record in edit") << "title" << edit;
    QTest::newRow("a title click, a record being added") << "title" << insert;
    QTest::newRow("the order dialog") << "dialog" << browse;
    QTest::newRow("the order dialog, the record in edit") << "dialog" << edit;
    QTest::newRow("a refill of a sorted grid") << "refill" << browse;
    QTest::newRow("a refill of a sorted grid, the record in edit") << "refill" << edit;
    QTest::newRow("a filter taken off") << "unfilter" << browse;
    QTest::newRow("the table moved by code") << "move" << browse;
}

void TestDBGrid::theHighlightedRowIsScrolledIntoView()
{
    QFETCH(QString, how);
    QFETCH(int, state);
    auto rows = manyRows(400);
    // Puts the table in edit, or appends a new record, after the grid is already on a row.
    const auto enterState = [&rows, state] {
        if (state == int(MemTable::State::Edit))
            rows->edit();
        else if (state == int(MemTable::State::Insert))
            rows->append();
    };
    DBGrid many;
    many.setTable(rows.get());
    many.setColumns(columns.mid(0, 3));
    many.resize(400, 200);
    many.show();
    // Waits for the window to be exposed, so the visual rects and the viewport have real sizes.
    QVERIFY(QTest::qWaitForWindowExposed(&many));
    // True when a current index exists and its rect overlaps the viewport.
    const auto inView = [&many] {
        const QModelIndex current = many.currentIndex();
        return current.isValid() && many.viewport()->rect().intersects(many.visualRect(current));
    };
    if (how == "title" || how == "dialog") {
        // Record 200 lies far below the first screen of a 200-px grid. The grid must scroll to it
        // both before and after the state changes.
        rows->moveTo(200);
        QTRY_VERIFY(inView());
        enterState();
        QTRY_VERIFY(inView());
        if (how == "title") {
            // A click near the top left of the name column's title sorts by name.
            QTest::mouseClick(many.horizontalHeader()->viewport(), Qt::LeftButton, {},
                              QPoint(many.horizontalHeader()->sectionViewportPosition(0) + 5, 5));
        } else {
            driver::whenShown<GridSortDialog>([](GridSortDialog& d) {
                // Picks entry 2 of the column picker and accepts, which sorts the grid.
                driver::child<QComboBox>(d, "cbColumna")->setCurrentIndex(2);
                d.accept();
            });
            many.showSortDialog();
        }
        // Either way a sort column is set, so the rows have moved under the current record.
        QVERIFY(many.proxyModel()->sortColumn() >= 0);
    } else if (how == "refill") {
        many.sortByColumn(1, Qt::DescendingOrder);
        // Scrolled to the top, so the record that becomes current after the refill starts out of
        // view.
        many.scrollToTop();
        // Filled again, the table stands on its first record, shown far down.
        const auto again = manyRows(400);
        // The same seed makes again equal to the rows already shown. Clearing and copying them
        // back refills the sorted grid.
        rows->clear();
        for (int row = 0; row < again->rowCount(); ++row) {
            rows->append();
            for (int field = 0; field < 4; ++field)
                rows->setValue(field, again->valueAt(row, field));
            rows->post();
        }
        rows->first();
        enterState();
        // Record 0 sits below grid row 20 in the price order, out of view unless the grid scrolls.
        QVERIFY(many.proxyModel()->mapFromSource(many.tableModel()->index(0, 0)).row() > 20);
    } else if (how == "unfilter") {
        many.setQuickFilter(0, QStringLiteral("ñ"));
        QVERIFY(many.visibleRowCount() > 0);
        // The last filtered record is current. Scrolling to the top before clearing the filter
        // makes the unfiltered list start with that record out of view.
        rows->moveTo(many.visibleRecords().last());
        QCoreApplication::processEvents();
        many.scrollToTop();
        many.clearQuickFilter();
    } else {
        // Far down the 400 rows, moved by code with nothing else done.
        rows->moveTo(350);
    }
    QTRY_VERIFY(inView());
    // The grid still agrees with the table, and the table's state (edit or insert) is left as it
    // was.
    QCOMPARE(many.currentRecord(), rows->recNo());
    QCOMPARE(int(rows->state()), state);
}

void TestDBGrid::theArrowsMoveAfterTheCurrentCellsColumnIsHidden_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the columns dialog") << "dialog";
    QTest::newRow("by code") << "code";
    QTest::newRow("then the table moves") << "move";
}

void TestDBGrid::theArrowsMoveAfterTheCurrentCellsColumnIsHidden()
{
    QFETCH(QString, how);
    // The current cell in the "Precio" column, as after a click on it.
    grid->setCurrentIndex(grid->model()->index(1, 1));
    // The price cell of grid row 1 is current, so the table is on record 1.
    QCOMPARE(table->recNo(), 1);
    if (how == "dialog") {
        driver::whenShown<GridColumnsDialog>([](GridColumnsDialog& d) {
            // Item 1 of the list is the Precio column. Unchecking it and pressing OK hides the
            // column holding the current cell.
            driver::child<QListWidget>(d, "lstColumnas")->item(1)->setCheckState(Qt::Unchecked);
            driver::click(d, "btnOK");
        });
        grid->showColumnsDialog();
    } else {
        grid->setColumnVisible(1, false);
        if (how == "move")
            table->moveTo(3);
    }
    // Whichever way it was hidden, the current cell's column is gone.
    QVERIFY(grid->isColumnHidden(1));
    const int from = table->recNo();
    // Down, then Up twice, must move one record each time, from the starting record n to n + 1, n,
    // and n - 1.
    QTest::keyClick(grid.get(), Qt::Key_Down);
    QCOMPARE(table->recNo(), from + 1);
    QTest::keyClick(grid.get(), Qt::Key_Up);
    QTest::keyClick(grid.get(), Qt::Key_Up);
    QCOMPARE(table->recNo(), from - 1);
    QCOMPARE(grid->currentRecord(), table->recNo());
}

void TestDBGrid::theQuickFilterKeepsTheRowsShowingTheCellsValue_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QList<int>>("kept"); // the table rows shown, the current one first
    QTest::addColumn<QString>("line");
    // 24, 12 and 1,234 contain "2"; only the other 2 shows "2".
    QTest::newRow("a figure") << 1 << QList<int>{1, 4} << "Filtro: Stock igual a \"2\"";
    // "banana" and "BANANA" are equal ignoring case, while "Banana Hnos" and "Bananas" only
    // contain it, so records 1 and 3 are kept.
    QTest::newRow("a text, case ignored") << 0 << QList<int>{1, 3} << "Filtro: Nombre igual a \"banana\"";
}

void TestDBGrid::theQuickFilterKeepsTheRowsShowingTheCellsValue()
{
    QFETCH(int, column);
    QFETCH(QList<int>, kept);
    QFETCH(QString, line);
    MemTable rows;
    rows.addField(QStringLiteral("nombre"), FieldKind::FixedText, 60);
    // The stock column has a display format, so the filter compares the text shown, such as "2",
    // not the stored double.
    rows.addField(QStringLiteral("stock"), FieldKind::Float).displayFormat = QStringLiteral("#,##0.###");
    const QList<std::pair<const char*, double>> values = {
        {"Banana Hnos", 24}, {"banana", 2}, {"Bananas", 12}, {"BANANA", 1.234}, {"Kiwi", 2}};
    for (const auto& [nombre, stock] : values) {
        rows.append();
        rows.setValue(0, QString::fromUtf8(nombre));
        rows.setValue(1, stock);
        rows.post();
    }
    DBGrid many;
    many.setTable(&rows);
    many.setColumns({{QStringLiteral("nombre"), QStringLiteral("Nombre"), 200, {}},
                     {QStringLiteral("stock"), QStringLiteral("Stock"), 0, {}}});
    // Grid row 1 is record 1; the data's column picks the name or the stock cell.
    many.setCurrentIndex(many.model()->index(1, column)); // "banana", stock 2
    // Filters on equality with the current cell's shown text, instead of the contains used by
    // setQuickFilter.
    many.quickFilterByCurrentCell();
    // The same count and the same records, in any order.
    QCOMPARE(many.visibleRecords().size(), kept.size());
    for (const int row : kept)
        QVERIFY(many.visibleRecords().contains(row));
    // The first record in kept is record 1, the one whose cell gave the value, and it stays
    // current.
    QCOMPARE(rows.recNo(), kept.first());
    // The line says "igual a" for this filter, and counts the rows kept out of five.
    QCOMPARE(many.findChild<QLabel*>(QStringLiteral("lineaFiltro"))->toolTip(),
             line + QStringLiteral(" · %1 de 5 filas · Esc quita el filtro").arg(kept.size()));
}

// Creates the application the widgets need and runs every private slot of TestDBGrid, each data
// row on its own.
QTEST_MAIN(TestDBGrid)
#include "test_dbgrid.moc"
