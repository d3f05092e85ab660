/*
 * Turns a text object's text into report output in three steps. splitText breaks it into literal
 * runs and bracketed expressions, each with an optional format. parseExpression reads an
 * expression body as a field, a SUM, a COUNT or a bare name. formatValue shows the resulting value
 * with the piece's format, handing number patterns to formatNumber. Every scanner here treats text
 * between double quotes as opaque, so a quoted name may contain "]", "|", "." or "(" without
 * ending anything.
 */
#include "expression.h"

#include "memtable.h"
#include "model.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace report {

// Walks the text once, collecting literal characters until an unescaped "[". For `Total: [ds."A]"
// | 0.00] km` it yields the literal "Total: ", the expression `ds."A]"` with format "0.00", and
// the literal " km".
std::vector<TextPiece> splitText(const QString& text)
{
    std::vector<TextPiece> pieces;
    QString literal;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const QChar c = text[i];
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        // "[[" adds one "[" and skips both characters. There is no "]]" escape: a "]" outside an
        // expression is just a literal character.
        if (i + 1 < n && text[i + 1] == QLatin1Char('[')) {
            literal += c;
            i += 2;
            continue;
        }
        // Find the closing bracket, skipping quoted names that may hold one.
        int j = i + 1;
        bool quoted = false;
        for (; j < n; ++j) {
            if (text[j] == QLatin1Char('"'))
                quoted = !quoted;
            else if (!quoted && text[j] == QLatin1Char(']'))
                break;
        }
        // Also reached when a quote is left open, because that quote hides every later "]".
        if (j >= n)
            throw ReportError(QStringLiteral("Falta \"]\" en el texto \"%1\"").arg(text));
        // The pending literal is flushed first so pieces keep the order they had in the text.
        if (!literal.isEmpty()) {
            pieces.push_back({false, literal, QString()});
            literal.clear();
        }
        QString body = text.mid(i + 1, j - i - 1);
        QString format;
        // The format follows the last "|" outside quotes.
        bool q = false;
        // Keeps the last "|" found. For "a | b | c" the format is "c" and the body is "a | b".
        int bar = -1;
        for (int k = 0; k < body.size(); ++k) {
            if (body[k] == QLatin1Char('"'))
                q = !q;
            else if (!q && body[k] == QLatin1Char('|'))
                bar = k;
        }
        if (bar >= 0) {
            format = body.mid(bar + 1).trimmed();
            body = body.left(bar);
        }
        pieces.push_back({true, body.trimmed(), format});
        i = j + 1;
    }
    if (!literal.isEmpty())
        pieces.push_back({false, literal, QString()});
    return pieces;
}

namespace {

// Trims the name, then removes one pair of surrounding quotes. Quotes inside the name are kept,
// and a lone `"` is returned as it is.
QString unquote(QString name)
{
    name = name.trimmed();
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    return name;
}

// Splits `ds."Field"` at the first dot outside quotes; false when there is none.
bool splitField(const QString& body, QString& dataset, QString& field)
{
    // Dots after the first stay in the field: `a.b.c` gives dataset "a" and field "b.c", while
    // `"my.ds".F` gives dataset "my.ds".
    bool quoted = false;
    for (int k = 0; k < body.size(); ++k) {
        if (body[k] == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && body[k] == QLatin1Char('.')) {
            dataset = unquote(body.left(k));
            field = unquote(body.mid(k + 1));
            return true;
        }
    }
    return false;
}

[[noreturn]] void malformed(const QString& body)
{
    throw ReportError(QStringLiteral("Expresión inválida: [%1]").arg(body));
}

} // namespace

// A body is read as a call only when it has a "(" after its first character, ends with ")" and
// does not start with a quote. Otherwise it is a dotted field, and failing that a bare name.
ExpressionRef parseExpression(const QString& rawBody)
{
    const QString body = rawBody.trimmed();
    if (body.isEmpty())
        malformed(body);
    ExpressionRef ref;
    const int open = body.indexOf(QLatin1Char('('));
    if (open > 0 && body.endsWith(QLatin1Char(')')) && !body.startsWith(QLatin1Char('"'))) {
        const QString function = body.left(open).trimmed().toUpper();
        // The argument lies between the first "(" and the final ")". For `SUM(ds."Total")`, open
        // is 3 and the argument is `ds."Total"`.
        const QString argument = body.mid(open + 1, body.size() - open - 2).trimmed();
        if (function == QLatin1String("SUM")) {
            ref.kind = ExpressionRef::Kind::Sum;
            if (!splitField(argument, ref.dataset, ref.field) || ref.dataset.isEmpty() || ref.field.isEmpty())
                malformed(body);
            return ref;
        }
        if (function == QLatin1String("COUNT")) {
            ref.kind = ExpressionRef::Kind::Count;
            ref.dataset = unquote(argument);
            if (ref.dataset.isEmpty())
                malformed(body);
            return ref;
        }
        // Function names are upper-cased, so "sum" also works. Any name other than SUM or COUNT is
        // rejected instead of being read as a name.
        malformed(body);
    }
    // Both sides of the dot must be non-empty, so `ds.` or `.Field` is malformed.
    if (splitField(body, ref.dataset, ref.field)) {
        if (ref.dataset.isEmpty() || ref.field.isEmpty())
            malformed(body);
        ref.kind = ExpressionRef::Kind::Field;
        return ref;
    }
    ref.kind = ExpressionRef::Kind::Name;
    ref.name = unquote(body);
    return ref;
}

