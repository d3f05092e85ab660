/*
 * Exercises the report engine directly. Templates are saved, loaded and compared round trip, text
 * expressions are evaluated against memory tables, and bands are paginated and stretched. The
 * prepared result is exported to PDF, saved and reopened, or printed. Most cases build a Report,
 * load a template from the source tree, from samples or from inline XML, register datasets under
 * the names the template uses, call prepareReport, then inspect preparedPages or read the PDF back
 * with pdftools. Failures are expected as ReportError naming the file or the offending piece, and
 * several cases check that a refused load or save leaves the earlier state as it was.
 */
#include "expression.h"
#include "pdftools.h"
#include "report.h"
#include "samples.h"
#include "smalldisk.h"
#include "wholefile.h"

#include <QBuffer>
#include <map>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {



QString allText(const Report& report)
{
    // Joins the text of each prepared item that has text, page by page in item order, one per
    // line; items with a textLength of 0 add nothing.
    QStringList lines;
    for (const PreparedPage& page : report.preparedPages())
        for (const PreparedItem& item : page.items)
            if (item.textLength > 0)
                lines << page.textOf(item);
    return lines.join(QLatin1Char('\n'));
}

QByteArray pngBytes(QColor color = Qt::darkBlue)
{
    // Encodes in memory a 40 by 20 PNG of one colour; tests check that size and a pixel's colour
    // after loading it.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(color);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

QString templatePath(const QString& name)
{
    // TALLER_SOURCE_DIR is a string literal joined to the folder at compile time, so templates are
    // read straight from the source tree.
    return QStringLiteral(TALLER_SOURCE_DIR "/data/reports/") + name;
}

} // namespace

class TestReportEngine : public QObject {
    Q_OBJECT
private slots:
    void roundTripKeepsEveryAttribute();
    void deliveredTemplatesRoundTrip_data();
    void deliveredTemplatesRoundTrip();
    void badTemplateIsRefused_data();
    void badTemplateIsRefused();
    void expressions_data();
    void expressions();
    void unknownNamesAreReported_data();
    void unknownNamesAreReported();
    void pagination_data();
    void pagination();
    void longMemoIsNeverCut();
    void stretchedTextPushesWhatIsBelow();
    void objectTallerThanAPage();
    void templatesPrintTheirData_data();
    void templatesPrintTheirData();
    void pictureObjects();
    void nothingPrepared();
    void preparedReportReopensAsItWas();
    void damagedPreparedReportIsRefused_data();
    void damagedPreparedReportIsRefused();
    void pdfToUnwritablePlace();
    void savedOnAFullDiskKeepsTheOldFile_data();
    void savedOnAFullDiskKeepsTheOldFile();
    void printsOnTheDefaultPrinter();
};

void TestReportEngine::roundTripKeepsEveryAttribute()
{
    // Sets a non-default value on as many attributes as it can, so an equal toData after a save
    // and load shows nothing was lost.
    Template t;
    t.title = QStringLiteral("Título con acentos");
    t.page = {297, 210, 5, 6, 7, 8};
    Band& band = t.addBand(BandKind::MasterData);
    band.height = 12.5;
    band.dataset = QStringLiteral("rpDS_OT");
    auto text = std::make_unique<TextObject>();
    text->name = QStringLiteral("Nota");
    text->rect = QRectF(1.5, 2, 80.25, 6);
    // The text holds quotes, brackets, a doubled [[, < and & and a line with leading spaces, all
    // of which the saved XML must escape or keep exactly.
    text->text = QStringLiteral("Línea 1 [rpDS_OT.\"Nro\" | 0000]\n  sangría y [[corchetes] <&>");
    text->fontFamily = QStringLiteral("DejaVu Serif");
    text->fontSize = 11.5;
    text->bold = text->italic = text->underline = true;
    text->color = QColor(0x12, 0x34, 0x56);
    text->hAlign = Qt::AlignRight;
    text->vAlign = Qt::AlignBottom;
    text->wordWrap = text->stretch = true;
    text->padding = 2;
    text->borders.setSides(QStringLiteral("LB"));
    text->borders.width = 0.5;
    text->borders.color = Qt::red;
    text->fill = QColor(0xee, 0xee, 0xee);
    band.objects.push_back(std::move(text));
    auto picture = std::make_unique<PictureObject>();
    picture->name = QStringLiteral("LogoPagina");
    picture->rect = QRectF(0, 0, 30, 20);
    picture->keepAspect = false;
    picture->picture.loadFromData(pngBytes());
    band.objects.push_back(std::move(picture));
    auto line = std::make_unique<LineObject>();
    line->rect = QRectF(10, 10, -5, 0);
    line->width = 0.8;
    line->color = Qt::blue;
    band.objects.push_back(std::move(line));
    auto frame = std::make_unique<FrameObject>();
    frame->rect = QRectF(0, 0, 100, 12);
    frame->fill = Qt::yellow;
    frame->radius = 1.5;
    frame->width = 0;
    band.objects.push_back(std::move(frame));
    // PageHeader is added after MasterData yet comes first when loaded, as the existing comment on
    // the check notes.
    t.addBand(BandKind::PageHeader).repeatOnEveryPage = true;

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("prueba.lrf"));
    t.save(file);
    Template loaded;
    loaded.load(file);

    QCOMPARE(loaded.toData(), t.toData());
    QCOMPARE(loaded.bands.front().kind, BandKind::PageHeader); // kept in printing order
    // The lowercase name still finds Nota, because object lookup ignores case.
    const auto* back = dynamic_cast<TextObject*>(loaded.findObject(QStringLiteral("nota")));
    QVERIFY(back);
    QCOMPARE(back->text, QStringLiteral("Línea 1 [rpDS_OT.\"Nro\" | 0000]\n  sangría y [[corchetes] <&>"));
    QCOMPARE(back->rect, QRectF(1.5, 2, 80.25, 6));
    QCOMPARE(back->hAlign, Qt::AlignRight);
    QCOMPARE(back->borders.sides(), QStringLiteral("LB"));
    const auto* logo = dynamic_cast<PictureObject*>(loaded.findObject(QStringLiteral("LogoPagina")));
    QVERIFY(logo);
    QCOMPARE(logo->picture.size(), QSize(40, 20));
    // The picture survives as pixels and not just as a size: a pixel must still compare equal to
    // darkBlue.
    QCOMPARE(QColor(logo->picture.pixel(5, 5)), QColor(Qt::darkBlue));
    QCOMPARE(loaded.page.width, 297.0);
}

