// Data-aware controls: a DataSource over a memory table and its binders.
#include "currencyedit.h"
#include "datasource.h"
#include "dateedit.h"
#include "errors.h"
#include "memtable.h"
#include "scriptedprompts.h"
#include "spinedit.h"
#include "timeedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <memory>

namespace {

// An article-like table with one field of every kind the controls edit.
void defineFields(MemTable& t)
{
    t.addField(QStringLiteral("idArticulo"), FieldKind::Integer);
    // A fixed-text size of 5 is what caps the length of a bound edit, as
    // fixedTextCapsTheEditLength checks.
    t.addField(QStringLiteral("codigo"), FieldKind::FixedText, 5);
    t.addField(QStringLiteral("descripcion"), FieldKind::Memo);
    t.addField(QStringLiteral("stockActual"), FieldKind::Float);
    // Only precioPublico is marked as currency. That makes it show with dot groups and two
    // decimals even in a plain edit, and with a "$ " prefix in a label.
    t.addField(QStringLiteral("precioPublico"), FieldKind::Float).currency = true;
    t.addField(QStringLiteral("fechaCosto"), FieldKind::Date);
    t.addField(QStringLiteral("ingHora"), FieldKind::Time);
    t.addField(QStringLiteral("bVisible"), FieldKind::Integer);
    t.addField(QStringLiteral("cantidad"), FieldKind::Integer);
}

// Appends one record, gives every field a value in the order defineFields uses, and posts it.
void addRow(MemTable& t, int id, const QString& codigo, const QString& descripcion, double stock, double precio,
            const QDate& fecha, const QTime& hora, int visible, int cantidad)
{
    t.append();
    t.setValue(QStringLiteral("idArticulo"), id);
    t.setValue(QStringLiteral("codigo"), codigo);
    t.setValue(QStringLiteral("descripcion"), descripcion);
    t.setValue(QStringLiteral("stockActual"), stock);
    t.setValue(QStringLiteral("precioPublico"), precio);
    t.setValue(QStringLiteral("fechaCosto"), fecha);
    t.setValue(QStringLiteral("ingHora"), hora);
    t.setValue(QStringLiteral("bVisible"), visible);
    t.setValue(QStringLiteral("cantidad"), cantidad);
    t.post();
}

// Sends a focus-out event with the Tab reason straight to the widget, so the binder sees the user
// move on without the widget having real focus. Popup and window-switch reasons are tested
// separately because they must not end the edit.
void focusOut(QWidget* w)
{
    QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &event);
}

// Replaces the control's content as a user would: select all, then type
// (or press Delete for "<del>").
void typeInto(QWidget* w, const QString& keys)
{
    // Selecting everything first makes the typed keys replace the old value instead of being added
    // to it.
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setFocus();
        e->selectAll();
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        m->selectAll();
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        t->selectAll();
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
        s->selectAll();
    }
    // "<del>" on an all-selected control leaves it empty.
    if (keys == QLatin1String("<del>")) {
        QTest::keyClick(w, Qt::Key_Delete);
        return;
    }
    // Each newline becomes a Return press, so memos receive multi-line text.
    const QStringList lines = keys.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(w, Qt::Key_Return);
        QTest::keyClicks(w, lines[i]);
    }
}

// Reads what a control shows, in the form the tests compare against. The date and time edits give
// their own text, a check box gives "[x]" or "[ ]", and the others give their visible text; any
// other kind gives an empty string.
QString shownText(QWidget* w)
{
    if (auto* d = qobject_cast<DateEdit*>(w))
        return d->dateText();
    if (auto* t = qobject_cast<TimeEdit*>(w))
        return t->timeText();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return m->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(w))
        return t->toPlainText();
    if (auto* s = qobject_cast<QSpinBox*>(w))
        return s->text();
    if (auto* c = qobject_cast<QCheckBox*>(w))
        return c->isChecked() ? QStringLiteral("[x]") : QStringLiteral("[ ]");
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    return QString();
}

} // namespace