// Splits the pattern into a prefix, a core running from the first "0"/"#" to the last, and a
// suffix. The core's "." divides the integer part from the decimals. For "#,##0.00 km" the prefix
// is empty, the suffix is " km", grouping is on, minInt is 1, and maxDec and minDec are both 2.
QString formatNumber(double value, const QString& pattern)
{
    int first = -1;
    int last = -1;
    for (int k = 0; k < pattern.size(); ++k) {
        if (pattern[k] == QLatin1Char('0') || pattern[k] == QLatin1Char('#')) {
            if (first < 0)
                first = k;
            last = k;
        }
    }
    // With no digit placeholder, the whole pattern acts as a prefix in front of the default number
    // display.
    if (first < 0)
        return pattern + formatFloat(value, QString());
    // A separator right after the digits belongs to them ("0." is still "0").
    const QString prefix = pattern.left(first);
    const QString core = pattern.mid(first, last - first + 1);
    const QString suffix = pattern.mid(last + 1);

    const int dot = int(core.indexOf(QLatin1Char('.')));
    const QString intPart = dot >= 0 ? core.left(dot) : core;
    const QString fracPart = dot >= 0 ? core.mid(dot + 1) : QString();
    // Grouping is turned on by a "," in the integer part only.
    const bool grouping = intPart.contains(QLatin1Char(','));
    // Only "0" forces an integer digit. "#" places are optional.
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int maxDec = int(fracPart.count(QLatin1Char('0')) + fracPart.count(QLatin1Char('#')));
    const int minDec = int(fracPart.count(QLatin1Char('0')));

    // Written as everywhere else in the program, then shaped by the pattern's
    // leading zeros and fixed decimals.
    QString number = writeNumber(value, maxDec, false, grouping, qMax(minInt, 1));
    // The sign is set aside so that padding and the zero test look at digits only. It comes back
    // after the prefix.
    const bool negative = number.startsWith(QLatin1Char('-'));
    if (negative)
        number.remove(0, 1);
    // The written number uses "," as its decimal separator, which is why it is split at the comma.
    const qsizetype comma = number.indexOf(QLatin1Char(','));
    QString whole = comma < 0 ? number : number.left(comma);
    QString frac = comma < 0 ? QString() : number.mid(comma + 1);
    // Pads the decimals to minDec zeros and never cuts them. A written "1.234,5" becomes
    // "1.234,50" for minDec 2.
    frac = frac.leftJustified(minDec, QLatin1Char('0'));
    // With no required integer digit ("#.00"), 0.5 written as "0,50" shows as ",50".
    if (whole == QLatin1String("0") && minInt == 0 && !frac.isEmpty())
        whole.clear();
    number = frac.isEmpty() ? whole : whole + QLatin1Char(',') + frac;
    // Only optional digits ("#", "#,###"): zero is no figure at all, so
    // nothing prints, not even the text around it.
    if (!negative && minInt == 0 && minDec == 0 && std::none_of(number.cbegin(), number.cend(), [](QChar c) {
            return c >= QLatin1Char('1') && c <= QLatin1Char('9');
        }))
        return QString();
    // The sign sits between the prefix and the digits: pattern "$ 0" with -5 gives "$ -" followed
    // by the digits.
    return prefix + (negative ? QStringLiteral("-") : QString()) + number + suffix;
}

// The checks run in a fixed order: null first, then "currency", then dates, times, booleans and
// numbers. So "currency" applied to a date falls back to the date's plain text, because the date
// does not convert to a number.
QString formatValue(const QVariant& value, const QString& rawFormat)
{
    if (value.isNull() || !value.isValid())
        return QString();
    const QString format = rawFormat.trimmed();
    const auto type = value.typeId();

    // "currency" is matched case-insensitively, and any value that does not convert to a number
    // prints as its plain text.
    if (format.compare(QLatin1String("currency"), Qt::CaseInsensitive) == 0) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? formatCurrency(number) : value.toString();
    }
    if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
        const QDateTime moment = value.toDateTime();
        const QDate date = type == QMetaType::QDate ? value.toDate() : moment.date();
        // The zero date is how an unset date travels; show nothing for it.
        if (!date.isValid() || date == QDate(1899, 12, 30))
            return QString();
        // With no format, a date-time prints as the date followed by the time as HH:mm:ss.
        if (format.isEmpty())
            return type == QMetaType::QDate ? formatDate(date)
                                            : formatDate(date) + QLatin1Char(' ') + moment.time().toString(QStringLiteral("HH:mm:ss"));
        // The C locale is used, so month and day names in a pattern come out in English whatever
        // the system locale is.
        return type == QMetaType::QDate ? QLocale::c().toString(date, format) : QLocale::c().toString(moment, format);
    }
    if (type == QMetaType::QTime) {
        const QTime time = value.toTime();
        if (!time.isValid())
            return QString();
        return time.toString(format.isEmpty() ? QStringLiteral("HH:mm:ss") : format);
    }
    // Booleans ignore the format entirely.
    if (type == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("SI") : QStringLiteral("NO");
    const bool numeric = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt
                         || type == QMetaType::ULongLong || type == QMetaType::Double || type == QMetaType::Float;
    // With no format, doubles go through formatFloat and every other type, integers included,
    // through toString.
    if (format.isEmpty()) {
        if (type == QMetaType::Double || type == QMetaType::Float)
            return formatFloat(value.toDouble(), QString());
        return value.toString();
    }
    if (numeric)
        return formatNumber(value.toDouble(), format);
    // Text is patterned only if it parses as a C-locale number, so "12.5" is formatted while
    // "12,5" prints unchanged.
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? formatNumber(number, format) : value.toString();
}

} // namespace report
