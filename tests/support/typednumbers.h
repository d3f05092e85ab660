#pragma once

#include "scriptedprompts.h"
#include "windowdriver.h"

#include <QString>
#include <QTest>
#include <initializer_list>

// A number box of a window: its name, the label shown beside it, the column
// its value is stored in, and the rule of its field.
struct NumberBox {
    enum Rule { Number, Money, Stock };
    const char* control;
    const char* label;
    const char* column;
    Rule rule = Number;
};

// The texts a clerk types into number boxes, as the program writes numbers,
// and what each must store: the columns "control", "label", "column", "typed"
// and "stored" (the stored value as printf('%.2f'); empty when the text must be
// refused and the old value kept), one row per text for each box.
inline void typedNumberRows(std::initializer_list<NumberBox> boxes)
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Rows for every box (rule Number), and those for money or stock boxes only.
    static const struct {
        NumberBox::Rule rule;
        const char* typed;
        const char* stored;
    } texts[] = {
        {NumberBox::Number, "1.234,5", "1234.50"},
        {NumberBox::Number, "42.032,69", "42032.69"},
        {NumberBox::Number, "1.000.000", "1000000.00"},
        {NumberBox::Number, "1234,5", "1234.50"},
        {NumberBox::Number, "0,5", "0.50"},
        {NumberBox::Number, "-1.000", "-1000.00"},
        {NumberBox::Number, "12.34.5", ""},
        {NumberBox::Number, "1,2,3", ""},
        {NumberBox::Number, "abc", ""},
        {NumberBox::Number, "1.5", ""}, // a "." only groups thousands
        // Money: cents at most, and no larger than the program keeps and prints whole.
        {NumberBox::Money, "1,234", ""},
        {NumberBox::Money, "999.999.999.999,99", "999999999999.99"},
        {NumberBox::Money, "-999.999.999.999,99", "-999999999999.99"},
        {NumberBox::Money, "1.000.000.000.000", ""},
        {NumberBox::Money, "1.234.567.890.123.450.000", ""},
        // Stock: thousandths at most.
        {NumberBox::Stock, "1,234", "1.23"},
        {NumberBox::Stock, "1.234.567,891", "1234567.89"},
        {NumberBox::Stock, "1,2345", ""},
    };
    for (const NumberBox& box : boxes)
        for (const auto& text : texts)
            if (text.rule == NumberBox::Number || text.rule == box.rule)
                QTest::addRow("%s %s", box.control, text.typed)
                    << QString::fromLatin1(box.control) << QString::fromUtf8(box.label)
                    << QString::fromLatin1(box.column) << QString::fromLatin1(text.typed)
                    << QString::fromLatin1(text.stored);
}

// In an open editor: types the text into the box with the keys and presses OK,
// which must save and close it. A text to be refused must instead be shown as
// the one error, naming the box's label, with the editor still open and the
// text as typed; the editor is then cancelled.
inline void typeNumberAndPressOK(QWidget& editor, const QString& control, const QString& label, const QString& typed,
                                 bool refused, const ScriptedPrompts& prompts)
{
    auto* box = driver::child<QLineEdit>(editor, control);
    driver::type(box, typed);
    QCOMPARE(box->text(), typed); // no key dropped
    driver::click(editor, QStringLiteral("btnOK"));
    if (!refused) {
        QVERIFY2(!editor.isVisible(), qPrintable(prompts.errors().join(QLatin1Char('\n')))); // saved and closed
        return;
    }
    QCOMPARE(prompts.errors().size(), 1);
    QVERIFY2(prompts.errors().first().contains(QStringLiteral("en el campo \"%1\"").arg(label)),
             qPrintable(prompts.errors().first()));
    QVERIFY(editor.isVisible());
    QCOMPARE(box->text(), typed);
    driver::click(editor, QStringLiteral("btnCancelar"));
}
