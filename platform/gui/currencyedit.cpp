/*
 * A right-aligned line edit for money. Its textEdited signal is passed on as valueEdited. When
 * editing finishes, reformat() rewrites any text that parses as an amount in the shown form and
 * leaves other text as typed. format and parse hand all the work to formatAmount and readAmount.
 * value() reads the text through parse and falls back to 0.
 */
#include "currencyedit.h"

#include "numbertext.h"
#include "typing.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>

CurrencyEdit::CurrencyEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textEdited, this, &CurrencyEdit::valueEdited);
    connect(this, &QLineEdit::editingFinished, this, &CurrencyEdit::reformat);
}

QString CurrencyEdit::format(double value)
{
    return formatAmount(value);
}

bool CurrencyEdit::parse(const QString& text, double* value)
{
    return readAmount(text, value) == AmountText::Valid;
}

QSize CurrencyEdit::minimumSizeHint() const
{
    QSize hint = QLineEdit::minimumSizeHint();
    // The text, the line edit's own two pixels a side, and the frame the style draws.
    constexpr int innerMargin = 2;
    const QMargins text = textMargins();
    // The width is measured from the most negative amount kept, so no valid amount is clipped; the
    // style adds its frame afterwards.
    const int width = fontMetrics().horizontalAdvance(format(-999999999999.99)) + 2 * innerMargin + text.left()
                      + text.right();
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QSize framed = style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, hint.height()), this);
    hint.setWidth(qMax(hint.width(), framed.width()));
    return hint;
}

double CurrencyEdit::value() const
{
    double v = 0;
    return parse(text(), &v) ? v : 0.0;
}

void CurrencyEdit::setValue(double value)
{
    setText(format(value));
}

void CurrencyEdit::keyPressEvent(QKeyEvent* event)
{
    // When keypadDecimalAsComma takes the key, QLineEdit never sees it.
    if (!keypadDecimalAsComma(this, event))
        QLineEdit::keyPressEvent(event);
}

void CurrencyEdit::reformat()
{
    double v = 0;
    // A text that is not an amount stays as typed for the field to refuse.
    if (parse(text(), &v))
        setText(format(v));
}
