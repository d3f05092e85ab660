#include "currencyedit.h"

#include "numbertext.h"
#include "typing.h"

#include <QKeyEvent>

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
    // Cents at most: a third decimal would be shown, and read back, as another amount.
    int decimals = 0;
    double v = 0;
    if (!readNumber(text, &v, &decimals) || decimals > 2)
        return false;
    *value = v;
    return true;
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
    if (!keypadDecimalAsComma(this, event))
        QLineEdit::keyPressEvent(event);
}

void CurrencyEdit::reformat()
{
    double v = 0;
    if (parse(text(), &v))
        setText(format(v));
}
