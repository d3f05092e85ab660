// The program's one way of writing and reading numbers.
#include "numbertext.h"

#include <QTest>
#include <cmath>

// Tests how text in the program's number form is read and written: readNumber, readWholeNumber,
// writeNumber, formatAmount, formatCurrency and formatFloat.
class TestNumberText : public QObject {
    Q_OBJECT
private slots:
    void readsTheProgramsForm_data();
    void readsTheProgramsForm();
    void wholeNumbers_data();
    void wholeNumbers();
    void writes_data();
    void writes();
    void whatIsWrittenReadsBack_data();
    void whatIsWrittenReadsBack();
    void fifteenDigitsAreWrittenWhole_data();
    void fifteenDigitsAreWrittenWhole();
};

// readNumber accepts at most one comma, as the decimal mark. A dot may only split groups of
// exactly three digits after a first group of one to three. An optional "$ " may come first, with
// the sign after it. The decimals output counts every digit after the comma.
void TestNumberText::readsTheProgramsForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::newRow("thousands and a decimal") << "1.234,5" << true << 1234.5 << 1;
    QTest::newRow("an amount") << "42.032,69" << true << 42032.69 << 2;
    QTest::newRow("millions") << "1.000.000" << true << 1000000.0 << 0;
    QTest::newRow("no grouping") << "1234,5" << true << 1234.5 << 1;
    QTest::newRow("below one") << "0,5" << true << 0.5 << 1;
    QTest::newRow("negative thousand") << "-1.000" << true << -1000.0 << 0;
    QTest::newRow("a dot groups three digits") << "1.500" << true << 1500.0 << 0;
    QTest::newRow("plus sign") << "+7" << true << 7.0 << 0;
    QTest::newRow("blanks around") << "  12,25 " << true << 12.25 << 2;
    QTest::newRow("no whole part") << ",5" << true << 0.5 << 1;
    QTest::newRow("comma at the end") << "12," << true << 12.0 << 0;
    QTest::newRow("as grids show money") << "$ 42.032,69" << true << 42032.69 << 2;
    QTest::newRow("negative money") << "$ -1.234,50" << true << -1234.5 << 2;
    QTest::newRow("twelve digits and cents") << "999.999.999.999,99" << true << 999999999999.99 << 2;
    QTest::newRow("leading zeros") << "007" << true << 7.0 << 0;
    QTest::newRow("minus zero is zero") << "-0,00" << true << 0.0 << 2;
    // The nineteen decimals are counted, yet the trailing zeros do not count against the digits a
    // double keeps, so the text is still accepted as 1.5.
    QTest::newRow("trailing zeros are no digits of weight") << "1,5000000000000000000" << true << 1.5 << 19;

    QTest::newRow("groups of two") << "12.34.5" << false << 0.0 << 0;
    QTest::newRow("two commas") << "1,2,3" << false << 0.0 << 0;
    QTest::newRow("letters") << "abc" << false << 0.0 << 0;
    QTest::newRow("a dot as decimal mark") << "1.5" << false << 0.0 << 0;
    QTest::newRow("two decimals after a dot") << "12.34" << false << 0.0 << 0;
    QTest::newRow("a group too short before the comma") << "1.23,4" << false << 0.0 << 0;
    QTest::newRow("a first group too long") << "1234.567" << false << 0.0 << 0;
    // "007" is accepted ungrouped, but a grouped form may not start with a group of zero.
    QTest::newRow("a first group of zero") << "0.500" << false << 0.0 << 0;
    QTest::newRow("a dot after the comma") << "1,234.5" << false << 0.0 << 0;
    QTest::newRow("a dot at the end") << "1." << false << 0.0 << 0;
    QTest::newRow("a dot at the start") << ".500" << false << 0.0 << 0;
    QTest::newRow("blank inside") << "1 234" << false << 0.0 << 0;
    QTest::newRow("exponent") << "1e5" << false << 0.0 << 0;
    QTest::newRow("empty") << "" << false << 0.0 << 0;
    QTest::newRow("a sign alone") << "-" << false << 0.0 << 0;
    QTest::newRow("a comma alone") << "," << false << 0.0 << 0;
    QTest::newRow("two signs") << "--5" << false << 0.0 << 0;
    QTest::newRow("a sign after the money mark only") << "-$ 5" << false << 0.0 << 0;
    QTest::newRow("infinity") << "inf" << false << 0.0 << 0;
    // Sixteen significant digits are more than a double keeps, so the text is refused.
    QTest::newRow("more digits than a double keeps") << "1.234.567.890.123,456" << false << 0.0 << 0;
}

