#pragma once

#include <QString>

// The one way the programs write and read numbers, on screen, in the edits and
// on the sheets: "," before the decimals and "." between groups of three digits
// ("1.234.567,89"), as the workshop writes them by hand.

// Reads a number written that way: "1.234,5", "1234,5", "-1.000", "0,5", ",5",
// "12,", also after a "$" ("$ 42.032,69", as amounts are shown). A "." only
// ever groups thousands: it stands after a first group of one to three digits
// that does not start with 0, and before groups of exactly three, so "1.500" is
// 1500 while "1.5", "12.34", "1.23,4" and "0.500" are no number at all. Refused
// as well: a second ",", letters, blanks inside, exponents, an empty text, and
// more than 15 significant digits (a double keeps no more, so the number would
// be stored as another one). On success, decimals (when given) receives the
// number of digits written after the ",".
bool readNumber(const QString& text, double* value, int* decimals = nullptr);
// The same for a whole number ("1.500", "-12", "7,0"); false for a fraction,
// and for one beyond kLargestWholeNumber either way (a double, which reads it,
// would keep another number).
bool readWholeNumber(const QString& text, qint64* value);
constexpr qint64 kLargestWholeNumber = 999'999'999'999'999;
// The text is a whole number written as above, larger than largest either way
// ("12345678901" for a 32-bit field): it says so rather than "no number".
bool wholeNumberTooLarge(const QString& text, qint64 largest);

// An amount of money: a number with two decimals at most, no larger either
// way than the largest amount the program keeps and prints whole.
constexpr double kLargestAmount = 999'999'999'999.99;
enum class AmountText { Valid, Invalid, TooLarge };
AmountText readAmount(const QString& text, double* value);

// The value with `decimals` decimals (rounded); trailing zeros dropped unless
// fixedDecimals; thousands grouped with "." when grouped. Never "-0". No more
// than the 15 significant digits a double holds: beyond them, whole digits are
// written as 0 ("1.234.567.890.123.450.000"), so the text reads back.
// The whole part has at least leastWholeDigits digits, zeros in front, before it is
// grouped: 12 in four digits, grouped, is "0.012".
QString writeNumber(double value, int decimals, bool fixedDecimals, bool grouped, int leastWholeDigits = 1);

// By a display format such as "###.##" (up to 2 decimals) or "0.00" (always 2);
// an empty format gives up to 10 decimals. "1234,5", or "1.234,5" when grouped
// (as the sheets print numbers).
QString formatFloat(double value, const QString& displayFormat, bool grouped = false);
// What amount edits show: "1.234,50".
QString formatAmount(double value);
// Money in an edit that keeps every decimal of the value: as formatAmount, with
// the decimals beyond the cents when the value has them ("0,125"), so the text
// reads back as the value it shows.
QString formatAmountWhole(double value);
// What grids, labels and sheets show for money: "$ 1.234,50".
QString formatCurrency(double value);

// The refusal texts of a number that cannot be read, for the error dialog.
QString numberHint();      // how a number is written
QString wholeNumberHint(); // how a whole number is written
QString amountHint();      // how an amount of money is written
QString decimalsHint(int decimals); // how a number with at most that many decimals is written
// A number too large for its field: the problem ("\"text\" es demasiado
// grande") and the hint that gives the largest ("El mayor es 2.147.483.647").
QString tooLargeProblem(const QString& text);
QString largestHint(const QString& largest);
// The same for the largest a whole-number field of that size holds.
QString largestWholeHint(qint64 largest);
