/*
 * Tests the article-listings data module and its selection window against a test database that has
 * the delivered templates beside it. Each case fills articles and work orders, runs one listing
 * with a chosen output, and checks the listing table, the report's page count, the PDF read back
 * with pdftools, or the dialogs recorded by ScriptedPrompts. init installs the scripted prompts
 * before every test function and keeps them in m_prompts, so each test can queue answers and read
 * what was shown. Listings are chosen by index 0 to 3: below minimum, all, all with public price,
 * and used in work orders between two dates.
 */
#include "dateedit.h"
#include "dmfixture.h"
#include "dmrptarticulos.h"
#include "frm_seleccionlistadoarticulos.h"
#include "pdftools.h"
#include "previewwindow.h"
#include "radiogroup.h"
#include "samplepictures.h"
#include "scriptedprompts.h"
#include "windowdriver.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>
#include <memory>

namespace {

// The test's world with the delivered templates beside the database.
class ListingFixture : public DmFixture {
public:
    // Copying in the constructor puts the templates in place before any data module is built;
    // tests that remove or overwrite one do so after constructing the fixture.
    ListingFixture() { copyTemplates(); }

    // Articles and work orders whose every row tests one rule of the listings.
    void catalogue()
    {
        // The expected rows in rows_data follow from these inserts. Article 4 is hidden by
        // bvisible 0 and article 3 has NULL stock. Order 12 falls on 1 April, after March, and
        // order 13 is hidden. A March line is dropped when it is hidden, has no article, or points
        // at the hidden article 4, which leaves four lines.
        exec(QStringLiteral(
            "INSERT INTO Articulos (idArticulo, codigo, descripcion, stockActual, stockMinimo, costo, bvisible, preciopublico) VALUES "
            "(1, 'A-01', 'Filtro de aceite', 1.234, 1234567.891, 100, 1, 150)," // below its minimum, in thousandths
            "(2, 'A-02', 'Bujía', 5, 5, 50, 1, 80),"                   // at its minimum
            "(3, 'A-03', 'Sin stock cargado', NULL, 5, 10, 1, 20),"     // no stock: never below
            "(4, 'A-04', 'Borrado', 1, 3, 10, 0, 20),"                  // deleted
            "(5, 'B-01', 'Correa', 0, 1, 300, 1, 450);"
            "INSERT INTO OrdenesDeTrabajo (idOrdenDeTrabajo, nroOrden, ingFecha, bvisible) VALUES "
            "(1, 10, '2024-03-01', 1), (2, 11, '2024-03-31', 1), (3, 12, '2024-04-01', 1), (4, 13, '2024-03-15', 0);"
            "INSERT INTO OrdenesDeTrabajoMontos (refOT, refArticulo, codigo, cantidad, bvisible) VALUES "
            "(1, 5, 'B-01', 1, 1), (1, 1, 'A-01', 1, 1), (1, 1, 'A-01', 2, 1),"
            "(1, NULL, '', 1, 1),"        // typed freely: no article
            "(1, 2, 'A-02', 1, 0),"       // deleted line
            "(2, 2, 'A-02', 1, 1), (2, 4, 'A-04', 1, 1),"
            "(3, 1, 'A-01', 1, 1),"       // order after the period
            "(4, 5, 'B-01', 1, 1);"));    // deleted order
    }
};

constexpr auto kNada = ReportModule::Salida::SinEmitir; // no output: the table is left filled

} // namespace

class TestListings : public QObject {
    Q_OBJECT
private slots:
    void init() { m_prompts = &ScriptedPrompts::install(); }
    void rows_data();
    void rows();
    void periodo();
    void pdfFile_data();
    void pdfFile();
    void pdfCancelled();
    void logo_data();
    void logo();
    void badLogoOrTemplate_data();
    void badLogoOrTemplate();
    void threePagesOnThePrinter();
    void windowChoices();
    void windowProducesListingsInARow();
    void windowShowsErrorsAndStaysOpen();

private:
    // Assigned in init before each test function runs, so every slot can queue answers on it.
    ScriptedPrompts* m_prompts = nullptr;
};