// init runs before each slot and cleanup after it, so every test starts with a fresh window,
// table, data source and prompt recorder.
class TestDataSource : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void controlsShowTheCurrentRecordAndFollowIt();
    void editReachesTheFieldWhenFocusLeaves_data();
    void editReachesTheFieldWhenFocusLeaves();
    void updateRecordHandsOverPendingEdits();
    void focusLostToAPopupOrAnotherWindowKeepsEditing();
    void refusedValueKeepsItsTextAndNamesTheLabel_data();
    void refusedValueKeepsItsTextAndNamesTheLabel();
    void aRefusedValueLeftWithItsPageWaitsForTheWindow();
    void keypadDecimalKeyTypesACommaInNumberFields();
    void updateRecordRaisesForARefusedValue();
    void typingIntoAnEmptyTableAppendsARecord();
    void checkBoxWritesOneOrZeroAtOnce();
    void labelShowsTheDisplayTextAndFollowsChanges();
    void programChangesReachControlsWithoutLosingOtherEdits();
    void cancelShowsTheOldValuesAgain();
    void fixedTextCapsTheEditLength();
    void replacedOrDestroyedTableEmptiesTheControls();
    void destroyedOrReboundControlsAreForgotten();
    void lookupShowsTheListedNameAndStoresTheKey();

private:
    // Creates a control as a child of the window, so resetting the window destroys it; an unknown
    // kind gives nullptr.
    QWidget* makeControl(const QString& kind);

    // Installed in init; the tests read the error messages shown through it from errors().
    ScriptedPrompts* prompts = nullptr;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<MemTable> table;
    DataSource* ds = nullptr;
};

// Builds two records: F01 with every field set, and B07 with a null date and time, bVisible 0 and
// a fractional stock. The first record is made current before the data source is created.
void TestDataSource::init()
{
    prompts = &ScriptedPrompts::install();
    window = std::make_unique<QWidget>();
    table = std::make_unique<MemTable>(QStringLiteral("tbArticulos"));
    defineFields(*table);
    addRow(*table, 1, QStringLiteral("F01"), QStringLiteral("Filtro de aceite"), 4, 1234.5, QDate(2024, 3, 5),
           QTime(9, 30), 1, 2);
    addRow(*table, 2, QStringLiteral("B07"), QStringLiteral("Bujía"), 0.5, 80, QDate(), QTime(), 0, 7);
    table->first();
    ds = new DataSource(table.get(), window.get());
}

void TestDataSource::cleanup()
{
    // Resetting the window first destroys its controls before the table they show; then the prompt
    // hook is removed.
    window.reset();
    table.reset();
    Prompts::install(nullptr);
}

QWidget* TestDataSource::makeControl(const QString& kind)
{
    QWidget* w = nullptr;
    if (kind == QLatin1String("edit"))
        w = new QLineEdit(window.get());
    else if (kind == QLatin1String("memo"))
        w = new QPlainTextEdit(window.get());
    else if (kind == QLatin1String("richmemo"))
        w = new QTextEdit(window.get());
    else if (kind == QLatin1String("date"))
        w = new DateEdit(window.get());
    else if (kind == QLatin1String("time"))
        w = new TimeEdit(window.get());
    else if (kind == QLatin1String("currency"))
        w = new CurrencyEdit(window.get());
    else if (kind == QLatin1String("spin"))
        w = new SpinEdit(window.get());
    else if (kind == QLatin1String("check"))
        w = new QCheckBox(window.get());
    else if (kind == QLatin1String("label"))
        w = new QLabel(window.get());
    return w;
}

// Picks the bind overload that matches the control's type. The three custom edits are checked
// before QLineEdit, and a control of any unlisted type gives nullptr.
static FieldBinder* bindAny(DataSource* ds, QWidget* w, const QString& field)
{
    if (auto* d = qobject_cast<DateEdit*>(w))
        return ds->bind(d, field);
    if (auto* t = qobject_cast<TimeEdit*>(w))
        return ds->bind(t, field);
    if (auto* c = qobject_cast<CurrencyEdit*>(w))
        return ds->bind(c, field);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return ds->bind(e, field);
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return ds->bind(m, field);
    if (auto* t = qobject_cast<QTextEdit*>(w))
        return ds->bind(t, field);
    if (auto* s = qobject_cast<SpinEdit*>(w))
        return ds->bind(s, field);
    if (auto* c = qobject_cast<QCheckBox*>(w))
        return ds->bind(c, field);
    if (auto* l = qobject_cast<QLabel*>(w))
        return ds->bind(l, field);
    return nullptr;
}

