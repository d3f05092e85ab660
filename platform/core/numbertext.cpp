#include "numbertext.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kSignificantDigits = 15; // what a double holds exactly, written in decimals

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Where the first digit other than 0 stands; -1 when there is none.
qsizetype firstNonZero(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] >= QLatin1Char('1') && text[i] <= QLatin1Char('9'))
            return i;
    return -1;
}

// The digits of a whole part written with or without "." between thousands:
// "1234", "1.234", "12.345.678"; empty for anything else ("1.5", "0.500").
QString wholeDigits(QStringView part)
{
    if (!part.contains(QLatin1Char('.')))
        return part.toString();
    QString digits;
    int group = 0;
    for (QStringView piece : part.split(QLatin1Char('.'))) {
        const bool first = group++ == 0;
        const bool fits = first ? piece.size() >= 1 && piece.size() <= 3 && piece[0] != QLatin1Char('0')
                                : piece.size() == 3;
        if (!fits)
            return QString();
        digits += piece;
    }
    return digits;
}

} // namespace

bool readNumber(const QString& text, double* value, int* decimals)
{
    QStringView t = QStringView(text).trimmed();
    // Amounts are shown after a "$": what is shown reads back.
    if (t.startsWith(QLatin1Char('$')))
        t = t.mid(1).trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t[0] == QLatin1Char('-');
        t = t.mid(1);
    }
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    const QStringView wholePart = comma < 0 ? t : t.left(comma);
    const QStringView fraction = comma < 0 ? QStringView() : t.mid(comma + 1);
    for (QChar c : wholePart)
        if (!isDigit(c) && c != QLatin1Char('.'))
            return false;
    for (QChar c : fraction)
        if (!isDigit(c))
            return false;
    const QString whole = wholeDigits(wholePart);
    if (whole.isEmpty() && (!wholePart.isEmpty() || fraction.isEmpty()))
        return false;

    // Significant digits: from the first to the last digit that is not 0.
    const QString digits = whole + fraction.toString();
    const qsizetype from = firstNonZero(digits);
    if (from >= 0) {
        qsizetype to = digits.size() - 1;
        while (digits[to] == QLatin1Char('0'))
            --to;
        if (to - from + 1 > kSignificantDigits)
            return false;
    }

    bool ok = false;
    const QString plain = (whole.isEmpty() ? QStringLiteral("0") : whole)
                          + (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction.toString());
    double v = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    if (negative)
        v = -v;
    *value = v == 0 ? 0.0 : v; // no -0
    if (decimals)
        *decimals = int(fraction.size());
    return true;
}

bool readWholeNumber(const QString& text, qint64* value)
{
    double d = 0;
    if (!readNumber(text, &d) || d != std::floor(d) || std::fabs(d) > double(kLargestWholeNumber))
        return false;
    *value = qint64(d); // 15 digits at most: exact, and within range
    return true;
}

bool wholeNumberTooLarge(const QString& text, qint64 largest)
{
    QStringView t = QStringView(text).trimmed();
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
        t = t.mid(1);
    if (t.endsWith(QLatin1String(",0")))
        t.chop(2);
    QString digits = wholeDigits(t);
    if (digits.isEmpty() || !std::all_of(digits.cbegin(), digits.cend(), isDigit))
        return false;
    const qsizetype from = firstNonZero(digits);
    if (from < 0)
        return false;
    digits = digits.mid(from);
    const QString limit = QString::number(largest < 0 ? -largest : largest);
    // Compared as digits: the text may be beyond any number a qint64 holds.
    return digits.size() != limit.size() ? digits.size() > limit.size() : digits > limit;
}

AmountText readAmount(const QString& text, double* value)
{
    double v = 0;
    int decimals = 0;
    // Cents at most: a third decimal would be shown, and read back, as another amount.
    if (!readNumber(text, &v, &decimals) || decimals > 2)
        return AmountText::Invalid;
    if (std::fabs(v) > kLargestAmount)
        return AmountText::TooLarge;
    *value = v;
    return AmountText::Valid;
}

