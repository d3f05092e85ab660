#pragma once

#include <QString>
#include <QVariant>
#include <vector>

namespace report {

// A piece of a text object's text: literal text, or the body of a [bracketed]
// expression with its optional display format ("[expr | format]").
// "[[" stands for a literal "[".
struct TextPiece {
    bool isExpression = false;
    QString text;   // literal text, or the expression body, trimmed
    QString format; // empty: the value's own display
};

// Raises ReportError for a "[" without its "]".
std::vector<TextPiece> splitText(const QString& text);

// What an expression body names.
struct ExpressionRef {
    enum class Kind { Field, Sum, Count, Name } kind = Kind::Name;
    QString dataset; // Field, Sum, Count
    QString field;   // Field, Sum
    QString name;    // Name: a built-in (Date, Time, Page, Pages) or a program variable
};

// Parses `ds."Field"`, `ds.Field`, `SUM(ds."Field")`, `COUNT(ds)` or a bare name.
// Raises ReportError for a malformed body.
ExpressionRef parseExpression(const QString& body);

// Shows a value with a display format:
//  - "currency": money with two decimals, as the grids show it;
//  - dates and times: a pattern such as "dd/MM/yyyy" or "HH:mm" (an empty or
//    zero date, 30/12/1899, shows as empty text);
//  - numbers: a pattern of "0", "#", "," (thousands) and "." (decimals) with
//    optional text around it, e.g. "0.00", "#,##0.00", "#,##0 km"; printed the
//    way the workshop writes amounts: "1.234,50". A pattern of optional
//    digits only ("#", "#,###") shows zero as empty text.
// A null value always shows as empty text. An empty format gives plain text.
QString formatValue(const QVariant& value, const QString& format);

// Number pattern alone, for callers that hold a double.
QString formatNumber(double value, const QString& pattern);

} // namespace report