void TestReportEngine::deliveredTemplatesRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : samples::deliveredTemplates())
        QTest::newRow(qPrintable(name)) << name;
}

void TestReportEngine::deliveredTemplatesRoundTrip()
{
    // Each delivered template must load, have at least one band and a LogoPagina that is a picture
    // object, and serialise identically after reloading its own data.
    QFETCH(QString, name);
    Template t;
    t.load(templatePath(name));
    QVERIFY(!t.bands.empty());
    QVERIFY(t.findObject(QStringLiteral("LogoPagina")));
    QVERIFY(dynamic_cast<PictureObject*>(t.findObject(QStringLiteral("LogoPagina"))));
    Template again;
    again.loadFromData(t.toData());
    QCOMPARE(again.toData(), t.toData());
}

void TestReportEngine::badTemplateIsRefused_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expected");
    // Each expected piece must appear in the message: the line of an XML error, the unknown band
    // or element name, the attribute whose number did not parse, or the margins, which here are 60
    // + 60 on a page 100 wide.
    QTest::newRow("not well-formed") << QByteArray("<report><band kind=\"MasterData\"></report>") << QStringLiteral("línea 1");
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("vacío");
    QTest::newRow("other root") << QByteArray("<informe/>") << QStringLiteral("<report>");
    QTest::newRow("unknown band") << QByteArray("<report><band kind=\"Lateral\"/></report>") << QStringLiteral("Lateral");
    QTest::newRow("bad number") << QByteArray("<report><band kind=\"MasterData\" height=\"diez\"/></report>")
                                << QStringLiteral("height");
    QTest::newRow("object outside a band") << QByteArray("<report><text x=\"1\">a</text></report>")
                                           << QStringLiteral("fuera de una banda");
    QTest::newRow("unknown element") << QByteArray("<report><band kind=\"MasterData\"><circle/></band></report>")
                                     << QStringLiteral("<circle>");
    QTest::newRow("picture not a picture")
        << QByteArray("<report><band kind=\"MasterData\"><picture>aG9sYQ==</picture></band></report>")
        << QStringLiteral("imagen");
    QTest::newRow("margins too wide") << QByteArray("<report><page width=\"100\" left=\"60\" right=\"60\"/></report>")
                                      << QStringLiteral("márgenes");
}

void TestReportEngine::badTemplateIsRefused()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("roto.lrf"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(data);
    out.close();

    Report report;
    // A good template is loaded first so the test can check that a refused load keeps it: same
    // band count and same file name afterwards.
    report.loadFromFile(templatePath(QStringLiteral("art_todos.lrf")));
    const size_t bands = report.definition().bands.size();
    try {
        report.loadFromFile(file);
        QFAIL("the template was accepted");
    } catch (const ReportError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("roto.lrf")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
    }
    // A refused file leaves the loaded template alone.
    QCOMPARE(report.definition().bands.size(), bands);
    QCOMPARE(report.fileName(), templatePath(QStringLiteral("art_todos.lrf")));
}