QString writeNumber(double value, int decimals, bool fixedDecimals, bool grouped, int leastWholeDigits)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // No more digits than a double holds: the ones beyond are noise of its
    // binary form, and the text would not read back. The whole part's digits
    // are counted one by one: a logarithm rounds 999999,999999999 up to the
    // next power of ten, and the text would lose its last digit.
    const double magnitude = std::fabs(value);
    QString text;
    if (magnitude >= 1e15) {
        // 15 digits rounded, then zeros: "1.23456789012345e+18" is 1234567890123450000.
        const QString e = QString::number(magnitude, 'e', kSignificantDigits - 1);
        const qsizetype mark = e.indexOf(QLatin1Char('e'));
        text = e.left(mark).remove(QLatin1Char('.'));
        const int places = e.mid(mark + 1).toInt() + 1;
        text += QString(qMax(0, places - int(text.size())), QLatin1Char('0'));
    } else {
        int wholeDigits = 1;
        for (qint64 whole = qint64(magnitude); whole >= 10; whole /= 10) // exact below 10^15
            ++wholeDigits;
        text = QString::number(magnitude, 'f', std::clamp(kSignificantDigits - wholeDigits, 0, decimals));
    }
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    if (fixedDecimals)
        fraction = fraction.leftJustified(decimals, QLatin1Char('0'));
    else
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
    whole = whole.rightJustified(leastWholeDigits, QLatin1Char('0'));
    if (grouped)
        for (qsizetype k = whole.size() - 3; k > 0; k -= 3)
            whole.insert(k, QLatin1Char('.'));
    QString result = fraction.isEmpty() ? whole : whole + QLatin1Char(',') + fraction;
    // A value that rounds to nothing shows no sign.
    if (value < 0 && firstNonZero(result) >= 0)
        result.prepend(QLatin1Char('-'));
    return result;
}

QString formatFloat(double value, const QString& displayFormat, bool grouped)
{
    int decimals = 10;
    bool fixed = false;
    const qsizetype dot = displayFormat.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        decimals = int(displayFormat.size() - dot - 1);
        fixed = displayFormat.mid(dot + 1).startsWith(QLatin1Char('0'));
    } else if (!displayFormat.isEmpty()) {
        decimals = 0;
    }
    return writeNumber(value, decimals, fixed, grouped);
}

QString formatAmount(double value)
{
    return writeNumber(value, 2, true, true);
}

QString formatAmountWhole(double value)
{
    const QString cents = formatAmount(value);
    double shown = 0;
    return readNumber(cents, &shown) && shown == value ? cents : writeNumber(value, 10, false, true);
}

QString formatCurrency(double value)
{
    return QStringLiteral("$ ") + formatAmount(value);
}

QString numberHint()
{
    return QStringLiteral("Los números se escriben con coma decimal y, si se quiere, punto de miles: 1.234,56");
}

QString wholeNumberHint()
{
    return QStringLiteral("Se escribe un número entero, sin decimales; los miles pueden separarse con punto: 1.234");
}

QString decimalsHint(int decimals)
{
    return QStringLiteral("Los números se escriben con coma decimal, hasta %1 decimales, y si se quiere punto de "
                          "miles: %2")
        .arg(decimals)
        .arg(writeNumber(1234.56789, decimals, true, true));
}

QString tooLargeProblem(const QString& text)
{
    return QStringLiteral("\"%1\" es demasiado grande").arg(text.trimmed());
}

QString largestHint(const QString& largest)
{
    return QStringLiteral("El mayor es %1").arg(largest);
}

QString largestWholeHint(qint64 largest)
{
    return largestHint(writeNumber(double(largest), 0, false, true));
}

QString amountHint()
{
    return QStringLiteral("Los importes se escriben con coma decimal, hasta dos decimales, y si se quiere punto de "
                          "miles: 1.234,56");
}
