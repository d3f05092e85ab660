// The window bases: first show, guarded handlers, close query, Enter key,
// placement within the screen, save and close; the option group; the search base.
#include "dbgrid.h"
#include "errors.h"
#include "form.h"
#include "memtable.h"
#include "radiogroup.h"
#include "scriptedprompts.h"
#include "searchform.h"
#include "windowdriver.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A dialog with an edit bound to a one-field table, an OK button whose save can
// be made to fail, a handler that raises, and a close query.
class SampleForm : public Form {
public:
    // The one-field table that edNombre is bound to; each FormShow run appends a record to it.
    MemTable table;
    // Counts FormShow runs, to show that the first show runs only once.
    int shows = 0;
    // Counts Buscar runs, which only Enter in edNombre triggers.
    int searches = 0;
    // The tests set failSave, failShow and mayClose to make the save or the show throw, or to
    // refuse closing.
    bool failSave = false;
    bool failShow = false;
    bool mayClose = true;
    // The name the save read from the table; it stays empty until a save succeeds.
    QString saved;
    QLineEdit* edNombre;
    QPushButton* btnOK;
    QPushButton* btnFalla;

    explicit SampleForm(QWidget* parent = nullptr) : Form(parent)
    {
        // One fixed-text field, "nombre", 20 wide.
        table.addField(QStringLiteral("nombre"), FieldKind::FixedText, 20);
        auto* layout = new QVBoxLayout(this);
        edNombre = new QLineEdit(this);
        btnOK = new QPushButton(QStringLiteral("OK"), this);
        // OK is the default button, so a test can tell that Enter went to the onEnter handler
        // instead of to OK.
        btnOK->setDefault(true);
        btnFalla = new QPushButton(QStringLiteral("Falla"), this);
        layout->addWidget(edNombre);
        layout->addWidget(btnOK);
        layout->addWidget(btnFalla);
        dataSource(table)->bind(edNombre, QStringLiteral("nombre"));
        // Handlers hooked up with on() run guarded: a throw inside one is shown as an error prompt
        // and the window stays open.
        on(btnOK, &SampleForm::btnOKClick);
        on(btnFalla, &SampleForm::btnFallaClick);
        // Enter in edNombre runs Buscar.
        onEnter(edNombre, &SampleForm::Buscar);
    }

    void FormShow() override
    {
        ++shows;
        // The throw comes before the append, so a failed show leaves the table without a record.
        if (failShow)
            throw Error(QStringLiteral("no se pudo cargar"));
        table.append();
    }
    bool FormCloseQuery() override { return mayClose; }
    void btnOKClick()
    {
        // saveAndClose runs this lambda. If it throws, the dialog stays open with its text;
        // otherwise the dialog is accepted and closed.
        saveAndClose([this] {
            if (failSave)
                throw Error(QStringLiteral("Error Grabar Datos - disco lleno"));
            // The lambda reads the table, not the edit, so it sees the typed text only if the
            // edit's value is handed to the table before the save runs.
            saved = table.value(QStringLiteral("nombre")).toString();
        });
    }
    void btnFallaClick() { throw Error(QStringLiteral("falla del manejador")); }
    void Buscar() { ++searches; }
};

// A dialog of every kind of control, noting which buttons were pressed: an
// edit, a memo bound to a table, a check box, a tool button, a push button that
// is not the default one, OK (the default) and, when asked for, Cancelar.
class KeysForm : public Form {
public:
    MemTable table;
    QStringList pressed;
    bool mayClose = true;