void TestDataSource::controlsShowTheCurrentRecordAndFollowIt()
{
    // The kind of control, its field, and the text expected on the first record and then on the
    // second.
    struct Case {
        const char* kind;
        const char* field;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"edit", "codigo", "F01", "B07"},
        {"edit", "stockActual", "4", "0,5"},
        {"memo", "descripcion", "Filtro de aceite", "Bujía"},
        {"richmemo", "descripcion", "Filtro de aceite", "Bujía"},
        {"date", "fechaCosto", "05/03/2024", ""},
        {"time", "ingHora", "09:30", ""},
        {"currency", "precioPublico", "1.234,50", "80,00"},
        {"edit", "precioPublico", "1.234,50", "80,00"}, // money in a plain edit, as everywhere
        {"spin", "cantidad", "2", "7"},
        {"check", "bVisible", "[x]", "[ ]"},
        {"label", "precioPublico", "$ 1.234,50", "$ 80,00"},
    };
    QList<QWidget*> controls;
    for (const Case& c : cases) {
        QWidget* w = makeControl(QLatin1String(c.kind));
        QVERIFY(bindAny(ds, w, QLatin1String(c.field)));
        controls << w;
    }
    for (int i = 0; i < controls.size(); ++i)
        QCOMPARE(shownText(controls[i]), QString::fromUtf8(cases[i].first));
    // Moving the table refreshes every bound control.
    table->next();
    for (int i = 0; i < controls.size(); ++i)
        QCOMPARE(shownText(controls[i]), QString::fromUtf8(cases[i].second));
    // With no record left, every control shows empty, and the check box shows cleared.
    table->clear();
    for (int i = 0; i < controls.size(); ++i) {
        const QString empty = qobject_cast<QCheckBox*>(controls[i]) ? QStringLiteral("[ ]") : QString();
        QCOMPARE(shownText(controls[i]), empty);
    }
}

// Each row gives the keys to type, the value the field must then hold, and the text shown
// afterwards. The text is reformatted on the way back: "1.234,5" in a float edit is stored as
// 1234.5 and shown as "1234,5" without groups, while money gets its groups back, so "1234567,8"
// shows as "1.234.567,80".
void TestDataSource::editReachesTheFieldWhenFocusLeaves_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown"); // the control after the value went in
    QTest::newRow("text") << "edit" << "codigo" << "X9" << QVariant(QStringLiteral("X9")) << "X9";
    QTest::newRow("number in an edit") << "edit" << "stockActual" << "2,75" << QVariant(2.75) << "2,75";
    QTest::newRow("emptied number is null") << "edit" << "stockActual" << "<del>" << QVariant() << "";
    QTest::newRow("grouped number in an edit") << "edit" << "stockActual" << "1.234,5" << QVariant(1234.5) << "1234,5";
    QTest::newRow("grouped whole number") << "edit" << "cantidad" << "-1.000" << QVariant(-1000) << "-1000";
    QTest::newRow("memo") << "memo" << "descripcion" << "Filtro\nde aire" << QVariant(QStringLiteral("Filtro\nde aire"))
                          << "Filtro\nde aire";
    QTest::newRow("rich memo keeps plain text") << "richmemo" << "descripcion" << "<b>x</b>"
                                                << QVariant(QStringLiteral("<b>x</b>")) << "<b>x</b>";
    QTest::newRow("date, day first") << "date" << "fechaCosto" << "12012025" << QVariant(QDate(2025, 1, 12))
                                     << "12/01/2025";
    QTest::newRow("emptied date is null") << "date" << "fechaCosto" << "<del>" << QVariant() << "";
    QTest::newRow("time") << "time" << "ingHora" << "1745" << QVariant(QTime(17, 45)) << "17:45";
    QTest::newRow("currency") << "currency" << "precioPublico" << "99,9" << QVariant(99.9) << "99,90";
    QTest::newRow("emptied currency is null") << "currency" << "precioPublico" << "<del>" << QVariant() << "";
    QTest::newRow("grouped currency") << "currency" << "precioPublico" << "42.032,69" << QVariant(42032.69)
                                      << "42.032,69";
    QTest::newRow("money in an edit") << "edit" << "precioPublico" << "1234567,8" << QVariant(1234567.8)
                                      << "1.234.567,80";
    QTest::newRow("grouped spin") << "spin" << "cantidad" << "1.500" << QVariant(1500) << "1500";
    QTest::newRow("spin") << "spin" << "cantidad" << "-12" << QVariant(-12) << "-12";
    // An emptied spin stores 0 rather than null.
    QTest::newRow("emptied spin is 0") << "spin" << "cantidad" << "<del>" << QVariant(0) << "0";
}

