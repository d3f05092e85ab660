// The date, time, currency and spin edits on their own.
#include "currencyedit.h"
#include "dateedit.h"
#include "errors.h"
#include "spinedit.h"
#include "timeedit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <limits>

class TestEdits : public QObject {
    Q_OBJECT
private slots:
    void dateEditReadsTypedText_data();
    void dateEditReadsTypedText();
    void dateEditShowsAndClearsADate();
    void dateEditCalendarPicksADate();
    void dateEditCalendarOpensOnTheTypedDate();
    void timeEditReadsHoursAndMinutes_data();
    void timeEditReadsHoursAndMinutes();
    void currencyParse_data();
    void currencyParse();
    void currencyEditShowsTwoDecimals();
    void currencyEditShowsTheWidestAmountWholeInANarrowRow();
    void currencyEditTakesEveryKeyAndReformatsWhenDone();
    void keypadDecimalKeyTypesAComma_data();
    void keypadDecimalKeyTypesAComma();
    void spinEditHasNoBoundsAndEmptyIsZero();
    void spinEditReportsUserChangesOnly();
    void spinEditKeepsATextThatIsNoNumberAndRefusesItWhenRead();
};

// Each row gives the keys typed into an empty edit, the text that results and the date it should
// yield. The mask supplies the slashes, so "05032024" becomes "05/03/2024", which is day first: 5
// March 2024. A partial text or an impossible date such as "31/02/2024" keeps its text but yields
// an invalid QDate.
void TestEdits::dateEditReadsTypedText_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("whole date") << "05032024" << "05/03/2024" << QDate(2024, 3, 5);
    QTest::newRow("day first, never month first") << "12012024" << "12/01/2024" << QDate(2024, 1, 12);
    QTest::newRow("nothing typed") << "" << "" << QDate();
    QTest::newRow("day and month only") << "0503" << "05/03/" << QDate();
    QTest::newRow("no such day") << "31022024" << "31/02/2024" << QDate();
}

// Runs once per row of the table above and checks the text, the date, emptiness and how many edits
// were reported for the keys typed.
void TestEdits::dateEditReadsTypedText()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    DateEdit edit;
    QSignalSpy edited(&edit, &DateEdit::dateEdited);
    // The cursor is put at the first slot of the mask so each key lands in a digit position from
    // the start.
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, keys);
    QCOMPARE(edit.dateText(), text);
    QCOMPARE(edit.date(), date);
    // Emptiness follows the text, not the date: "05/03/" yields no date, yet it is not empty.
    QCOMPARE(edit.isEmpty(), text.isEmpty());
    // Each key typed is one dateEdited signal, so "05032024" gives eight and the empty row gives
    // none.
    QCOMPARE(edited.count(), keys.size());
}

// Checks setting a date from code, and clearing it with an invalid QDate, without either one
// counting as a user edit.
void TestEdits::dateEditShowsAndClearsADate()
{
    DateEdit edit;
    QVERIFY(edit.isEmpty());
    // An empty edit still shows its mask: blanks for the two day digits, the two month digits and
    // the four year digits, with the slashes between them.
    QCOMPARE(edit.displayText(), QStringLiteral("  /  /    ")); // the empty mask
    QSignalSpy edited(&edit, &DateEdit::dateEdited);
    edit.setDate(QDate(2024, 12, 31));
    QCOMPARE(edit.dateText(), QStringLiteral("31/12/2024"));
    QCOMPARE(edit.date(), QDate(2024, 12, 31));
    // Setting an invalid QDate is how code clears the edit.
    edit.setDate(QDate());
    QVERIFY(edit.isEmpty());
    QVERIFY(!edit.date().isValid());
    QCOMPARE(edited.count(), 0); // only the user's changes are reported
}

// Opens the popup through the calendar action, found by its object name, then picks a date on the
// popup's calendar.
void TestEdits::dateEditCalendarPicksADate()
{
    DateEdit edit;
    // The popup takes this text as its window title.
    edit.setDialogTitle(QStringLiteral("Seleccionar Fecha"));
    edit.show();
    QSignalSpy edited(&edit, &DateEdit::dateEdited);
    auto* button = edit.findChild<QAction*>(QStringLiteral("btnCalendario"));
    QVERIFY(button);
    button->trigger();
    QWidget* popup = edit.calendarPopup();
    QVERIFY(popup && popup->isVisible());
    QCOMPARE(popup->windowTitle(), QStringLiteral("Seleccionar Fecha"));
    auto* calendar = popup->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
    QVERIFY(calendar);
    // Emitting clicked picks the date as a mouse click would. The popup must then close, the edit
    // must take the date and exactly one user edit must be reported.
    emit calendar->clicked(QDate(2023, 7, 9));
    QVERIFY(!popup->isVisible());
    QCOMPARE(edit.date(), QDate(2023, 7, 9));
    QCOMPARE(edited.count(), 1);
}