    // withCancelar adds a Cancelar button whose handler closes the dialog as rejected.
    explicit KeysForm(bool withCancelar)
    {
        table.addField(QStringLiteral("notas"), FieldKind::Memo);
        auto* layout = new QVBoxLayout(this);
        // Each control gets an object name, so tests can find it and focus it by name, and is
        // stacked in the layout in the order added.
        const auto add = [this, layout](QWidget* control, const char* name) {
            control->setObjectName(QString::fromLatin1(name));
            layout->addWidget(control);
        };
        add(new QLineEdit(this), "edTexto");
        auto* memo = new QPlainTextEdit(this);
        add(memo, "dbNotas");
        add(new QCheckBox(QStringLiteral("Marca"), this), "ckMarca");
        auto* tool = new QToolButton(this);
        add(tool, "btnHerramienta");
        auto* other = new QPushButton(QStringLiteral("Otro"), this);
        // With autoDefault off, this button does not become the default when it has the focus.
        other->setAutoDefault(false);
        add(other, "btnOtro");
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setDefault(true);
        add(ok, "btnOK");
        // The tool button, Otro and OK note their own object name when clicked; Cancelar notes its
        // name in its handler.
        for (QAbstractButton* button : {static_cast<QAbstractButton*>(tool), static_cast<QAbstractButton*>(other),
                                        static_cast<QAbstractButton*>(ok)})
            connect(button, &QAbstractButton::clicked, this, [this, button] { pressed << button->objectName(); });
        if (withCancelar) {
            auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
            add(cancel, "btnCancelar");
            on(cancel, &KeysForm::btnCancelarClick);
        }
        // The memo is bound to the "notas" field, and the record appended after it gives the memo
        // a current row to write to.
        dataSource(table)->bind(memo, QStringLiteral("notas"));
        table.append();
    }
    bool FormCloseQuery() override { return mayClose; }
    void btnCancelarClick()
    {
        pressed << QStringLiteral("btnCancelar");
        cancelAndClose();
    }
};

// Shows the window and puts the focus on its named control.
QWidget* focusOn(QWidget& window, const QString& name)
{
    // The window is shown and activated before the control is focused, so the focus can reach it.
    window.show();
    window.activateWindow();
    auto* control = driver::child<QWidget>(window, name);
    control->setFocus();
    return control;
}

// A dialog with a framed control of each kind: a memo, a grid and a picture,
// whose palette gives a mid colour that no style draws a frame with.
class FramesForm : public Form {
public:
    // Builds three framed controls, a memo, a grid and a picture, and sets the window's Mid colour
    // to pure red so the border test can find the frame pixels.
    FramesForm()
    {
        auto* layout = new QVBoxLayout(this);
        const auto add = [layout](QFrame* control, const char* name) {
            control->setObjectName(QString::fromLatin1(name));
            layout->addWidget(control);
        };
        add(new QPlainTextEdit(this), "dbNotas");
        add(new DBGrid(this), "grdFilas");
        auto* picture = new QLabel(this);
        // StyledPanel gives the bare label a frame like the other two controls have.
        picture->setFrameShape(QFrame::StyledPanel);
        picture->setMinimumSize(80, 60);
        add(picture, "imgFoto");
        QPalette colours = palette();
        colours.setColor(QPalette::Mid, Qt::red);
        setPalette(colours);
    }
};

// A search over a two-row table, by two criteria that note what they got.
class SampleSearch : public SearchForm {
public:
    MemTable rows;
    DBGrid* grid;
    QLineEdit* edBuscar;
    QPushButton* btnBuscar;
    QStringList calls;
    int chosen = -1;

    // Builds a results grid over a one-column table, a search edit with its button, and two search
    // criteria, which the tests choose by index.
    SampleSearch() : SearchForm(nullptr)
    {
        rows.addField(QStringLiteral("id"), FieldKind::Integer);
        auto* layout = new QVBoxLayout(this);
        edBuscar = new QLineEdit(this);
        btnBuscar = new QPushButton(QStringLiteral("Buscar"), this);
        grid = new DBGrid(this);
        layout->addWidget(edBuscar);
        layout->addWidget(btnBuscar);
        layout->addWidget(grid);
        // The grid shows the "id" column headed "Id", and btnOKClick is the handler for choosing a
        // row: double-click and Enter on a row both run it.
        setUpResults(grid, rows, {{QStringLiteral("id"), QStringLiteral("Id")}}, &SampleSearch::btnOKClick);
        setUpSearch(edBuscar, btnBuscar, &SampleSearch::Buscar);
        // Criteria by index: 0 notes "nombre:" plus the text, and 1 notes "cuit:" plus the text.
        setCriteria({[this](const QString& t) { calls << QStringLiteral("nombre:") + t; },
                     [this](const QString& t) { calls << QStringLiteral("cuit:") + t; }});
    }
    using SearchForm::goToResult;
    // The index of the criterion that Buscar runs; -1 means none is chosen.
    int criterion = 0;
    // The text is trimmed, so "  gon  " is searched as "gon".
    void Buscar() { searchBy(criterion, edBuscar->text().trimmed()); }
    void btnOKClick()
    {
        // With no rows, OK does nothing: the dialog stays open and chosen stays -1.
        if (!hasResults())
            return;
        chosen = results().value(QStringLiteral("id")).toInt();
        accept();
    }
    // Refills the table with ids 10, 20 and so on up to count times 10, then makes the first row
    // current. For example, fill(3) gives 10, 20 and 30 with 10 current.
    void fill(int count)
    {
        rows.clear();
        for (int i = 1; i <= count; ++i) {
            rows.append();
            rows.setValue(QStringLiteral("id"), i * 10);
            rows.post();
        }
        rows.first();
    }
};

} // namespace