void TestListings::rows_data()
{
    QTest::addColumn<int>("listing");
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("orders");
    const QDate none;
    // The orders column holds one entry per expected row; the listings that are not about orders
    // expect it empty.
    QTest::newRow("below minimum") << 0 << none << none << QStringList{"A-01", "B-01"} << QStringList{"", ""};
    QTest::newRow("all") << 1 << none << none << QStringList{"A-01", "A-02", "A-03", "B-01"} << QStringList{"", "", "", ""};
    QTest::newRow("all, public price") << 2 << none << none << QStringList{"A-01", "A-02", "A-03", "B-01"}
                                       << QStringList{"", "", "", ""};
    QTest::newRow("used in March, both ends included")
        << 3 << QDate(2024, 3, 1) << QDate(2024, 3, 31) << QStringList{"A-01", "A-01", "A-02", "B-01"}
        << QStringList{"10", "10", "11", "10"};
    QTest::newRow("one day") << 3 << QDate(2024, 3, 31) << QDate(2024, 3, 31) << QStringList{"A-02"} << QStringList{"11"};
    // A start after the end is not swapped; it yields no rows at all.
    QTest::newRow("start after end") << 3 << QDate(2024, 3, 31) << QDate(2024, 3, 1) << QStringList{} << QStringList{};
}

void TestListings::rows()
{
    QFETCH(int, listing);
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, orders);
    ListingFixture fx;
    fx.catalogue();
    TDM_RptArticulos dm;
    switch (listing) {
    case 0: dm.ListarDebajoMinimo(kNada); break;
    case 1: dm.ListarTodos(kNada); break;
    case 2: dm.ListarTodosPrecioPublico(kNada); break;
    default: dm.ListarUsadosEnOT(desde, hasta, kNada); break;
    }
    // Comparing whole lists checks order and duplicates as well: A-01 appears twice in March
    // because two of order 10's lines use it.
    QCOMPARE(columnTexts(dm.tbListArticulos, QStringLiteral("codigo")), codes);
    QCOMPARE(columnTexts(dm.tbListArticulos, QStringLiteral("OT")), orders);
    QCOMPARE(dm.elReporte.pageCount(), 0); // nothing was emitted
    // When A-01 is the first code, row 0 is that article, with public price 150 and cost 100 from
    // catalogue.
    if (!codes.isEmpty() && codes.first() == QLatin1String("A-01")) {
        // Columns come across by name, whatever their case in the query.
        QCOMPARE(dm.tbListArticulos.valueAt(0, dm.tbListArticulos.fieldIndex(QStringLiteral("PrecioPublico"))).toDouble(), 150.0);
        QCOMPARE(dm.tbListArticulos.valueAt(0, dm.tbListArticulos.fieldIndex(QStringLiteral("Costo"))).toDouble(), 100.0);
        // The cost must display with a dollar sign, a decimal comma and two decimals.
        QCOMPARE(dm.tbListArticulos.displayTextAt(0, dm.tbListArticulos.fieldIndex(QStringLiteral("Costo"))),
                 QStringLiteral("$ 100,00"));
    }
}

// The Periodo variable is answered after every listing: it is empty after the full listing and,
// after the period listing, holds both dates as dd/MM/yyyy joined by " - ". Its name matches in
// any case, and unknown names return false.
void TestListings::periodo()
{
    ListingFixture fx;
    TDM_RptArticulos dm;
    QVariant value;
    dm.ListarTodos(kNada);
    QVERIFY(dm.elReporteGetValue(QStringLiteral("Periodo"), value));
    QCOMPARE(value.toString(), QString());
    dm.ListarUsadosEnOT(QDate(2024, 3, 1), QDate(2024, 3, 31), kNada);
    QCOMPARE(dm.periodo(), QStringLiteral("01/03/2024 - 31/03/2024"));
    QVERIFY(dm.elReporteGetValue(QStringLiteral("PERIODO"), value));
    QCOMPARE(value.toString(), QStringLiteral("01/03/2024 - 31/03/2024"));
    QVERIFY(!dm.elReporteGetValue(QStringLiteral("Otro"), value));
}

void TestListings::pdfFile_data()
{
    QTest::addColumn<int>("listing");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");
    // Stocks print with dot grouping, a decimal comma and three decimals: 1.234 shows as 1,234 and
    // 1234567.891 as 1.234.567,891.
    QTest::newRow("below minimum") << 0 << QStringList{"Artículos por debajo del stock mínimo", "A-01", "B-01", "1,234",
                                                       "1.234.567,891"}
                                   << QStringList{"A-02", "A-03", "A-04"};
    // The count of four covers the visible articles A-01, A-02, A-03 and B-01; the hidden A-04 is
    // left out.
    QTest::newRow("all") << 1 << QStringList{"Listado de artículos", "A-03", "$ 450,00", "Cantidad de artículos: 4",
                                             "1,234", "1.234.567,891"}
                         << QStringList{"A-04"};
    QTest::newRow("public prices") << 2 << QStringList{"Lista de precios al público", "$ 80,00"} << QStringList{"$ 50,00"};
    QTest::newRow("used in orders") << 3 << QStringList{"01/03/2024 - 31/03/2024", "A-02", "Líneas listadas: 4"}
                                    << QStringList{"A-04"};
}