// The popup opens on the date already in the edit, and F4 or Alt+Down open it too unless the edit
// is read-only.
void TestEdits::dateEditCalendarOpensOnTheTypedDate()
{
    DateEdit edit;
    edit.show();
    edit.setDate(QDate(2020, 2, 29));
    edit.showCalendar();
    auto* calendar = edit.calendarPopup()->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
    QCOMPARE(calendar->selectedDate(), QDate(2020, 2, 29));
    // Picking the date already shown changes nothing.
    QSignalSpy edited(&edit, &DateEdit::dateEdited);
    // Activating the date that is already set emits no dateEdited.
    emit calendar->activated(QDate(2020, 2, 29));
    QCOMPARE(edited.count(), 0);

    // The drop-down keys open it too.
    edit.calendarPopup()->hide();
    // F4 and Alt+Down are each tried against a hidden popup, so each of them opens it.
    QTest::keyClick(&edit, Qt::Key_F4);
    QVERIFY(edit.calendarPopup()->isVisible());
    edit.calendarPopup()->hide();
    QTest::keyClick(&edit, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(edit.calendarPopup()->isVisible());

    // A read-only edit keeps its date.
    edit.setReadOnly(true);
    edit.calendarPopup()->hide();
    // showCalendar on a read-only edit leaves the popup closed.
    edit.showCalendar();
    QVERIFY(!edit.calendarPopup()->isVisible());
}

// "0930" gives "09:30" and 9:30. "2500" keeps its text "25:00" but yields no time, since hour 25
// does not exist. "09" stops at "09:" and yields no time.
void TestEdits::timeEditReadsHoursAndMinutes_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("time");
    QTest::newRow("morning") << "0930" << "09:30" << QTime(9, 30);
    QTest::newRow("evening") << "2359" << "23:59" << QTime(23, 59);
    QTest::newRow("empty") << "" << "" << QTime();
    QTest::newRow("no such hour") << "2500" << "25:00" << QTime();
    QTest::newRow("hours only") << "09" << "09:" << QTime();
}

void TestEdits::timeEditReadsHoursAndMinutes()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QTime, time);
    TimeEdit edit;
    // Five characters is exactly "HH:MM".
    QCOMPARE(edit.maxLength(), 5);
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, keys);
    QCOMPARE(edit.timeText(), text);
    QCOMPARE(edit.time(), time);
    // The seconds are dropped from the text: 7:05:59 shows as "07:05".
    edit.setTime(QTime(7, 5, 59));
    QCOMPARE(edit.timeText(), QStringLiteral("07:05")); // no seconds shown
}

// parse takes a comma as the decimal mark, dots as thousands separators, a leading "$ " and blanks
// around the number. For example, "1.234,5" gives 1234.5. It refuses a dot used as a decimal mark,
// a third decimal, empty text and letters.
void TestEdits::currencyParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("comma") << "1234,5" << true << 1234.5;
    QTest::newRow("thousands and decimals") << "1.234,5" << true << 1234.5;
    QTest::newRow("as a grid shows it") << "$ 42.032,69" << true << 42032.69;
    QTest::newRow("negative") << "-3" << true << -3.0;
    QTest::newRow("blanks around") << "  7,25 " << true << 7.25;
    QTest::newRow("a dot is no decimal mark") << "1234.50" << false << 0.0;
    QTest::newRow("a third decimal") << "1,255" << false << 0.0;
    QTest::newRow("empty is no amount") << "" << false << 0.0;
    QTest::newRow("letters") << "12a" << false << 0.0;
}

void TestEdits::currencyParse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // v starts at -1, so on a passing row the comparison proves that parse wrote the value.
    double v = -1;
    QCOMPARE(CurrencyEdit::parse(text, &v), ok);
    if (ok)
        QCOMPARE(v, value);
}