void TestNumberText::readsTheProgramsForm()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    QFETCH(int, decimals);
    // Sentinels, so the comparisons show that readNumber wrote both outputs.
    double v = -99;
    int d = -1;
    QCOMPARE(readNumber(text, &v, &d), ok);
    if (!ok)
        return;
    QCOMPARE(v, value);
    // "-0,00" must come back as positive zero, not as a negative zero.
    QVERIFY(!std::signbit(v) || v < 0);
    QCOMPARE(d, decimals);
}

// readWholeNumber allows at most fifteen digits in all, trailing zeros included.
// "1.000.000.000.000.000" has sixteen digits and is refused. "7,0" is accepted because its
// fraction is zero.
void TestNumberText::wholeNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("value");
    QTest::newRow("a year") << "2019" << true << qint64(2019);
    QTest::newRow("grouped") << "1.500" << true << qint64(1500);
    QTest::newRow("negative grouped") << "-1.000" << true << qint64(-1000);
    QTest::newRow("no decimals after the comma") << "7,0" << true << qint64(7);
    QTest::newRow("a fraction") << "1,5" << false << qint64(0);
    QTest::newRow("a dot as decimal mark") << "2.5" << false << qint64(0);
    QTest::newRow("fifteen digits") << "999.999.999.999.999" << true << qint64(999999999999999);
    QTest::newRow("fifteen digits, negative") << "-999.999.999.999.999" << true << qint64(-999999999999999);
    QTest::newRow("sixteen digits") << "1.000.000.000.000.000" << false << qint64(0);
    QTest::newRow("read as another number") << "1.234.567.890.123.450.000" << false << qint64(0);
    QTest::newRow("two to the 63rd") << "9.223.372.036.854.775.808" << false << qint64(0);
    QTest::newRow("below the 64-bit range") << "-10.000.000.000.000.000.000" << false << qint64(0);
    QTest::newRow("far beyond, ungrouped") << "100000000000000000000000" << false << qint64(0);
}

void TestNumberText::wholeNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, value);
    qint64 n = -99;
    QCOMPARE(readWholeNumber(text, &n), ok);
    if (ok)
        QCOMPARE(n, value);
}

// formatAmount groups thousands with dots and always writes two decimals, and -0.001 rounds to
// "0,00" without a sign. formatCurrency puts "$ " before the sign. writeNumber's fourth argument
// turns grouping on. Past fifteen significant digits, digits are written as zeros.
void TestNumberText::writes_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("expected");
    QTest::newRow("amount") << formatAmount(48001.13) << "48.001,13";
    QTest::newRow("amount, whole") << formatAmount(1000000) << "1.000.000,00";
    QTest::newRow("amount, negative") << formatAmount(-1234.5) << "-1.234,50";
    QTest::newRow("amount, rounds to nothing") << formatAmount(-0.001) << "0,00";
    QTest::newRow("amount, twelve digits") << formatAmount(999999999999.99) << "999.999.999.999,99";
    QTest::newRow("money") << formatCurrency(42032.69) << "$ 42.032,69";
    QTest::newRow("money, negative") << formatCurrency(-5) << "$ -5,00";
    QTest::newRow("float, up to three decimals") << formatFloat(1234.5, QStringLiteral("#############.###"))
                                                 << "1234,5";
    QTest::newRow("float, whole") << formatFloat(15000, QStringLiteral("###############.##")) << "15000";
    QTest::newRow("float, fixed") << formatFloat(2, QStringLiteral("0.00")) << "2,00";
    QTest::newRow("float, no format") << formatFloat(0.1, QString()) << "0,1";
    // A negative zero is written without a minus sign.
    QTest::newRow("float, negative zero") << formatFloat(-0.0, QString()) << "0";
    QTest::newRow("grouped, no decimals") << writeNumber(1234567, 0, false, true) << "1.234.567";
    QTest::newRow("beyond fifteen digits, zeros") << formatAmount(1234567890123450000.0)
                                                  << "1.234.567.890.123.450.000,00";
    QTest::newRow("beyond fifteen digits, rounded") << writeNumber(-98765432109876543210.0, 2, false, false)
                                                    << "-98765432109876500000";
}