class TestForm : public QObject {
    Q_OBJECT
    ScriptedPrompts* prompts = nullptr;

private slots:
    // Runs before each test, so every test starts with a fresh ScriptedPrompts that collects the
    // error prompts.
    void init() { prompts = &ScriptedPrompts::install(); }

    // The error from FormShow is shown, the window stays open, and showing the window again does
    // not run FormShow a second time.
    void firstShowRunsOnceInsideTheGuard()
    {
        SampleForm w;
        w.failShow = true;
        w.show();
        QCOMPARE(w.shows, 1);
        QCOMPARE(prompts->errors(), QStringList{QStringLiteral("no se pudo cargar")});
        QVERIFY(w.isVisible()); // the error does not close the window
        w.hide();
        w.show();
        // Hiding and showing again leaves the count at 1.
        QCOMPARE(w.shows, 1);
    }

    void handlerErrorsAreShownAndTheWindowStays()
    {
        SampleForm w;
        w.show();
        w.btnFalla->click();
        QCOMPARE(prompts->errors(), QStringList{QStringLiteral("falla del manejador")});
        QVERIFY(w.isVisible());
    }

    void saveAndCloseCommitsTheTypedValueFirst()
    {
        SampleForm w;
        w.show();
        driver::type(w.edNombre, QStringLiteral("Acme"));
        w.btnOK->click(); // the edit never lost the focus: the save still sees the text
        QCOMPARE(w.saved, QStringLiteral("Acme"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!w.isVisible());
    }

    void aFailedSaveKeepsTheDialogOpenWithItsText()
    {
        SampleForm w;
        w.show();
        w.failSave = true;
        driver::type(w.edNombre, QStringLiteral("Acme"));
        w.btnOK->click();
        QCOMPARE(prompts->errors(), QStringList{QStringLiteral("Error Grabar Datos - disco lleno")});
        QVERIFY(w.isVisible());
        QCOMPARE(w.edNombre->text(), QStringLiteral("Acme"));
        // A dialog never accepted reports Rejected.
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    void closeQueryCanKeepTheWindowOpen()
    {
        SampleForm w;
        w.show();
        w.mayClose = false;
        // close() returns false while FormCloseQuery refuses.
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        w.mayClose = true;
        QVERIFY(w.close());
    }

    void enterRunsItsHandlerAndNotTheDefaultButton()
    {
        SampleForm w;
        w.show();
        // Enter in edNombre runs its onEnter handler and nothing else.
        driver::pressEnter(w.edNombre);
        QCOMPARE(w.searches, 1);
        QVERIFY(w.isVisible()); // the default OK button did not fire
        QVERIFY(w.saved.isEmpty());
    }

    // Enter on a focused button presses that button. From an edit or a check box, Enter falls
    // through to the default OK.
    void enterPressesTheFocusedButtonElseTheDefaultOne_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("pressed");
        QTest::newRow("tool button") << "btnHerramienta" << "btnHerramienta";
        QTest::newRow("push button that is not the default") << "btnOtro" << "btnOtro";
        QTest::newRow("OK") << "btnOK" << "btnOK";
        QTest::newRow("edit") << "edTexto" << "btnOK";
        QTest::newRow("check box") << "ckMarca" << "btnOK";
    }
    void enterPressesTheFocusedButtonElseTheDefaultOne()
    {
        QFETCH(QString, control);
        QFETCH(QString, pressed);
        KeysForm w(true);
        QTest::keyClick(focusOn(w, control), Qt::Key_Return);
        // Exactly one button must have been pressed.
        QCOMPARE(w.pressed, QStringList{pressed});
    }

    void escapeIsCancelarElseTheCloseBox()
    {
        KeysForm withCancel(true);
        // Where the dialog has a Cancelar button, Escape presses it, even from an edit.
        QTest::keyClick(focusOn(withCancel, QStringLiteral("edTexto")), Qt::Key_Escape);
        QCOMPARE(withCancel.pressed, QStringList{QStringLiteral("btnCancelar")});
        QVERIFY(!withCancel.isVisible());
        QCOMPARE(withCancel.result(), int(QDialog::Rejected));

        // Without Cancelar, Escape acts as the close box, so FormCloseQuery decides whether the
        // dialog closes.
        KeysForm without(false);
        without.mayClose = false; // the close box asks first
        QWidget* memo = focusOn(without, QStringLiteral("dbNotas"));
        QTest::keyClick(memo, Qt::Key_Escape);
        QVERIFY(without.isVisible());
        without.mayClose = true;
        QTest::keyClick(memo, Qt::Key_Escape);
        QVERIFY(!without.isVisible());
        QCOMPARE(without.result(), int(QDialog::Rejected));
        QVERIFY(without.pressed.isEmpty());
    }

    void tabLeavesAMemoWithoutTypingIntoIt()
    {
        KeysForm w(true);
        auto* memo = static_cast<QPlainTextEdit*>(focusOn(w, QStringLiteral("dbNotas")));
        // The test waits until the focus has reached the memo, since activating the window may not
        // take effect at once.
        QTRY_COMPARE(QApplication::focusWidget(), memo);
        QTest::keyClicks(memo, QStringLiteral("ruido"));
        // Tab moves the focus to the next control, ckMarca, instead of inserting a tab character
        // into the memo.
        QTest::keyClick(memo, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("ckMarca"));
        QCOMPARE(w.table.value(QStringLiteral("notas")).toString(), QStringLiteral("ruido")); // handed on leaving
        // Shift+Tab returns to the memo, and its text is still "ruido" with no tab character typed
        // into it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), memo);
        QCOMPARE(memo->toPlainText(), QStringLiteral("ruido"));
    }

    // A framed memo, grid or picture is drawn with a whole line of its mid
    // colour along its four edges and its contents within, with the style of
    // every other control: a style sheet of its own would re-polish it, and
    // slow each of its paints.
    void framedControlsDrawTheirBorderWithoutAStyleOfTheirOwn_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("memo") << "dbNotas";
        QTest::newRow("grid") << "grdFilas";
        QTest::newRow("picture") << "imgFoto";
    }
    void framedControlsDrawTheirBorderWithoutAStyleOfTheirOwn()
    {
        QFETCH(QString, control);
        FramesForm w;
        w.show();
        auto* framed = w.findChild<QFrame*>(control);
        // The control shares the application's style object, so it has no style of its own.
        QCOMPARE(framed->style(), QApplication::style());
        // The frame is one pixel wide: the contents are inset by 1 px on every side.
        QCOMPARE(framed->contentsRect(), framed->rect().marginsRemoved(QMargins(1, 1, 1, 1)));
        const QImage shot = framed->grab().toImage();
        const int right = shot.width() - 1, bottom = shot.height() - 1;
        // The midpoints of the four edges and two opposite corners. For an 80x60 grab these are
        // (39,0), (39,59), (0,29), (79,29), (0,0) and (79,59).
        const QPoint edges[] = {
            {right / 2, 0}, {right / 2, bottom}, {0, bottom / 2}, {right, bottom / 2}, {0, 0}, {right, bottom}};
        for (const QPoint edge : edges)
            QCOMPARE(QColor(shot.pixel(edge)), QColor(Qt::red));
    }