void TestReportEngine::expressions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Numbers print with dot grouping and a decimal comma, and a field's currency flag or display
    // format applies when no | format is given. 1234.56789 with format ###.#### gives 1.234,5679;
    // -0.001 under 0.00 prints 0,00 with no minus; peso sums to 1184.875 + 20 + 30 = 1234.875,
    // shown as 1.234,875.
    QTest::newRow("field") << "[d.\"nombre\"]" << "Ana María";
    QTest::newRow("field without quotes, any case") << "[D.NOMBRE]" << "Ana María";
    QTest::newRow("literal around") << "Cliente: [d.\"nombre\"]." << "Cliente: Ana María.";
    QTest::newRow("escaped bracket") << "[[x] [d.\"nro\"]" << "[x] 42";
    QTest::newRow("currency field as displayed") << "[d.\"importe\"]" << "$ 1.234,50";
    QTest::newRow("currency format") << "[d.\"cantidad\" | currency]" << "$ 1.500,00";
    QTest::newRow("number as its field shows it, grouped") << "[d.\"medida\"]" << "1.234,5679";
    QTest::newRow("number without decimals to show") << "[d.\"cantidad\"]" << "1.500";
    QTest::newRow("number pattern") << "[d.\"cantidad\" | #,##0.00]" << "1.500,00";
    QTest::newRow("number optional decimals") << "[d.\"kilos\" | 0.##]" << "2,5";
    QTest::newRow("number with text") << "[d.\"cantidad\" | #,##0 km]" << "1.500 km";
    QTest::newRow("leading zeros grouped") << "[d.\"nro\" | 0,000]" << "0.042";
    QTest::newRow("negative zero") << "[d.\"casiCero\" | 0.00]" << "0,00";
    QTest::newRow("optional digits of zero print nothing") << "<[d.\"nroCero\" | # km]>" << "<>";
    QTest::newRow("optional digits of a number") << "[d.\"nro\" | #]" << "42";
    QTest::newRow("date pattern") << "[d.\"fecha\" | dd/MM/yyyy]" << "05/03/2024";
    QTest::newRow("date default") << "[d.\"fecha\"]" << "05/03/2024";
    // The date 1899-12-30 set on cero counts as a zero date and prints empty, like the null vacio.
    QTest::newRow("zero date prints empty") << "<[d.\"cero\" | dd/MM/yyyy]>" << "<>";
    QTest::newRow("null prints empty") << "<[d.\"vacio\" | dd/MM/yyyy]>" << "<>";
    QTest::newRow("time pattern") << "[d.\"hora\" | HH:mm]" << "14:30";
    QTest::newRow("sum of a dataset") << "[SUM(lineas.\"total\") | currency]" << "$ 60,00";
    QTest::newRow("sum as displayed") << "[SUM(lineas.total)]" << "$ 60,00";
    QTest::newRow("sum without a format, grouped") << "[SUM(lineas.peso)]" << "1.234,875";
    QTest::newRow("count") << "[COUNT(lineas)] líneas" << "3 líneas";
    QTest::newRow("variable") << "Período: [Periodo]" << "Período: 01/03/2024 - 31/03/2024";
    QTest::newRow("variable any case") << "[PERIODO]" << "01/03/2024 - 31/03/2024";
    QTest::newRow("unanswered variable") << "<[Otra]>" << "<>";
    // [Date] and [Time] come from the fixed clock set in expressions, 9 January 2024 08:05:03, and
    // print without seconds.
    QTest::newRow("date of preparation") << "[Date]" << "09/01/2024";
    QTest::newRow("time of preparation") << "[Time]" << "08:05";
    QTest::newRow("page numbers") << "[Page]/[Pages]" << "1/1";
}

void TestReportEngine::expressions()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    MemTable d(QStringLiteral("d"));
    d.addField(QStringLiteral("nombre"), FieldKind::FixedText, 50);
    d.addField(QStringLiteral("nro"), FieldKind::Integer);
    d.addField(QStringLiteral("importe"), FieldKind::Float).currency = true;
    d.addField(QStringLiteral("cantidad"), FieldKind::Float);
    d.addField(QStringLiteral("kilos"), FieldKind::Float);
    d.addField(QStringLiteral("casiCero"), FieldKind::Float);
    d.addField(QStringLiteral("fecha"), FieldKind::Date);
    d.addField(QStringLiteral("cero"), FieldKind::Date);
    d.addField(QStringLiteral("vacio"), FieldKind::Date);
    d.addField(QStringLiteral("hora"), FieldKind::Time);
    d.addField(QStringLiteral("nroCero"), FieldKind::Integer);
    d.addField(QStringLiteral("medida"), FieldKind::Float).displayFormat = QStringLiteral("###.####");
    d.append();
    d.setValue(0, QStringLiteral("Ana María"));
    d.setValue(1, 42);
    d.setValue(2, 1234.5);
    d.setValue(3, 1500.0);
    d.setValue(4, 2.5);
    d.setValue(5, -0.001);
    d.setValue(6, QDate(2024, 3, 5));
    d.setValue(7, QDate(1899, 12, 30));
    // Index 8, vacio, is skipped on purpose so it stays null for the null-prints-empty case.
    d.setValue(9, QTime(14, 30, 7));
    d.setValue(10, 0);
    d.setValue(11, 1234.56789);
    d.post();
    MemTable lineas(QStringLiteral("lineas"));
    lineas.addField(QStringLiteral("total"), FieldKind::Float).currency = true;
    lineas.addField(QStringLiteral("peso"), FieldKind::Float);
    for (double value : {10.0, 20.0, 30.0}) {
        lineas.append();
        lineas.setValue(0, value);
        lineas.setValue(1, value == 10.0 ? 1184.875 : value);
        lineas.post();
    }

    Report report;
    // The inline template has one text object whose text is replaced by the case's expression, so
    // each row tests that expression alone.
    report.definition().loadFromData(R"(<report><band kind="MasterData" dataset="d" height="10">
        <text x="0" y="0" w="150" h="10">x</text></band></report>)");
    static_cast<TextObject&>(*report.definition().bands[0].objects[0]).text = text;
    report.addDataset(QStringLiteral("d"), &d);
    report.addDataset(QStringLiteral("lineas"), &lineas);
    // Answers only Periodo, in any case, and returns false for other names, which the
    // unanswered-variable case prints as empty.
    report.setGetValue([](const QString& name, QVariant& value) {
        if (name.compare(QLatin1String("periodo"), Qt::CaseInsensitive) != 0)
            return false;
        value = QStringLiteral("01/03/2024 - 31/03/2024");
        return true;
    });
    // A fixed clock keeps [Date] and [Time] the same on every run.
    report.setClock([] { return QDateTime(QDate(2024, 1, 9), QTime(8, 5, 3)); });
    QVERIFY(report.prepareReport());
    QCOMPARE(allText(report), expected);
}

