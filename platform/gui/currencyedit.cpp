#include "currencyedit.h"

#include "memtable.h"

#include <QRegularExpressionValidator>
#include <cmath>

CurrencyEdit::CurrencyEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^-?\\d{0,15}([.,]\\d{0,2})?$")), this));
    connect(this, &QLineEdit::textEdited, this, &CurrencyEdit::valueEdited);
    connect(this, &QLineEdit::editingFinished, this, &CurrencyEdit::reformat);
}

QString CurrencyEdit::format(double value)
{
    return formatFloat(value, QStringLiteral("0.00"));
}

bool CurrencyEdit::parse(const QString& text, double* value)
{
    QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("-")) {
        *value = 0;
        return true;
    }
    static const QRegularExpression amount(QStringLiteral("^-?\\d*([.,]\\d*)?$"));
    if (!amount.match(t).hasMatch())
        return false;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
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

void CurrencyEdit::reformat()
{
    double v = 0;
    if (!isEmpty() && parse(text(), &v))
        setText(format(v));
}