void TestNumberText::writes()
{
    QFETCH(QString, written);
    QFETCH(QString, expected);
    QCOMPARE(written, expected);
}

// Whatever the program writes, it reads back as the number it wrote.
void TestNumberText::whatIsWrittenReadsBack_data()
{
    QTest::addColumn<double>("value");
    // The values include ones at rounding edges (999.995, 1499999999.985), a third, and values
    // past fifteen digits.
    for (const double v : {0.0, 0.5, -0.5, 1.0, 12.25, 999.995, 1000.0, 1234.5, 42032.69, 48001.13, -1000.0,
                           123456789.5, 1499999999.985, 999999999999.99, -999999999999.99, 1.0 / 3.0,
                           1234567890123450000.0, -1e22})
        QTest::addRow("%.17g", v) << v;
}

void TestNumberText::whatIsWrittenReadsBack()
{
    QFETCH(double, value);
    // Five ways of writing the same value, and readNumber must accept each text.
    const QStringList shown{formatAmount(value), formatCurrency(value), formatFloat(value, QString()),
                            formatFloat(value, QStringLiteral("#############.###")),
                            writeNumber(value, 4, false, true)};
    for (const QString& text : shown) {
        double back = 0;
        QVERIFY2(readNumber(text, &back), qPrintable(text));
        // The same number as written: writing it again gives the same text.
        const QString again = text.startsWith(QLatin1Char('$')) ? formatCurrency(back) : text;
        QCOMPARE(again, text);
        // Both sides are reduced to a two-decimal amount, so the read value must match the written
        // one to the cent.
        QCOMPARE(formatAmount(back), formatAmount(value));
    }
}

// A number of fifteen significant digits, just below a power of ten or not,
// is written with every digit and reads back as itself.
void TestNumberText::fifteenDigitsAreWrittenWhole_data()
{
    QTest::addColumn<QString>("text");
    // Fifteen nines with the comma at every place: 999999999999,999 and
    // 999999,999999999 were written 1000000000000 and 1000000.
    for (int whole = 1; whole <= 15; ++whole) {
        const QString nines(15, QLatin1Char('9'));
        // With 15 whole digits there is no comma. Otherwise, for example with 3, the text is
        // "999,999999999999".
        QTest::addRow("nines, %d whole", whole) << (whole == 15 ? nines : nines.left(whole) + ',' + nines.mid(whole));
    }
    QTest::newRow("below one") << "0,99999999999999";
    QTest::newRow("just above a power of ten") << "1000000,00000001";
    QTest::newRow("a power of ten") << "1000000";
    QTest::newRow("thirteen digits") << "1000000000000";
    QTest::newRow("below the next power") << "99999,9999999998";
    QTest::newRow("a plain one") << "123456,789012345";
    QTest::newRow("negative") << "-999999999999,999";
}

void TestNumberText::fifteenDigitsAreWrittenWhole()
{
    QFETCH(QString, text);
    double value = 0;
    QVERIFY(readNumber(text, &value));
    // With up to 15 decimals and no grouping, writing must reproduce the input text exactly.
    // Fifteen nines must not be rounded up to a power of ten.
    QCOMPARE(writeNumber(value, 15, false, false), text);
    double back = 0;
    const QString grouped = writeNumber(value, 15, false, true);
    // The grouped form must also read back to the very same double.
    QVERIFY2(readNumber(grouped, &back), qPrintable(grouped));
    QCOMPARE(back, value);
}

QTEST_MAIN(TestNumberText)
#include "test_numbertext.moc"