void TestReportEngine::unknownNamesAreReported_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QString>("expected");
    // Each case must fail preparation with the offending name, the missing ] or the bad SUM text
    // in the message; SUM(d) names a dataset with no field.
    QTest::newRow("dataset in a text") << "[otro.\"x\"]" << "d" << "otro";
    QTest::newRow("field in a text") << "[d.\"falta\"]" << "d" << "falta";
    QTest::newRow("dataset of a band") << "x" << "noexiste" << "noexiste";
    QTest::newRow("unclosed bracket") << "[d.\"x\"" << "d" << "]";
    QTest::newRow("bad sum") << "[SUM(d)]" << "d" << "SUM(d)";
}

void TestReportEngine::unknownNamesAreReported()
{
    QFETCH(QString, text);
    QFETCH(QString, dataset);
    QFETCH(QString, expected);
    MemTable d(QStringLiteral("d"));
    d.addField(QStringLiteral("x"), FieldKind::Integer);
    Report report;
    Band& band = report.definition().addBand(BandKind::MasterData);
    band.dataset = dataset;
    auto object = std::make_unique<TextObject>();
    object->rect = QRectF(0, 0, 50, 5);
    object->text = text;
    band.objects.push_back(std::move(object));
    report.addDataset(QStringLiteral("d"), &d);
    try {
        // Reaching the next line counts as failure whatever prepareReport returns.
        report.prepareReport();
        QFAIL("prepared");
    } catch (const ReportError& e) {
        QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
    }
}

void TestReportEngine::pagination_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    // Twelve rows fit a page: 0 rows still give one page, 12 fill one, 13 push one row onto a
    // second, 36 fill three and 37 start a fourth.
    QTest::newRow("no rows") << 0 << 1;
    QTest::newRow("one page full") << 12 << 1;
    QTest::newRow("one more row") << 13 << 2;
    QTest::newRow("three pages") << 36 << 3;
    QTest::newRow("into a fourth") << 37 << 4;
}

void TestReportEngine::pagination()
{
    QFETCH(int, rows);
    QFETCH(int, pages);
    auto table = samples::numbered(rows);
    Report report;
    report.definition().loadFromData(samples::countingTemplate());
    report.addDataset(QStringLiteral("datos"), table.get());
    QVERIFY(report.prepareReport());
    QCOMPARE(report.pageCount(), pages);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("paginas.pdf"));
    report.exportToPdf(pdf);
    // The exported PDF must agree with the prepared page count, and its last page must read
    // "Página N de N".
    QCOMPARE(pdftools::pages(pdf), pages);
    const QString last = pdftools::text(pdf, pages, pages);
    QVERIFY2(last.contains(QStringLiteral("Página %1 de %1").arg(pages)), qPrintable(last));
    // The column header repeats on every page, and no row is lost or doubled.
    const QString all = pdftools::text(pdf);
    QCOMPARE(int(all.count(QStringLiteral("Columnas"))), pages);
    for (int i = 1; i <= rows; ++i)
        QCOMPARE(int(all.count(QRegularExpression(QStringLiteral("fila %1\\b").arg(i)))), 1);
    if (rows > 0)
        QVERIFY(last.contains(QStringLiteral("fila %1").arg(rows)));
}