// The first keystroke puts the table into Edit, but the field keeps its old value until the focus
// leaves. After that the binder is clean, the field holds the parsed value, the control is
// redisplayed, and no error was shown.
void TestDataSource::editReachesTheFieldWhenFocusLeaves()
{
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QWidget* w = makeControl(kind);
    FieldBinder* binder = bindAny(ds, w, field);
    const QVariant before = table->value(field);
    QCOMPARE(table->state(), MemTable::State::Browse);

    typeInto(w, keys);
    QVERIFY(binder->isDirty());
    QCOMPARE(table->state(), MemTable::State::Edit); // the first keystroke starts the edit
    QCOMPARE(table->value(field), before);           // but the value waits for the focus to leave

    focusOut(w);
    QVERIFY(!binder->isDirty());
    QCOMPARE(table->value(field), stored);
    QCOMPARE(shownText(w), shown);
    QVERIFY(prompts->errors().isEmpty());
}

void TestDataSource::updateRecordHandsOverPendingEdits()
{
    auto* codigo = new QLineEdit(window.get());
    auto* fecha = new DateEdit(window.get());
    auto* untouched = new QPlainTextEdit(window.get());
    ds->bind(codigo, QStringLiteral("codigo"));
    ds->bind(fecha, QStringLiteral("fechaCosto"));
    ds->bind(untouched, QStringLiteral("descripcion"));
    typeInto(codigo, QStringLiteral("Z1"));
    typeInto(fecha, QStringLiteral("01022023"));
    // Changing descripcion from the program after binding shows that updateRecord writes only the
    // controls holding pending typing.
    table->setValue(QStringLiteral("descripcion"), QStringLiteral("cambiada por el programa"));

    ds->updateRecord();
    QCOMPARE(table->value(QStringLiteral("codigo")).toString(), QStringLiteral("Z1"));
    QCOMPARE(table->value(QStringLiteral("fechaCosto")).toDate(), QDate(2023, 2, 1));
    // A control the user never touched does not write its old text back.
    QCOMPARE(table->value(QStringLiteral("descripcion")).toString(), QStringLiteral("cambiada por el programa"));
    // Handing the values over does not move the current record.
    QCOMPARE(table->recNo(), 0);
}

// Focus lost to a popup or to another window must leave the half-typed date pending and unparsed,
// with no error; only tabbing out hands it over.
void TestDataSource::focusLostToAPopupOrAnotherWindowKeepsEditing()
{
    auto* fecha = new DateEdit(window.get());
    FieldBinder* binder = ds->bind(fecha, QStringLiteral("fechaCosto"));
    typeInto(fecha, QStringLiteral("0704")); // half typed, then the calendar opens
    for (Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        QFocusEvent event(QEvent::FocusOut, reason);
        QApplication::sendEvent(fecha, &event);
        QVERIFY(binder->isDirty());
    }
    QVERIFY(prompts->errors().isEmpty());
    // Four digits already show with their separators filled in.
    QCOMPARE(fecha->dateText(), QStringLiteral("07/04/"));
    typeInto(fecha, QStringLiteral("07042024"));
    focusOut(fecha); // tabbing on ends the edit
    QCOMPARE(table->value(QStringLiteral("fechaCosto")).toDate(), QDate(2024, 4, 7));
}