// Amounts show with two decimals and a dot every three digits: 1234.5 shows as "1.234,50" and
// -48001.13 as "-48.001,13". The largest amount tested, 999999999999.99, reads back exactly.
void TestEdits::currencyEditShowsTwoDecimals()
{
    CurrencyEdit edit;
    QVERIFY(edit.alignment() & Qt::AlignRight);
    edit.setValue(1234.5);
    QCOMPARE(edit.text(), QStringLiteral("1.234,50"));
    QCOMPARE(edit.value(), 1234.5);
    edit.setValue(-48001.13);
    QCOMPARE(edit.text(), QStringLiteral("-48.001,13"));
    edit.setValue(999999999999.99);
    QCOMPARE(edit.text(), QStringLiteral("999.999.999.999,99"));
    QCOMPARE(edit.value(), 999999999999.99);
    // A cleared edit is empty and reads as 0.0.
    edit.clear();
    QVERIFY(edit.isEmpty());
    QCOMPARE(edit.value(), 0.0);
}

// A layout gives an amount edit no less room than the largest amount needs,
// in the edit's own font (the work-order totals use a larger one).
void TestEdits::currencyEditShowsTheWidestAmountWholeInANarrowRow()
{
    // One small and one large point size, so the width must follow the edit's own font.
    for (const int pointSize : {9, 16}) {
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        auto* edit = new CurrencyEdit(&row);
        QFont font = edit->font();
        font.setPointSize(pointSize);
        edit->setFont(font);
        layout->addWidget(new QLineEdit(&row));
        layout->addWidget(edit);
        layout->addWidget(new QLineEdit(&row));
        // At 60 px the row is far narrower than three edits need, so only the amount edit's own
        // minimum width keeps it wide enough.
        row.resize(60, 30);
        layout->activate();
        // The negative extreme is the widest text: a sign, twelve digits with three dots, a comma
        // and two decimals.
        edit->setValue(-999999999999.99);
        // The edit must be at least 4 px wider than the advance of its text in its own font.
        QVERIFY2(edit->width() >= edit->fontMetrics().horizontalAdvance(edit->text()) + 4,
                 qPrintable(QStringLiteral("%1 pt: %2 px").arg(pointSize).arg(edit->width())));
    }
}

// Every key stays as typed (what cannot be read is refused by whoever reads
// it); an amount is shown in the program's form when the editing ends.
void TestEdits::currencyEditTakesEveryKeyAndReformatsWhenDone()
{
    CurrencyEdit edit;
    QSignalSpy edited(&edit, &CurrencyEdit::valueEdited);
    // Letters are neither filtered nor refused while typing; the text stays exactly as typed.
    QTest::keyClicks(&edit, QStringLiteral("12a,5x"));
    QCOMPARE(edit.text(), QStringLiteral("12a,5x"));
    QTest::keyClick(&edit, Qt::Key_Return); // editing done: no amount, so nothing changes
    QCOMPARE(edit.text(), QStringLiteral("12a,5x"));
    // Text that is no amount reads as 0.0.
    QCOMPARE(edit.value(), 0.0);
    QVERIFY(edited.count() > 0);

    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("1234,555"));
    QCOMPARE(edit.text(), QStringLiteral("1234,555")); // a third decimal is kept, to be refused
    // Backspace removes the third decimal, leaving "1234,55", which Return reformats to
    // "1.234,55".
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.text(), QStringLiteral("1.234,55"));
}

// The numeric keypad's decimal key types the decimal comma in the number
// edits, whether the keyboard layout gives "." or "," for it.
void TestEdits::keypadDecimalKeyTypesAComma_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("key");
    QTest::newRow("currency, layout with a dot") << "currency" << int(Qt::Key_Period);
    QTest::newRow("currency, layout with a comma") << "currency" << int(Qt::Key_Comma);
    QTest::newRow("spin") << "spin" << int(Qt::Key_Period);
}