void TestReportEngine::longMemoIsNeverCut()
{
    // A technical report far longer than a page, on the sheet that also lists amounts.
    const int words = 1800;
    // 1800 words of technical report on the ot_egreso sheet force at least three pages.
    auto order = samples::order(samples::longText(words));
    auto lines = samples::orderLines(4);
    Report report;
    report.loadFromFile(templatePath(QStringLiteral("ot_egreso.lrf")));
    report.addDataset(QStringLiteral("rpDS_OT"), order.get());
    report.addDataset(QStringLiteral("rpDS_OTMontos"), lines.get());
    QVERIFY(report.prepareReport());
    QVERIFY(report.pageCount() >= 3);

    QTemporaryDir dir;
    const QString keep = qEnvironmentVariable("TALLER_KEEP_PDF");
    const QString pdf = (keep.isEmpty() ? dir.path() : keep) + QStringLiteral("/memo.pdf");
    report.exportToPdf(pdf);
    QCOMPARE(pdftools::pages(pdf), report.pageCount());
    const QStringList found = pdftools::text(pdf).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // Counts the in-order run palabra1, palabra2 and so on through the PDF's words; a missing word
    // halts the count, so next - 1 equals words only when every word appears in order.
    int next = 1;
    for (const QString& word : found)
        if (word == QStringLiteral("palabra%1").arg(next))
            ++next;
    QCOMPARE(next - 1, words); // every word, in order

    // No line of text stands beyond the bottom margin of its page.
    const PreparedReport& prepared = report.prepared();
    for (const PreparedPage& page : prepared.pages)
        for (const PreparedItem& item : page.items)
            for (int line = 0; line < prepared.linesOf(page, item).size(); ++line)
                QVERIFY(prepared.lineRect(item, line).bottom() <= page.height - 10 + 1e-4);
}

void TestReportEngine::stretchedTextPushesWhatIsBelow()
{
    // Two wrapping columns side by side, the right one longer; a note and a line below both.
    Report report;
    // Both columns start 5 tall and grow with their wrapped text. The y values are band-relative
    // and the page's top margin is 10, which is why the checks below add 10.
    report.definition().loadFromData(R"(<report><page width="120" height="200" left="10" top="10" right="10" bottom="10"/>
      <band kind="ReportTitle" height="20">
        <text name="izq" x="0" y="0" w="40" h="5" wrap="1" stretch="1">uno dos tres cuatro cinco seis siete ocho nueve diez</text>
        <text name="der" x="50" y="0" w="40" h="5" wrap="1" stretch="1">[Largo]</text>
        <text name="fijo" x="92" y="2" w="8" h="3">al lado</text>
        <text name="nota" x="0" y="10" w="90" h="5">debajo</text>
        <line name="raya" x="0" y="19" w="90" h="0"/>
      </band></report>)");
    report.setGetValue([](const QString&, QVariant& value) {
        // Every variable, here only [Largo], is answered with 40 words, making der longer than
        // izq's ten words.
        value = samples::longText(40);
        return true;
    });
    QVERIFY(report.prepareReport());
    QCOMPARE(report.pageCount(), 1);
    std::map<QString, QRectF> at;
    for (const PreparedItem& item : report.preparedPages()[0].items)
        at[report.prepared().nameOf(item)] = report.prepared().rectOf(item);
    QVERIFY(at["der"].height() > at["izq"].height());
    QVERIFY(at["izq"].height() > 5);
    // growth is how far the taller column grew; nota at y 10 and raya at y 19 must move down by
    // exactly that much.
    const double growth = at["der"].height() - 5;
    // Below both columns: moved by the larger growth, keeping its distance
    // (positions are kept in single precision).
    QVERIFY(qAbs(at["nota"].top() - (10 + 10 + growth)) < 1e-4);
    QVERIFY(qAbs(at["raya"].top() - (10 + 19 + growth)) < 1e-4);
    // Beside them (starting above their bottom): where it was.
    QCOMPARE(at["fijo"].top(), 10 + 2.0);
}

// The band is 150 tall, while the page body is 100 - 10 - 10 = 80, so each of the two rows takes
// its own page and overflows it. Each page must hold both the frame and the text.
void TestReportEngine::objectTallerThanAPage()
{
    auto table = samples::numbered(2);
    Report report;
    report.definition().loadFromData(R"(<report><page width="100" height="100" left="10" top="10" right="10" bottom="10"/>
      <band kind="MasterData" height="150" dataset="datos">
        <frame x="0" y="0" w="50" h="150"/><text x="55" y="0" w="20" h="5">[datos.n]</text></band></report>)");
    report.addDataset(QStringLiteral("datos"), table.get());
    QVERIFY(report.prepareReport()); // runs over its page rather than looping for ever
    QCOMPARE(report.pageCount(), 2);
    for (const PreparedPage& page : report.preparedPages())
        QCOMPARE(page.items.size(), size_t(2));
}