// The label text may carry an "&" mnemonic and a trailing colon, which the message leaves out:
// "&Stock actual:" is named "Stock actual".
void TestDataSource::refusedValueKeepsItsTextAndNamesTheLabel_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("label"); // beside the control; "" for none
    QTest::addColumn<QString>("named");  // how the message names the control
    QTest::newRow("letters in a number") << "edit" << "stockActual" << "12x" << "&Stock actual:" << "Stock actual";
    // A dot is refused as a decimal mark, because in these fields dots only group thousands.
    QTest::newRow("a dot as decimal mark") << "edit" << "stockActual" << "1.5" << "Stock" << "Stock";
    QTest::newRow("fraction in a whole number") << "edit" << "cantidad" << "1,5" << "Cantidad" << "Cantidad";
    // "12.34.5" is refused because every group after a dot must have three digits.
    QTest::newRow("groups of two in an amount") << "currency" << "precioPublico" << "12.34.5" << "Precio al Público"
                                                << "Precio al Público";
    QTest::newRow("a third decimal in an amount") << "currency" << "precioPublico" << "1,255" << "Precio"
                                                  << "Precio";
    QTest::newRow("a third decimal in money in a plain edit") << "edit" << "precioPublico" << "0,125" << "Precio"
                                                              << "Precio";
    // One followed by twelve zeros is refused as larger than an amount can be.
    QTest::newRow("money beyond the largest amount") << "edit" << "precioPublico" << "1.000.000.000.000" << "Precio"
                                                     << "Precio";
    QTest::newRow("fraction in a spin edit") << "spin" << "cantidad" << "2,5" << "Cantidad" << "Cantidad";
    QTest::newRow("no such date") << "date" << "fechaCosto" << "31022024" << "Carga de costo" << "Carga de costo";
    QTest::newRow("half a date") << "date" << "fechaCosto" << "0503" << "Carga de costo" << "Carga de costo";
    QTest::newRow("no such time") << "time" << "ingHora" << "2561" << "Hora" << "Hora";
    // With no buddy label, the message falls back to the field's name.
    QTest::newRow("no label: the field") << "edit" << "stockActual" << "doce" << "" << "stockActual";
}

// A refused value stays as typed, with the focus back in its control and the
// table unchanged; the message names the control by its label. Once mended,
// leaving the control hands it over.
void TestDataSource::refusedValueKeepsItsTextAndNamesTheLabel()
{
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, label);
    QFETCH(QString, named);
    QWidget* w = makeControl(kind);
    auto* other = new QLineEdit(window.get());
    // The buddy link is what lets the message find the control's label.
    if (!label.isEmpty())
        (new QLabel(label, window.get()))->setBuddy(w);
    FieldBinder* binder = bindAny(ds, w, field);
    // The window is shown so the control counts as visible; a refusal from a hidden control is
    // silent, as the next test shows.
    window->show(); // a control that cannot be seen waits quietly (its page was left)
    const QVariant before = table->value(field);
    typeInto(w, keys);
    const QString typed = shownText(w);
    // The focus moves to the other edit before the focus-out event is sent. The test then expects
    // it back on the refused control.
    other->setFocus(); // the user moves on
    focusOut(w);
    QCOMPARE(prompts->errors().size(), 1); // through the guard, as the default error dialog
    const QString message = prompts->errors().first();
    QVERIFY2(message.contains(QStringLiteral("en el campo \"%1\"").arg(named)), qPrintable(message));
    QCOMPARE(table->value(field), before);
    QCOMPARE(shownText(w), typed);
    QVERIFY(binder->isDirty());
    QCOMPARE(window->focusWidget(), w);

    // The same refusal when the window hands its values over (its OK).
    QVERIFY_THROWS_EXCEPTION(FieldError, ds->updateRecord());
    QCOMPARE(shownText(w), typed);
}

// A refused value whose page was left waits there as typed, without a word;
// handing the values over refuses it and brings its page back, with the focus.
void TestDataSource::aRefusedValueLeftWithItsPageWaitsForTheWindow()
{
    auto* pages = new QTabWidget(window.get());
    auto* first = new QWidget;
    auto* second = new QWidget;
    pages->addTab(first, QStringLiteral("Ingreso"));
    pages->addTab(second, QStringLiteral("Montos"));
    auto* stock = new QLineEdit(first);
    ds->bind(stock, QStringLiteral("stockActual"));
    window->show();
    typeInto(stock, QStringLiteral("1.5"));
    // Switching pages hides stock before its focus-out arrives, so the refusal stays silent and
    // the text is kept.
    pages->setCurrentWidget(second);
    focusOut(stock);
    QVERIFY(prompts->errors().isEmpty());
    QCOMPARE(stock->text(), QStringLiteral("1.5"));

    // updateRecord refuses the value, brings the first page back and puts the focus in stock,
    // while the field keeps its old 4.
    QVERIFY_THROWS_EXCEPTION(FieldError, ds->updateRecord());
    QCOMPARE(pages->currentWidget(), first);
    QCOMPARE(window->focusWidget(), stock);
    QCOMPARE(stock->text(), QStringLiteral("1.5"));
    QCOMPARE(table->value(QStringLiteral("stockActual")).toDouble(), 4.0);
}