void TestListings::pdfFile()
{
    QFETCH(int, listing);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    ListingFixture fx;
    fx.catalogue();
    TDM_RptArticulos dm;
    m_prompts->answerFile(fx.path(QStringLiteral("listado"))); // typed without extension
    switch (listing) {
    case 0: dm.ListarDebajoMinimo(TDM_RptArticulos::Salida::ArchivoPDF); break;
    case 1: dm.ListarTodos(TDM_RptArticulos::Salida::ArchivoPDF); break;
    case 2: dm.ListarTodosPrecioPublico(TDM_RptArticulos::Salida::ArchivoPDF); break;
    default: dm.ListarUsadosEnOT(QDate(2024, 3, 1), QDate(2024, 3, 31), TDM_RptArticulos::Salida::ArchivoPDF); break;
    }
    // Exactly one save dialog must appear, with a suggested file name and a filter given as
    // pipe-separated description and pattern pairs.
    const auto asked = m_prompts->shown(QStringLiteral("saveFile"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().request.fileName, QStringLiteral("ListadoArticulos20240305143007"));
    QCOMPARE(asked.first().request.filter, QStringLiteral("Archivos PDF|*.pdf|Todos los archivos|*.*"));
    // The answer had no extension, yet the file must appear as listado.pdf, so the listing appends
    // the extension itself.
    const QString pdf = fx.path(QStringLiteral("listado.pdf"));
    QVERIFY(QFile::exists(pdf));
    // The catalogue is small enough for every listing to fit on one page.
    QCOMPARE(pdftools::pages(pdf), 1);
    const QString text = pdftools::text(pdf);
    for (const QString& piece : expected)
        QVERIFY2(text.contains(piece), qPrintable(piece + QStringLiteral(" missing from:\n") + text));
    for (const QString& piece : absent)
        QVERIFY2(!text.contains(piece), qPrintable(piece));
}

void TestListings::pdfCancelled()
{
    ListingFixture fx;
    fx.catalogue();
    TDM_RptArticulos dm;
    m_prompts->answerCancel();
    dm.ListarTodos(TDM_RptArticulos::Salida::ArchivoPDF);
    // Cancelling the save dialog must stop the listing before the report is prepared, and the
    // folder must hold no PDF afterwards.
    QCOMPARE(dm.elReporte.pageCount(), 0); // not even prepared
    QVERIFY(QDir(fx.path(QString())).entryList({QStringLiteral("*.pdf")}).isEmpty());
}

void TestListings::logo_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QSize>("size");
    // The three cases are: the LOGO_IMPRESION key absent, the value "--", and a base64 PNG; only
    // the last gives a non-empty picture.
    QTest::newRow("no key") << false << QString() << QSize();
    QTest::newRow("none") << true << QStringLiteral("--") << QSize();
    QTest::newRow("a picture") << true << samplepictures::pngBase64(30, 10) << QSize(30, 10);
}

void TestListings::logo()
{
    QFETCH(bool, set);
    QFETCH(QString, value);
    QFETCH(QSize, size);
    ListingFixture fx;
    if (set)
        DM_General->configXML.setValue(QStringLiteral("LOGO_IMPRESION"), value);
    TDM_RptArticulos dm;
    dm.ListarTodos(kNada);
    const report::PictureObject* picture = dm.elReporte.findPicture(QStringLiteral("LogoPagina"));
    QVERIFY(picture);
    // An invalid QSize in the data stands for no picture, which the object reports as a 0 by 0
    // size.
    QCOMPARE(picture->picture.size(), size.isValid() ? size : QSize(0, 0));
}