void TestReportEngine::templatesPrintTheirData_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");
    // The expected values follow from samples: 5 articles, row 4's public price of 1041, the
    // lines' total of 28500 with the third at 13500, and 84250 km printed grouped without
    // decimals.
    QTest::newRow("art_todos") << "art_todos.lrf"
                               << QStringList{"Listado de artículos", "ART-00001", "$ 1.000,00", "Cantidad de artículos: 5"};
    QTest::newRow("art_todos_pp") << "art_todos_pp.lrf" << QStringList{"Precio público", "ART-00005", "$ 1.041,00"};
    QTest::newRow("art_minimo") << "art_minimo.lrf" << QStringList{"stock mínimo", "ART-00003", "Costo"};
    QTest::newRow("art_ot_fing") << "art_ot_fing.lrf" << QStringList{"01/03/2024 - 31/03/2024", "101"};
    QTest::newRow("ot_ingreso") << "ot_ingreso.lrf"
                                << QStringList{"Nº 1532", "Martínez, Ana Lucía", "AB 123 CD", "84.250 km", "05/03/2024",
                                               "14:30", "Ruido en el tren delantero", "Firma del cliente"};
    QTest::newRow("ot_usointerno") << "ot_usointerno.lrf" << QStringList{"Bujes de parrilla gastados", "Peugeot"};
    QTest::newRow("ot_solomontos") << "ot_solomontos.lrf"
                                   << QStringList{"Mano de obra", "$ 28.500,00", "$ 13.500,00", "Total"};
    QTest::newRow("ot_egresosinmontos") << "ot_egresosinmontos.lrf" << QStringList{"sensor de oxígeno", "08/03/2024"};
    QTest::newRow("ot_egreso") << "ot_egreso.lrf" << QStringList{"sensor de oxígeno", "$ 28.500,00", "2019"};
}

void TestReportEngine::templatesPrintTheirData()
{
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    auto articles = samples::articles(5);
    auto order = samples::order();
    auto lines = samples::orderLines(4);
    Report report;
    report.loadFromFile(templatePath(name));
    report.addDataset(QStringLiteral("RP_DSArticulos"), articles.get());
    report.addDataset(QStringLiteral("rpDS_OT"), order.get());
    report.addDataset(QStringLiteral("rpDS_OTMontos"), lines.get());
    // Every variable gets the same period, so art_ot_fing can show it.
    report.setGetValue([](const QString&, QVariant& value) {
        value = QStringLiteral("01/03/2024 - 31/03/2024");
        return true;
    });
    QBuffer logo;
    logo.setData(pngBytes());
    logo.open(QIODevice::ReadOnly);
    // A logo is loaded into each template's LogoPagina so the PDF must hold at least one image.
    report.findPicture(QStringLiteral("LogoPagina"))->loadFromStream(logo);
    QVERIFY(report.prepareReport());

    QTemporaryDir dir;
    const QString keep = qEnvironmentVariable("TALLER_KEEP_PDF");
    // Setting TALLER_KEEP_PDF writes the PDFs into that folder for inspection instead of the
    // temporary one.
    const QString pdf = (keep.isEmpty() ? dir.path() : keep) + QLatin1Char('/') + QString(name).replace(".lrf", ".pdf");
    report.exportToPdf(pdf);
    QCOMPARE(pdftools::pages(pdf), 1);
    QVERIFY(pdftools::images(pdf) >= 1);
    const QString text = pdftools::text(pdf);
    for (const QString& piece : expected)
        QVERIFY2(text.contains(piece), qPrintable(piece + QStringLiteral(" not in:\n") + text));
    QVERIFY(text.contains(QStringLiteral("Página 1 de 1")));
}

void TestReportEngine::pictureObjects()
{
    Report report;
    report.definition().loadFromData(R"(<report><band kind="ReportTitle" height="20">
        <picture name="LogoPagina" x="0" y="0" w="30" h="20"/>
        <text name="Titulo" x="40" y="0" w="50" h="8">Hola</text></band></report>)");
    // findObject ignores case and returns null for unknown names, as findPicture does; findPicture
    // throws when the name belongs to an object that is not a picture.
    QCOMPARE(report.findObject(QStringLiteral("logopagina"))->type(), ObjectType::Picture);
    QVERIFY(!report.findObject(QStringLiteral("Falta")));
    QVERIFY(!report.findPicture(QStringLiteral("Falta")));
    try {
        report.findPicture(QStringLiteral("Titulo"));
        QFAIL("a text was taken for a picture");
    } catch (const ReportError& e) {
        QVERIFY(e.message().contains(QStringLiteral("Titulo")));
    }

    PictureObject* logo = report.findPicture(QStringLiteral("LogoPagina"));
    QBuffer notAPicture;
    notAPicture.setData("esto no es una imagen");
    notAPicture.open(QIODevice::ReadOnly);
    QVERIFY_THROWS_EXCEPTION(ReportError, logo->loadFromStream(notAPicture));
    // A failed load leaves the picture null rather than half-loaded.
    QVERIFY(logo->picture.isNull());

    QBuffer png;
    png.setData(pngBytes(Qt::red));
    png.open(QIODevice::ReadOnly);
    logo->loadFromStream(png);
    QCOMPARE(logo->picture.size(), QSize(40, 20));

    QVERIFY(report.prepareReport());
    QTemporaryDir dir;
    report.exportToPdf(dir.filePath(QStringLiteral("logo.pdf")));
    QCOMPARE(pdftools::images(dir.filePath(QStringLiteral("logo.pdf"))), 1);
}