// Types "12", the keypad's decimal key, then "5", and checks that the result is "12,5".
void TestEdits::keypadDecimalKeyTypesAComma()
{
    QFETCH(QString, edit);
    QFETCH(int, key);
    // This is the character the layout would send for the key: '.' for Key_Period and ',' for
    // Key_Comma.
    const char keyText = key == Qt::Key_Period ? '.' : ',';
    auto typeOnKeypad = [&](QWidget* w) {
        QTest::keyClicks(w, QStringLiteral("12"));
        // KeypadModifier marks the key as coming from the numeric keypad; only such a key is
        // turned into a comma.
        QTest::keyClick(w, Qt::Key(key), Qt::KeypadModifier, keyText);
        QTest::keyClicks(w, QStringLiteral("5"));
    };
    if (edit == QLatin1String("currency")) {
        CurrencyEdit amount;
        typeOnKeypad(&amount);
        QCOMPARE(amount.text(), QStringLiteral("12,5"));
        QTest::keyClick(&amount, Qt::Key_Period); // the main keyboard's dot stays a dot
        QCOMPARE(amount.text(), QStringLiteral("12,5."));
    } else {
        SpinEdit spin;
        // The text is emptied first so the typed keys do not mix with a value already shown.
        spin.clearText();
        typeOnKeypad(&spin);
        QCOMPARE(spin.text(), QStringLiteral("12,5"));
    }
}

// Checks that the spin edit covers the whole int range and that empty text reads as 0, whether
// code or the user empties it.
void TestEdits::spinEditHasNoBoundsAndEmptyIsZero()
{
    SpinEdit spin;
    // The bounds are the ends of int, so no value an int holds is clamped.
    QCOMPARE(spin.minimum(), std::numeric_limits<int>::min());
    QCOMPARE(spin.maximum(), std::numeric_limits<int>::max());
    spin.setValue(-250);
    QCOMPARE(spin.value(), -250);
    spin.clearText();
    QVERIFY(spin.isEmpty());
    QCOMPARE(spin.value(), 0);

    spin.setValue(41);
    spin.selectAll();
    QTest::keyClick(&spin, Qt::Key_Delete); // the user empties it
    QVERIFY(spin.isEmpty());
    QCOMPARE(spin.value(), 0);
}

// setValue from code is not reported, while each step and each key the user types is.
void TestEdits::spinEditReportsUserChangesOnly()
{
    SpinEdit spin;
    QSignalSpy edited(&spin, &SpinEdit::valueEdited);
    // A value set from code emits no valueEdited.
    spin.setValue(10);
    QCOMPARE(edited.count(), 0);
    // Stepping by 2 from 10 gives 12 and counts as one user change.
    spin.stepBy(2);
    QCOMPARE(spin.value(), 12);
    QCOMPARE(edited.count(), 1);
    spin.selectAll();
    // Typing "1500" over the selection counts one edit per key, so the count goes from 1 to 5.
    QTest::keyClicks(&spin, QStringLiteral("1500"));
    QCOMPARE(spin.value(), 1500);
    QCOMPARE(edited.count(), 5);
    // Stepping at the top of the range neither wraps nor overflows.
    spin.setValue(std::numeric_limits<int>::max());
    spin.stepBy(1); // stays at the end of the range
    QCOMPARE(spin.value(), std::numeric_limits<int>::max());
}

// A text that is no whole number stays as typed whatever happens to the box,
// and reading the number refuses it, naming the box by its label.
void TestEdits::spinEditKeepsATextThatIsNoNumberAndRefusesItWhenRead()
{
    // The label is the spin's buddy. The error names the field by the label's text without the
    // mnemonic ampersand, so "Ultima &Orden:" gives "Ultima Orden".
    QWidget window;
    auto* label = new QLabel(QStringLiteral("Ultima &Orden:"), &window);
    auto* spin = new SpinEdit(&window);
    label->setBuddy(spin);
    spin->setValue(41);
    spin->selectAll();
    // "1.500" is read with the dot as a thousands separator, giving 1500.
    QTest::keyClicks(spin, QStringLiteral("1.500"));
    QCOMPARE(spin->readValue(), 1500);

    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("12,5"));
    QCOMPARE(spin->text(), QStringLiteral("12,5"));
    // Leaving the box, pressing Return and stepping each leave the non-number "12,5" untouched;
    // none of them fixes or reverts it.
    QFocusEvent leaving(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(spin, &leaving);
    QTest::keyClick(spin, Qt::Key_Return);
    spin->stepBy(1);
    QCOMPARE(spin->text(), QStringLiteral("12,5"));
    // readValue throws a FieldError whose message quotes the text and the field's name.
    try {
        spin->readValue();
        QFAIL("a fraction must be refused");
    } catch (const FieldError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("\"12,5\" no es un número entero válido en el campo \"Ultima Orden\"")),
                 qPrintable(e.message()));
    }
}

QTEST_MAIN(TestEdits)
#include "test_edits.moc"