void TestListings::badLogoOrTemplate_data()
{
    QTest::addColumn<QString>("logo");
    QTest::addColumn<QByteArray>("templateText"); // empty: the delivered one
    QTest::addColumn<bool>("removeTemplate");
    QTest::addColumn<QString>("message");
    QTest::newRow("logo is not a picture") << QString::fromLatin1(QByteArray("no es una imagen").toBase64())
                                           << QByteArray() << false << QStringLiteral("no es una imagen en un formato conocido");
    // The PNG header claims 50000 × 50000 = 2.5 billion pixels, far over the limit the row name
    // states, so the error must say the picture is too large.
    QTest::newRow("logo beyond 64 megapixels") << QString::fromLatin1(samplepictures::pngClaiming(50000, 50000).toBase64())
                                               << QByteArray() << false << QStringLiteral("demasiado grande");
    // Here LogoPagina is a text object, so loading a logo into it must fail.
    QTest::newRow("LogoPagina is not a picture")
        << samplepictures::pngBase64(30, 10)
        << QByteArray("<report><band kind=\"ReportTitle\" height=\"9\"><text name=\"LogoPagina\" x=\"0\" y=\"0\" w=\"9\" h=\"9\">x</text></band></report>")
        << false << QStringLiteral("no es una imagen");
    // A missing or damaged template must produce a message that names the file.
    QTest::newRow("template missing") << QStringLiteral("--") << QByteArray() << true << QStringLiteral("art_todos.lrf");
    QTest::newRow("template damaged") << QStringLiteral("--") << QByteArray("<report><band>") << false
                                      << QStringLiteral("art_todos.lrf");
}

void TestListings::badLogoOrTemplate()
{
    QFETCH(QString, logo);
    QFETCH(QByteArray, templateText);
    QFETCH(bool, removeTemplate);
    QFETCH(QString, message);
    ListingFixture fx;
    fx.catalogue();
    DM_General->configXML.setValue(QStringLiteral("LOGO_IMPRESION"), logo);
    const QString file = fx.path(QStringLiteral("art_todos.lrf"));
    // QVERIFY stops the test if the delivered template could not be removed, so a missing-file
    // case never runs with the file still there.
    if (removeTemplate)
        QVERIFY(QFile::remove(file));
    // An empty template column keeps the delivered file; otherwise the file is truncated and
    // overwritten with the given text.
    if (!templateText.isEmpty()) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(templateText);
    }
    TDM_RptArticulos dm;
    // Only Error is caught; any other exception escapes and fails the test.
    try {
        dm.ListarTodos(TDM_RptArticulos::Salida::VistaPreliminar);
        QFAIL("the listing went on");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
}

void TestListings::threePagesOnThePrinter()
{
    // The test needs a default printer; with the print-to-PDF setup, each job lands as a PDF in
    // TALLER_CUPS_PDF_DIR.
    if (report::Report::defaultPrinterName().isEmpty())
        QSKIP("No printer is configured on this machine (tests/report/start-cups.sh sets one up)");
    const QString outDir = qEnvironmentVariable("TALLER_CUPS_PDF_DIR", QStringLiteral("/var/spool/cups-pdf/taller"));
    // Files already present are remembered so that only a file from this run is examined.
    const QStringList before = QDir(outDir).entryList({QStringLiteral("*.pdf")}, QDir::Files);

    ListingFixture fx;
    QString sql = QStringLiteral("INSERT INTO Articulos (codigo, descripcion, stockActual, stockMinimo, costo, bvisible, preciopublico) VALUES ");
    // Adds 100 articles coded P-001 to P-100; only the first value group has no leading comma. The
    // test expects them to fill exactly three pages.
    for (int i = 1; i <= 100; ++i)
        sql += QStringLiteral("%1('P-%2', 'Artículo %2', 1, 2, 10, 1, 15)").arg(i > 1 ? "," : "").arg(i, 3, 10, QLatin1Char('0'));
    fx.exec(sql);
    TDM_RptArticulos dm;
    dm.ListarTodos(TDM_RptArticulos::Salida::Impresora);
    QCOMPARE(dm.elReporte.pageCount(), 3);

    QString printed;
    // Polls for up to 60 s, newest file first by QDir::Time, until a new file whose name starts
    // with Listado has three pages. Each attempt judges only the first such file and retries if it
    // falls short.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const QString& name : QDir(outDir).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time)) {
                // Other tests' jobs land here meanwhile: only this listing's title counts.
                if (before.contains(name) || !name.startsWith(QLatin1String("Listado")))
                    continue;
                printed = QDir(outDir).filePath(name);
                return pdftools::pages(printed) == 3;
            }
            return false;
        }(),
        60000);
    // Removes the printed file so later runs and other tests do not pick it up.
    QFile::remove(printed);
}