// The numeric keypad's decimal key types "," in an edit of a number field, and
// is left alone in a text field (a code may hold a dot).
void TestDataSource::keypadDecimalKeyTypesACommaInNumberFields()
{
    auto* stock = new QLineEdit(window.get());
    auto* codigo = new QLineEdit(window.get());
    ds->bind(stock, QStringLiteral("stockActual"));
    ds->bind(codigo, QStringLiteral("codigo"));
    for (QLineEdit* edit : {stock, codigo}) {
        typeInto(edit, QStringLiteral("2"));
        // The Period key with the keypad modifier and the text '.' stands in for the keypad's
        // decimal key.
        QTest::keyClick(edit, Qt::Key_Period, Qt::KeypadModifier, '.');
        QTest::keyClicks(edit, QStringLiteral("5"));
    }
    QCOMPARE(stock->text(), QStringLiteral("2,5"));
    QCOMPARE(codigo->text(), QStringLiteral("2.5"));
    // With the comma in place, "2,5" parses and is stored as 2.5.
    ds->updateRecord();
    QCOMPARE(table->value(QStringLiteral("stockActual")), QVariant(2.5));
}

void TestDataSource::updateRecordRaisesForARefusedValue()
{
    auto* stock = new QLineEdit(window.get());
    auto* codigo = new QLineEdit(window.get());
    // The valid codigo is still written although stock is refused, so one bad control does not
    // block the others.
    ds->bind(codigo, QStringLiteral("codigo"));
    ds->bind(stock, QStringLiteral("stockActual"));
    typeInto(codigo, QStringLiteral("OK1"));
    typeInto(stock, QStringLiteral("tres"));
    // The caller's save must not run: the refusal reaches it as an exception.
    QVERIFY_THROWS_EXCEPTION(FieldError, ds->updateRecord());
    QCOMPARE(stock->text(), QStringLiteral("tres"));
    QCOMPARE(table->value(QStringLiteral("stockActual")).toDouble(), 4.0);
    QCOMPARE(table->value(QStringLiteral("codigo")).toString(), QStringLiteral("OK1"));
    // No dialog comes from the binder here; the exception is the only report.
    QVERIFY(prompts->errors().isEmpty()); // the caller's guard shows it, not the binder

    // Once the value is mended, the same call succeeds.
    typeInto(stock, QStringLiteral("3,5"));
    ds->updateRecord();
    QCOMPARE(table->value(QStringLiteral("stockActual")).toDouble(), 3.5);
    QCOMPARE(stock->text(), QStringLiteral("3,5"));
}

void TestDataSource::typingIntoAnEmptyTableAppendsARecord()
{
    table->clear();
    // The hook sets default values on each new record, and these must reach the controls that were
    // not typed into.
    table->setAfterInsert([](MemTable& t) {
        t.setValue(QStringLiteral("bVisible"), 1);
        t.setValue(QStringLiteral("cantidad"), 1);
    });
    auto* codigo = new QLineEdit(window.get());
    auto* cantidad = new SpinEdit(window.get());
    auto* visible = new QCheckBox(window.get());
    ds->bind(codigo, QStringLiteral("codigo"));
    ds->bind(cantidad, QStringLiteral("cantidad"));
    ds->bind(visible, QStringLiteral("bVisible"));
    // With no record, the spin shows empty rather than 0.
    QVERIFY(cantidad->isEmpty());

    // The first keystroke into an empty table appends a record in Insert state without erasing the
    // key just typed.
    typeInto(codigo, QStringLiteral("N1"));
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->state(), MemTable::State::Insert);
    QCOMPARE(codigo->text(), QStringLiteral("N1")); // the new record did not wipe the typing
    QCOMPARE(cantidad->value(), 1);                 // the other controls show the defaults
    QVERIFY(visible->isChecked());
    focusOut(codigo);
    QCOMPARE(table->value(QStringLiteral("codigo")).toString(), QStringLiteral("N1"));
}

// A click writes at once, with no focus change: 1 when checked and 0 when cleared, putting the
// table into Edit.
void TestDataSource::checkBoxWritesOneOrZeroAtOnce()
{
    auto* box = new QCheckBox(window.get());
    ds->bind(box, QStringLiteral("bVisible"));
    table->next(); // bVisible 0
    QVERIFY(!box->isChecked());
    box->click();
    QCOMPARE(table->value(QStringLiteral("bVisible")), QVariant(1));
    QCOMPARE(table->state(), MemTable::State::Edit);
    box->click();
    QCOMPARE(table->value(QStringLiteral("bVisible")), QVariant(0));

    // Anything but 1 shows as cleared.
    table->setValue(QStringLiteral("bVisible"), 5);
    QVERIFY(!box->isChecked());
    table->setValue(QStringLiteral("bVisible"), QVariant());
    QVERIFY(!box->isChecked());
}