// The pages drawn as the preview draws them.
QList<QImage> pictures(const Report& report)
{
    QList<QImage> images;
    for (const PreparedPage& page : report.preparedPages()) {
        // Two pixels per millimetre; the 50.8 passed to renderPage matches that, since an inch is
        // 25.4 mm and 2 × 25.4 = 50.8.
        QImage image(int(page.width * 2), int(page.height * 2), QImage::Format_RGB32); // 2 px per mm
        image.fill(Qt::white);
        QPainter painter(&image);
        renderPage(painter, report.prepared(), page, 50.8);
        painter.end();
        images << image;
    }
    return images;
}

void TestReportEngine::preparedReportReopensAsItWas()
{
    // A sheet with every kind of object: logo, frames, lines, borders, fills, text cut between pages.
    auto order = samples::order(samples::longText(900));
    auto lines = samples::orderLines(4);
    Report report;
    report.loadFromFile(templatePath(QStringLiteral("ot_egreso.lrf")));
    report.addDataset(QStringLiteral("rpDS_OT"), order.get());
    report.addDataset(QStringLiteral("rpDS_OTMontos"), lines.get());
    QBuffer logo;
    logo.setData(pngBytes());
    logo.open(QIODevice::ReadOnly);
    report.findPicture(QStringLiteral("LogoPagina"))->loadFromStream(logo);
    QVERIFY(report.prepareReport());
    QVERIFY(report.pageCount() >= 2);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("orden.lrp"));
    report.savePreparedReport(file);

    Report reopened;
    // preparedFromFile tells a reopened report from one prepared from its template; it is false
    // before loading and becomes false again after prepareReport.
    QVERIFY(!reopened.preparedFromFile());
    reopened.loadPreparedReport(file);
    QVERIFY(reopened.preparedFromFile());
    QCOMPARE(reopened.title(), report.title());
    QCOMPARE(reopened.pageCount(), report.pageCount());
    QCOMPARE(allText(reopened), allText(report));
    const QList<QImage> before = pictures(report);
    const QList<QImage> after = pictures(reopened);
    for (int page = 0; page < before.size(); ++page)
        QVERIFY2(before[page] == after[page], qPrintable(QStringLiteral("page %1 differs").arg(page + 1)));

    // And it exports as the original does.
    const QString pdf = dir.filePath(QStringLiteral("orden.pdf"));
    reopened.exportToPdf(pdf);
    QCOMPARE(pdftools::pages(pdf), report.pageCount());
    QVERIFY(pdftools::text(pdf).contains(QStringLiteral("palabra900")));
    QCOMPARE(pdftools::images(pdf), report.pageCount()); // the logo on every page

    // Preparing again makes the report its template's once more.
    reopened.definition().loadFromData(samples::countingTemplate());
    auto table = samples::numbered(3);
    reopened.addDataset(QStringLiteral("datos"), table.get());
    QVERIFY(reopened.prepareReport());
    QVERIFY(!reopened.preparedFromFile());
}

void TestReportEngine::damagedPreparedReportIsRefused_data()
{
    QTest::addColumn<int>("damage");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << 0 << QStringLiteral("no es un reporte preparado");
    QTest::newRow("a template") << 1 << QStringLiteral("no es un reporte preparado");
    QTest::newRow("cut short") << 2 << QStringLiteral("incompleto");
    QTest::newRow("text beyond its page's") << 3 << QStringLiteral("dañada");
}

void TestReportEngine::damagedPreparedReportIsRefused()
{
    QFETCH(int, damage);
    QFETCH(QString, message);
    auto table = samples::numbered(20);
    auto prepare = [&](Report& report) {
        report.definition().loadFromData(samples::countingTemplate());
        report.addDataset(QStringLiteral("datos"), table.get());
        QVERIFY(report.prepareReport());
    };
    Report source;
    prepare(source);
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("bueno.lrp"));
    source.savePreparedReport(good);
    QFile in(good);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    // The four damages are: no bytes, a template in place of a prepared file, the last 10 bytes
    // cut off, and the top byte of the last item's text length raised so that length far exceeds
    // its page's text.
    switch (damage) {
    case 0: bytes.clear(); break;
    case 1: bytes = samples::countingTemplate(); break;
    case 2: bytes.truncate(bytes.size() - 10); break;
    default:
        // The last item's text length is the file's last four bytes, highest last.
        bytes[bytes.size() - 1] = char(0x7f);
        break;
    }
    const QString bad = dir.filePath(QStringLiteral("malo.lrp"));
    QFile out(bad);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    Report report;
    // The target is prepared first so the test can check that a refused file leaves its pages and
    // text untouched.
    prepare(report);
    const QString textBefore = allText(report);
    try {
        report.loadPreparedReport(bad);
        QFAIL("a damaged file was read");
    } catch (const ReportError& e) {
        QVERIFY2(e.message().contains(message) && e.message().contains(QStringLiteral("malo.lrp")), qPrintable(e.message()));
    }
    QVERIFY(!report.preparedFromFile());
    QCOMPARE(allText(report), textBefore);
}