void TestListings::windowChoices()
{
    ListingFixture fx;
    TfrmSeleccionListadoArticulos w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Listados de Artículos"));
    QCOMPARE(w.tipoListado(), 0);
    QCOMPARE(w.salida(), ReportModule::Salida::VistaPreliminar);
    // 2024 is a leap year, so thirty days before 5 March is 4 February.
    QCOMPARE(w.findChild<DateEdit*>(QStringLiteral("edFechaIni"))->date(), QDate(2024, 2, 4)); // thirty days back
    QCOMPARE(w.findChild<DateEdit*>(QStringLiteral("edFechaFin"))->date(), QDate(2024, 3, 5));
    auto* pages = w.findChild<QStackedWidget*>(QStringLiteral("PC_Parametros"));
    // Only listing 3 shows the period page tsPeriodo; the other listings show the empty page
    // tsVacio.
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tsVacio"));
    w.findChild<RadioGroup*>(QStringLiteral("rgTipoListado"))->button(3)->click();
    QCOMPARE(w.tipoListado(), 3);
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tsPeriodo"));
    w.findChild<RadioGroup*>(QStringLiteral("rgTipoListado"))->button(1)->click();
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tsVacio"));
    w.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    // result() returns an int, hence the cast of QDialog::Accepted for the comparison.
    QCOMPARE(w.result(), int(QDialog::Accepted));
}

void TestListings::windowProducesListingsInARow()
{
    ListingFixture fx;
    fx.catalogue();
    TfrmSeleccionListadoArticulos w;
    w.show();
    auto* imprimir = w.findChild<QPushButton*>(QStringLiteral("BtnImprimir"));

    // First a preview, closed from its own window.
    bool previewed = false;
    // The handler is registered before the click so it runs when the preview appears during that
    // click; the preview must find B-01 and is then closed from its own button.
    driver::whenShown<report::PreviewWindow>([&](report::PreviewWindow& preview) {
        QVERIFY(preview.findNext(QStringLiteral("B-01")));
        previewed = true;
        driver::click(preview, "btnClose");
    });
    imprimir->click();
    QVERIFY(previewed);

    // Then the period listing to a file, twice.
    w.findChild<RadioGroup*>(QStringLiteral("rgTipoListado"))->button(3)->click();
    // Output button 2 is the PDF-file choice, which is why a file answer is queued before each
    // click that follows.
    w.findChild<RadioGroup*>(QStringLiteral("rgSalida"))->button(2)->click();
    w.findChild<DateEdit*>(QStringLiteral("edFechaIni"))->setDate(QDate(2024, 3, 1));
    w.findChild<DateEdit*>(QStringLiteral("edFechaFin"))->setDate(QDate(2024, 3, 31));
    // One answer is queued right before each click, so each of the two listings gets its own file.
    m_prompts->answerFile(fx.path(QStringLiteral("uno.pdf")));
    imprimir->click();
    m_prompts->answerFile(fx.path(QStringLiteral("dos.pdf")));
    imprimir->click();
    // Neither run may show an error; the first file must carry the period and the second an
    // article code.
    QVERIFY(m_prompts->errors().isEmpty());
    QVERIFY(pdftools::text(fx.path(QStringLiteral("uno.pdf"))).contains(QStringLiteral("01/03/2024 - 31/03/2024")));
    QVERIFY(pdftools::text(fx.path(QStringLiteral("dos.pdf"))).contains(QStringLiteral("A-02")));
    QVERIFY(w.isVisible());
    // The window stays open after producing listings, and no data module made by a click is left
    // as its child.
    QVERIFY(w.findChildren<TDM_RptArticulos*>().isEmpty()); // each data module freed
}

void TestListings::windowShowsErrorsAndStaysOpen()
{
    ListingFixture fx;
    // Removing art_minimo.lrf makes the default listing 0 fail when Print is clicked.
    QVERIFY(QFile::remove(fx.path(QStringLiteral("art_minimo.lrf"))));
    TfrmSeleccionListadoArticulos w;
    w.show();
    w.findChild<QPushButton*>(QStringLiteral("BtnImprimir"))->click();
    // Exactly one error is shown and it names the missing file; the window stays open and no data
    // module remains.
    QCOMPARE(m_prompts->errors().size(), 1);
    QVERIFY(m_prompts->errors().first().contains(QStringLiteral("art_minimo.lrf")));
    QVERIFY(w.isVisible());
    QVERIFY(w.findChildren<TDM_RptArticulos*>().isEmpty());
}

QTEST_MAIN(TestListings)
#include "test_listings.moc"