    void aTallWindowOpensWithinTheScreen()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        SampleForm w;
        // The window asks for 300 px more width and 400 px more height than the screen's available
        // area.
        w.resize(area.width() + 300, area.height() + 400);
        w.show();
        QVERIFY2(w.width() <= area.width() && w.height() <= area.height(),
                 qPrintable(QStringLiteral("%1x%2 on %3x%4").arg(w.width()).arg(w.height()).arg(area.width()).arg(area.height())));
        // Showing the window must shrink it to fit the area and place its top-left corner inside
        // it.
        QVERIFY(area.contains(w.geometry().topLeft()));
    }

    void radioGroupItemsAndChoice()
    {
        RadioGroup group;
        group.setObjectName(QStringLiteral("rgFiltro"));
        group.setColumns(2);
        group.setItems({QStringLiteral("Marca"), QStringLiteral("Modelo"), QStringLiteral("Cilindrada"),
                        QStringLiteral("Sin Filtro")});
        // No item is chosen until one is set.
        QCOMPARE(group.itemIndex(), -1);
        group.setItemIndex(3);
        QCOMPARE(group.itemIndex(), 3);
        QCOMPARE(group.button(3)->text(), QStringLiteral("Sin Filtro"));
        // Each button is named after the group, then "_", then its index.
        QCOMPARE(group.findChild<QRadioButton*>(QStringLiteral("rgFiltro_1"))->text(), QStringLiteral("Modelo"));

        QSignalSpy clicked(&group, &RadioGroup::itemClicked);
        group.button(1)->click();
        QCOMPARE(group.itemIndex(), 1);
        QCOMPARE(clicked.size(), 1);
        // itemClicked carries the index of the clicked item.
        QCOMPARE(clicked.first().first().toInt(), 1);

        group.setItemIndex(-1);
        QCOMPARE(group.itemIndex(), -1);
        QCOMPARE(clicked.size(), 1); // choices made in code are not clicks
    }

    // A choice set before the items exist is kept once the items are given.
    void radioGroupChoiceSetBeforeItems()
    {
        // The order of a .ui file: the choice first, the item texts after it.
        RadioGroup group;
        group.setColumns(2);
        group.setItemIndex(3);
        group.setItems({QStringLiteral("Marca"), QStringLiteral("Modelo"), QStringLiteral("Cilindrada"),
                        QStringLiteral("Sin Filtro")});
        QCOMPARE(group.itemIndex(), 3);
        group.button(1)->click();
        // Changing the columns rebuilds the buttons, yet the index clicked last, 1, survives.
        group.setColumns(1); // a later rebuild keeps the user's choice
        QCOMPARE(group.itemIndex(), 1);
    }

    void searchRunsTheChosenCriterionWithTheText()
    {
        SampleSearch w;
        w.show();
        // Enter runs criterion 0, giving "nombre:gon", and the button runs criterion 1, giving
        // "cuit:gon". With criterion -1, nothing runs.
        driver::type(w.edBuscar, QStringLiteral("  gon  "));
        driver::pressEnter(w.edBuscar);
        w.criterion = 1;
        w.btnBuscar->click();
        w.criterion = -1; // no option chosen: nothing runs
        w.btnBuscar->click();
        QCOMPARE(w.calls, QStringList({QStringLiteral("nombre:gon"), QStringLiteral("cuit:gon")}));
    }

    void okAndDoubleClickChooseOnlyFromRows()
    {
        SampleSearch w;
        w.show();
        // With no rows, OK does nothing.
        w.fill(0);
        w.btnOKClick();
        QVERIFY(w.isVisible());
        QCOMPARE(w.chosen, -1);

        w.fill(2);
        // Row 1 is the second row, id 20; double-clicking it chooses that row and accepts the
        // dialog.
        driver::doubleClickRow(w.grid, 1);
        QCOMPARE(w.chosen, 20);
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    // Only a row the grid shows is made current: never one its quick filter hides.
    void goToResultFindsOnlyARowShown_data()
    {
        QTest::addColumn<QString>("filter"); // on the id column; empty: none
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("current"); // the id current afterwards
        // With no filter, key 20 is found and becomes current, while key 40 is not found and 10
        // stays current. The filter "3" shows only id 30, which is current afterwards; key 20 is
        // hidden, so it is not found and 30 stays current.
        QTest::newRow("a row shown") << "" << 20 << true << 20;
        QTest::newRow("a key no row holds") << "" << 40 << false << 10;
        QTest::newRow("a row the filter shows") << "3" << 30 << true << 30;
        QTest::newRow("a row the filter hides") << "3" << 20 << false << 30;
    }
    void goToResultFindsOnlyARowShown()
    {
        QFETCH(QString, filter);
        QFETCH(int, key);
        QFETCH(bool, found);
        QFETCH(int, current);
        SampleSearch w;
        w.show();
        w.fill(3);
        if (!filter.isEmpty())
            w.grid->setQuickFilter(0, filter);
        QCOMPARE(w.goToResult(QStringLiteral("id"), key), found);
        QCOMPARE(w.rows.value(QStringLiteral("id")).toInt(), current);
        // The grid's current row follows the table's current record.
        QCOMPARE(w.grid->currentRecord(), w.rows.recNo());
    }

    void enterOnAResultChoosesItAndEnterInTheTextSearches()
    {
        SampleSearch w;
        w.show();
        w.fill(2);
        // Enter in the search text runs criterion 0 with the empty text and does not choose a row,
        // even though rows are shown.
        driver::pressEnter(w.edBuscar);
        QCOMPARE(w.calls, QStringList{QStringLiteral("nombre:")});
        QVERIFY(w.isVisible());
        driver::clickRow(w.grid, 1);
        // After row 1 is clicked, Enter on the grid chooses it, giving id 20.
        driver::pressEnter(w.grid);
        QCOMPARE(w.chosen, 20);
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestForm)
#include "test_form.moc"