void TestDataSource::labelShowsTheDisplayTextAndFollowsChanges()
{
    auto* precio = new QLabel(window.get());
    auto* fecha = new QLabel(window.get());
    ds->bind(precio, QStringLiteral("precioPublico"));
    ds->bind(fecha, QStringLiteral("fechaCosto"));
    QCOMPARE(precio->text(), QStringLiteral("$ 1.234,50"));
    QCOMPARE(fecha->text(), QStringLiteral("05/03/2024"));
    // A program write updates the label at once, reformatted with "$ " and two decimals.
    table->setValue(QStringLiteral("precioPublico"), 10);
    QCOMPARE(precio->text(), QStringLiteral("$ 10,00"));
}

// A program write to one field updates its control at once. Meanwhile the pending typing in
// another control is neither overwritten nor lost.
void TestDataSource::programChangesReachControlsWithoutLosingOtherEdits()
{
    auto* descripcion = new QLineEdit(window.get());
    auto* total = new CurrencyEdit(window.get());
    ds->bind(descripcion, QStringLiteral("descripcion"));
    ds->bind(total, QStringLiteral("precioPublico"));
    typeInto(descripcion, QStringLiteral("Aceite 10W40"));

    // A handler recalculates another field while the user is still typing.
    table->setValue(QStringLiteral("precioPublico"), 4321.0);
    QCOMPARE(total->text(), QStringLiteral("4.321,00"));
    QCOMPARE(descripcion->text(), QStringLiteral("Aceite 10W40"));
    focusOut(descripcion);
    QCOMPARE(table->value(QStringLiteral("descripcion")).toString(), QStringLiteral("Aceite 10W40"));
}

void TestDataSource::cancelShowsTheOldValuesAgain()
{
    auto* codigo = new QLineEdit(window.get());
    ds->bind(codigo, QStringLiteral("codigo"));
    typeInto(codigo, QStringLiteral("TMP"));
    // The typed value reaches the field, and cancel then shows the record's old code again in the
    // control.
    focusOut(codigo);
    QCOMPARE(table->value(QStringLiteral("codigo")).toString(), QStringLiteral("TMP"));
    table->cancel();
    QCOMPARE(codigo->text(), QStringLiteral("F01"));
}

void TestDataSource::fixedTextCapsTheEditLength()
{
    auto* codigo = new QLineEdit(window.get());
    ds->bind(codigo, QStringLiteral("codigo"));
    // The edit's maximum length comes from the field's size of 5, so typing stops after "ABCDE"
    // and a longer program value shows only its first five characters.
    QCOMPARE(codigo->maxLength(), 5);
    typeInto(codigo, QStringLiteral("ABCDEFGH"));
    QCOMPARE(codigo->text(), QStringLiteral("ABCDE"));
    table->setValue(QStringLiteral("codigo"), QStringLiteral("123456789"));
    QCOMPARE(codigo->text(), QStringLiteral("12345"));
}

void TestDataSource::replacedOrDestroyedTableEmptiesTheControls()
{
    auto* codigo = new QLineEdit(window.get());
    ds->bind(codigo, QStringLiteral("codigo"));
    auto other = std::make_unique<MemTable>(QStringLiteral("otra"));
    defineFields(*other);
    addRow(*other, 9, QStringLiteral("OT9"), QString(), 0, 0, QDate(), QTime(), 1, 1);
    // setTable moves every binder to the new table, and moving the old table afterwards no longer
    // changes the control.
    ds->setTable(other.get());
    QCOMPARE(codigo->text(), QStringLiteral("OT9"));
    table->next(); // the old table no longer drives the control
    QCOMPARE(codigo->text(), QStringLiteral("OT9"));

    typeInto(codigo, QStringLiteral("Q"));
    // Destroying the current table clears ds->table() and empties the control, dropping the
    // pending "Q". Later hand-overs and focus-outs then have nothing to write and raise no error.
    other.reset();
    QCOMPARE(ds->table(), nullptr);
    QCOMPARE(codigo->text(), QString());
    ds->updateRecord(); // nothing to write into
    typeInto(codigo, QStringLiteral("R"));
    focusOut(codigo);
    QVERIFY(prompts->errors().isEmpty());
}