void TestReportEngine::nothingPrepared()
{
    Report report;
    // Without a template prepareReport returns false; exporting and printing then throw and no PDF
    // file is created.
    QVERIFY(!report.prepareReport()); // no template
    QCOMPARE(report.pageCount(), 0);
    QTemporaryDir dir;
    QVERIFY_THROWS_EXCEPTION(ReportError, report.exportToPdf(dir.filePath(QStringLiteral("x.pdf"))));
    QVERIFY_THROWS_EXCEPTION(ReportError, report.printPreparedReport());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.pdf"))));
}

void TestReportEngine::pdfToUnwritablePlace()
{
    auto table = samples::numbered(3);
    Report report;
    report.definition().loadFromData(samples::countingTemplate());
    report.addDataset(QStringLiteral("datos"), table.get());
    QVERIFY(report.prepareReport());
    QTemporaryDir dir;
    try {
        // The parent folders do not exist, and the error must name the file.
        report.exportToPdf(dir.filePath(QStringLiteral("no/existe/x.pdf")));
        QFAIL("exported into a missing folder");
    } catch (const ReportError& e) {
        QVERIFY(e.message().contains(QStringLiteral("x.pdf")));
    }
}

// Every file the engine writes, written over an older one on a full disk:
// refused with a message that says so, the older file as it was. On a small
// tmpfs where mounting is allowed (there a buffered write once reported the
// file saved and left it empty or cut), else with the disk's refusal injected.
void TestReportEngine::savedOnAFullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("template") << QStringLiteral("plantilla.lrf");
    QTest::newRow("prepared report") << QStringLiteral("informe.frp");
    QTest::newRow("PDF") << QStringLiteral("informe.pdf");
}

void TestReportEngine::savedOnAFullDiskKeepsTheOldFile()
{
    QFETCH(QString, what);
    auto table = samples::numbered(40);
    Report report;
    report.definition().loadFromData(samples::countingTemplate());
    report.addDataset(QStringLiteral("datos"), table.get());
    QVERIFY(report.prepareReport());
    // On a mounted 128k tmpfs the disk is filled. Otherwise the beforeStep hook trims each
    // temporary write to 1000 bytes and fails the second one with ENOSPC. Either way the message
    // must match exactly and the 2000-byte old file must be unchanged.
    const SmallDisk disk("size=128k");
    QTemporaryDir plain;
    const QString file = disk.mounted() ? disk.filePath(what) : plain.filePath(what);
    const QByteArray before(2000, 'v'); // smaller than any of the three
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QCOMPARE(old.write(before), before.size());
    }
    int writes = 0;
    if (disk.mounted())
        disk.fill();
    else // what fits is written short, then the disk is full
        wholefile::beforeStep = [&writes](wholefile::Step step, qint64, qint64* length) {
            if (step != wholefile::Step::WriteTemporary)
                return 0;
            *length = std::min<qint64>(*length, 1000);
            return ++writes > 1 ? ENOSPC : 0;
        };
    QString message;
    try {
        if (what.endsWith(QStringLiteral(".lrf")))
            report.saveToFile(file);
        else if (what.endsWith(QStringLiteral(".frp")))
            report.savePreparedReport(file);
        else
            report.exportToPdf(file);
    } catch (const ReportError& e) {
        message = e.message();
    }
    // Cleared before any QCOMPARE, which returns early on failure and would otherwise leave the
    // hook set for the next test.
    wholefile::beforeStep = nullptr;
    QCOMPARE(message, QStringLiteral("No se puede escribir %1: no queda espacio en el disco. El archivo quedó como estaba.")
                          .arg(file));
    QFile old(file);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), before);
}

void TestReportEngine::printsOnTheDefaultPrinter()
{
    const QString printer = Report::defaultPrinterName();
    if (printer.isEmpty())
        QSKIP("No printer is configured on this machine (tests/report/start-cups.sh sets one up)");
    const QString outDir = qEnvironmentVariable("TALLER_CUPS_PDF_DIR", QStringLiteral("/var/spool/cups-pdf/taller"));

    auto table = samples::numbered(36); // three pages
    Report report;
    report.definition().loadFromData(samples::countingTemplate());
    // A title made from the current milliseconds makes the job's file findable by name among other
    // jobs in the spool folder.
    const QString title = QStringLiteral("impresion%1").arg(QDateTime::currentMSecsSinceEpoch());
    report.definition().title = title;
    report.addDataset(QStringLiteral("datos"), table.get());
    QVERIFY(report.prepareReport());
    QCOMPARE(report.pageCount(), 3);
    report.printPreparedReport();

    // cups-pdf names its file after the job's title.
    QString printed;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // Retries for up to 60 s until a file with the title exists and has three pages.
            const auto files = QDir(outDir).entryInfoList({QStringLiteral("*%1*.pdf").arg(title)}, QDir::Files);
            if (files.isEmpty())
                return false;
            printed = files.first().absoluteFilePath();
            return pdftools::pages(printed) == 3;
        }(),
        60000);
    QFile::remove(printed);
}

QTEST_MAIN(TestReportEngine)
#include "test_report_engine.moc"