void TestDataSource::destroyedOrReboundControlsAreForgotten()
{
    auto* codigo = new QLineEdit(window.get());
    auto* gone = new QLineEdit(window.get());
    ds->bind(codigo, QStringLiteral("codigo"));
    ds->bind(gone, QStringLiteral("descripcion"));
    typeInto(gone, QStringLiteral("nunca"));
    // Deleting a control with pending typing forgets its binder, so the following updateRecord
    // does not write "nunca" into descripcion.
    delete gone;
    QCOMPARE(ds->binderOf(gone), nullptr);
    table->next();
    ds->updateRecord();
    QCOMPARE(table->value(QStringLiteral("descripcion")).toString(), QStringLiteral("Bujía"));

    // Binding a control again moves it to the new field.
    ds->bind(codigo, QStringLiteral("descripcion"));
    QCOMPARE(codigo->text(), QStringLiteral("Bujía"));
    typeInto(codigo, QStringLiteral("Bujia larga")); // keyClicks types ASCII only
    focusOut(codigo);
    QCOMPARE(table->value(QStringLiteral("descripcion")).toString(), QStringLiteral("Bujia larga"));
    QCOMPARE(table->value(QStringLiteral("codigo")).toString(), QStringLiteral("B07"));

    // A missing field shows nothing and refuses a value by name.
    auto* wrong = new QLineEdit(window.get());
    // A field the table lacks shows nothing, and a typed value is refused with one message that
    // names the field.
    ds->bind(wrong, QStringLiteral("noExiste"));
    QCOMPARE(wrong->text(), QString());
    typeInto(wrong, QStringLiteral("x"));
    focusOut(wrong);
    QCOMPARE(prompts->errors().size(), 1);
    QVERIFY(prompts->errors().first().contains(QStringLiteral("noExiste")));
}

void TestDataSource::lookupShowsTheListedNameAndStoresTheKey()
{
    // The list of fiscal conditions; the edited record refers to one by its id.
    MemTable condiciones(QStringLiteral("tbCondicionIVA"));
    condiciones.addField(QStringLiteral("idCondicionIVA"), FieldKind::Integer);
    condiciones.addField(QStringLiteral("condicionIVA"), FieldKind::FixedText, 40);
    auto* combo = new QComboBox(window.get());
    // The combo lists condicionIVA and stores idCondicionIVA of the chosen row in cantidad. Rows
    // added to the list after binding still appear.
    ds->bindLookup(combo, QStringLiteral("cantidad"), &condiciones, QStringLiteral("idCondicionIVA"),
                   QStringLiteral("condicionIVA"));
    QCOMPARE(combo->count(), 0);
    for (auto [id, name] : {std::pair{2, "Responsable Inscripto"}, std::pair{7, "Monotributo"}}) {
        condiciones.append();
        // Fields are set by index in the order they were added: 0 is the id and 1 is the name.
        condiciones.setValue(0, id);
        condiciones.setValue(1, QString::fromLatin1(name));
        condiciones.post();
    }
    QCOMPARE(combo->count(), 2); // filled after binding, as windows load lists on creation

    table->setValue(QStringLiteral("cantidad"), 7);
    QCOMPARE(combo->currentText(), QStringLiteral("Monotributo"));

    // A reference to a condition no longer listed: empty, and kept unless the user chooses.
    table->setValue(QStringLiteral("cantidad"), 99);
    QCOMPARE(combo->currentIndex(), -1);
    ds->updateRecord();
    QCOMPARE(table->value(QStringLiteral("cantidad")), QVariant(99));

    combo->setCurrentIndex(0);
    // Emitting activated stands in for the user's choice, while setCurrentIndex alone is a program
    // change. Row 0 is the id 2 condition, so the field becomes 2 and the table enters Edit.
    emit combo->activated(0); // the user's choice goes to the field at once
    QCOMPARE(table->value(QStringLiteral("cantidad")), QVariant(2));
    QCOMPARE(table->state(), MemTable::State::Edit);
    table->next(); // the second record refers to 7
    QCOMPARE(combo->currentText(), QStringLiteral("Monotributo"));
}

// QTEST_MAIN rather than the guiless form, since the tests create widgets.
QTEST_MAIN(TestDataSource)
#include "test_datasource.moc"
