// Work-order printing: the print record, the lines, the logo and the five sheets.
#include "dmfixture.h"
#include "dmrptordenesdetrabajo.h"
#include "pdftools.h"
#include "previewwindow.h"
#include "samplepictures.h"
#include "scriptedprompts.h"
#include "settingskeys.h"
#include "windowdriver.h"

#include <QDir>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>
#include <span>

namespace {

constexpr auto kNada = ReportModule::Salida::SinEmitir; // no output: the tables are left filled

// Order 1 (number 501): a full order of customer 1 with vehicle 1 (Ford
// Fiesta), three lines of which one is deleted; order 2 (502): no vehicle, no
// customer, no flag set, no exit date.
void seedOrders(DmFixture& fx)
{
    // Order 1 has three lines; the third has bVisible 0, so sheets that load visible lines see
    // two, totalling 10000 + 1234567.89 = 1244567.89. Order 2 uses 0 for its vehicle and customer
    // references and NULL for its texts and exit date.
    fx.exec("INSERT INTO Clientes (idCliente, nombre, bvisible) VALUES (1, 'Transportes Gómez S.A.', 1);"
            "INSERT INTO Vehiculos (idVehiculo, refModelo, patente, modelo, refPropietario, bvisible) VALUES"
            " (1, 1, 'AB123CD', 2018, 1, 1);"
            "INSERT INTO OrdenesDeTrabajo (idOrdenDeTrabajo, nroOrden, refVehiculo, refCliente, ingFecha, ingHora,"
            " ingKm, ingAndando, ingGrua, entregaDocumentacion, entregaLlaves, entregaCasco, entregaOtro,"
            " solicitudServicio, detallesTrabajo, InformeTecnico, egresoFecha, bVisible) VALUES"
            " (1, 501, 1, 1, '2024-03-04', '09:15:00', 123456, 1, 0, 1, 1, 1, 'Rueda de auxilio',"
            "  'Ruido en el tren delantero', 'Nota interna del taller', 'Se cambiaron las bujías', '2024-03-05', 1),"
            " (2, 502, 0, 0, '2024-03-05', '10:00:00', 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, 1);"
            "INSERT INTO OrdenesDeTrabajoMontos (refOT, codigo, descripcion, cantidad, precioPublico, precioCosto,"
            " precioTotal, precioCostoTotal, bVisible) VALUES"
            " (1, 'B-01', 'Bujía de encendido', 4, 2500, 1500, 10000, 6000, 1),"
            " (1, 'MO', 'Mano de obra', 1, 1234567.89, 0, 1234567.89, 0, 1),"
            " (1, 'X', 'Línea borrada', 1, 99, 0, 99, 0, 0)");
}

using Print = void (TDM_rptOrdenesDeTrabajo::*)(int, ReportModule::Salida);

} // namespace

// Each test gets a new fixture: init builds and seeds it, copies the ot_*.lrf templates and
// installs the prompts; cleanup destroys it.
class TestRptOrdenes : public QObject {
    Q_OBJECT
    std::unique_ptr<DmFixture> fx;
    ScriptedPrompts* prompts = nullptr;

private slots:
    void init()
    {
        fx = std::make_unique<DmFixture>();
        seedOrders(*fx);
        fx->copyTemplates(QStringLiteral("ot_*.lrf"));
        prompts = &ScriptedPrompts::install();
    }
    // Resetting the pointer destroys the fixture after each test, so the next init starts from the
    // two seeded orders again.
    void cleanup() { fx.reset(); }

    void printRecordOfAFullOrder()
    {
        // LlenarDatosOT fills tbOT with a single record for the given order id.
        TDM_rptOrdenesDeTrabajo dm;
        dm.LlenarDatosOT(1);
        MemTable& r = dm.tbOT;
        QCOMPARE(r.recordCount(), 1);
        QCOMPARE(r.field("Nro").asInteger(), 501);
        QCOMPARE(r.field("VehiculoMarca").asString(), QStringLiteral("Ford"));
        QCOMPARE(r.field("VehiculoModelo").asString(), QStringLiteral("Fiesta"));
        QCOMPARE(r.field("VehiculoPatente").asString(), QStringLiteral("AB123CD"));
        QCOMPARE(r.field("VehiculoAnio").asInteger(), 2018);
        QCOMPARE(r.field("VehiculoKm").asFloat(), 123456.0);
        QCOMPARE(r.field("PropietarioNombre").asString(), QStringLiteral("Transportes Gómez S.A."));
        QCOMPARE(r.field("IngresoFecha").asDate(), QDate(2024, 3, 4));
        QCOMPARE(r.field("IngresoHora").asTime(), QTime(9, 15));
        // Flags print as SI for 1 and NO for 0.
        QCOMPARE(r.field("IngresoAndando").asString(), QStringLiteral("SI"));
        QCOMPARE(r.field("IngresoGrua").asString(), QStringLiteral("NO"));
        // Each flag equal to 1 adds its word with one space before and two after, in the order
        // casco, documentación, llaves.
        QCOMPARE(r.field("Entrega").asString(), QStringLiteral(" CASCO   DOCUMENTACIÓN   LLAVES  "));
        QCOMPARE(r.field("EntregaOtras").asString(), QStringLiteral("Rueda de auxilio"));
        QCOMPARE(r.field("SolicitudServicio").asString(), QStringLiteral("Ruido en el tren delantero"));
        QCOMPARE(r.field("DetallesTrabajo").asString(), QStringLiteral("Nota interna del taller"));
        QCOMPARE(r.field("EgresoFecha").asDate(), QDate(2024, 3, 5));
        QCOMPARE(r.field("InformeTecnico").asString(), QStringLiteral("Se cambiaron las bujías"));
    }

    void handedOverText_data()
    {
        // Each row is a comma-separated triple placed into the UPDATE's row-value SET.
        QTest::addColumn<QString>("flags"); // casco, documentación, llaves as SQL values
        QTest::addColumn<QString>("entrega");
        QTest::newRow("none") << "0, 0, 0" << "";
        QTest::newRow("keys only") << "0, 0, 1" << " LLAVES  ";
        QTest::newRow("empty values are not set") << "NULL, NULL, NULL" << "";
        // The 2 for casco adds nothing; only a value of exactly 1 adds the word.
        QTest::newRow("only 1 counts") << "2, 1, 0" << " DOCUMENTACIÓN  ";
    }
    void handedOverText()
    {
        QFETCH(QString, flags);
        QFETCH(QString, entrega);
        fx->exec(QStringLiteral("UPDATE OrdenesDeTrabajo SET (entregaCasco, entregaDocumentacion, entregaLlaves) = (%1)"
                                " WHERE idOrdenDeTrabajo = 1")
                     .arg(flags));
        TDM_rptOrdenesDeTrabajo dm;
        dm.LlenarDatosOT(1);
        QCOMPARE(dm.tbOT.field("Entrega").asString(), entrega);
    }

    void anOrderWithoutVehicleOrCustomer()
    {
        TDM_rptOrdenesDeTrabajo dm;
        // Order 2 references no vehicle and no customer.
        dm.LlenarDatosOT(2);
        MemTable& r = dm.tbOT;
        QCOMPARE(r.field("VehiculoMarca").asString(), QString());
        QCOMPARE(r.field("VehiculoModelo").asString(), QString());
        QCOMPARE(r.field("VehiculoPatente").asString(), QString());
        // The missing year comes back as 0 in the record; anOrderWithoutVehiclePrintsNoYear checks
        // that the sheets still print no year.
        QCOMPARE(r.field("VehiculoAnio").asInteger(), 0);
        QCOMPARE(r.field("PropietarioNombre").asString(), QString());
        QCOMPARE(r.field("IngresoAndando").asString(), QStringLiteral("NO"));
        QVERIFY(r.field("EgresoFecha").isNull()); // an open order has no exit date, not a zero date
    }

    void onlyTheSheetsWithLinesLoadTheVisibleLines_data()
    {
        // Print is a pointer to member, so each row names the sheet method to call.
        QTest::addColumn<Print>("print");
        QTest::addColumn<int>("lines");
        QTest::newRow("Ingreso") << &TDM_rptOrdenesDeTrabajo::ImprimirIngreso << 0;
        QTest::newRow("Notas de uso interno") << &TDM_rptOrdenesDeTrabajo::ImprimirUsoInterno << 0;
        // Two, not three: the line with bVisible 0 is skipped.
        QTest::newRow("Solo montos") << &TDM_rptOrdenesDeTrabajo::ImprimirSoloMontos << 2;
        QTest::newRow("Egreso sin montos") << &TDM_rptOrdenesDeTrabajo::ImprimirEgresoSinMontos << 0;
        QTest::newRow("Egreso con montos") << &TDM_rptOrdenesDeTrabajo::ImprimirEgreso << 2;
    }
    void onlyTheSheetsWithLinesLoadTheVisibleLines()
    {
        QFETCH(Print, print);
        QFETCH(int, lines);
        TDM_rptOrdenesDeTrabajo dm;
        (dm.*print)(1, kNada);
        // kNada emits nothing, so the page count stays 0 while tbOTMontos shows what the sheet
        // loaded.
        QCOMPARE(dm.tbOTMontos.recordCount(), lines);
        QCOMPARE(dm.elReporte.pageCount(), 0); // nothing emitted
    }

    void everySheetToPdf_data()
    {
        QTest::addColumn<Print>("print");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");
        // Every sheet shows the order number, the customer and the vehicle.
        const QStringList common{"501", "Transportes Gómez S.A.", "Ford", "Fiesta", "AB123CD"};
        QTest::newRow("Ingreso") << &TDM_rptOrdenesDeTrabajo::ImprimirIngreso
                                 << (common + QStringList{"Ruido en el tren delantero", "04/03/2024"})
                                 << QStringList{"Bujía de encendido"};
        QTest::newRow("Notas de uso interno") << &TDM_rptOrdenesDeTrabajo::ImprimirUsoInterno
                                              << (common + QStringList{"Nota interna del taller"})
                                              << QStringList{"Bujía de encendido"};
        // 1.244.567,89 is 10.000,00 + 1.234.567,89, the two visible lines; the deleted line's 99
        // must not appear.
        QTest::newRow("Solo montos") << &TDM_rptOrdenesDeTrabajo::ImprimirSoloMontos
                                     << (common + QStringList{"Bujía de encendido", "1.234.567,89", "1.244.567,89"})
                                     << QStringList{"Línea borrada"};
        QTest::newRow("Egreso sin montos") << &TDM_rptOrdenesDeTrabajo::ImprimirEgresoSinMontos
                                           << (common + QStringList{"Se cambiaron las bujías"})
                                           << QStringList{"Bujía de encendido"};
        QTest::newRow("Egreso con montos")
            << &TDM_rptOrdenesDeTrabajo::ImprimirEgreso
            << (common + QStringList{"Ruido en el tren delantero", "Se cambiaron las bujías", "Bujía de encendido",
                                     "1.244.567,89"})
            << QStringList{"Línea borrada"};
    }
    void everySheetToPdf()
    {
        QFETCH(Print, print);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        // The logo is stored in the settings as a base64 PNG before printing, so every sheet's PDF
        // must hold at least one image.
        Settings::write(DM_General->configXML, Settings::LOGO_IMPRESION,
                        samplepictures::pngBase64(40, 20, Qt::darkBlue));
        const QString pdf = QDir::current().filePath(QStringLiteral("hoja.pdf"));
        // The queued answer gives the save dialog's path; the PDF is written to the current
        // directory.
        prompts->answerFile(pdf);
        TDM_rptOrdenesDeTrabajo dm;
        (dm.*print)(1, ReportModule::Salida::ArchivoPDF);

        const auto asked = prompts->shown(QStringLiteral("saveFile"));
        QCOMPARE(asked.size(), 1);
        // The suggested file name is the same for all five sheets.
        QCOMPARE(asked.first().request.fileName, QStringLiteral("IngresoOT20240305143007")); // whatever the sheet
        QCOMPARE(asked.first().request.filter, QStringLiteral("Archivos PDF|*.pdf|Todos los archivos|*.*"));
        const QString text = pdftools::text(pdf);
        for (const QString& piece : expected)
            QVERIFY2(text.contains(piece), qPrintable(piece + QStringLiteral(" missing from:\n") + text));
        for (const QString& piece : absent)
            QVERIFY2(!text.contains(piece), qPrintable(piece));
        QVERIFY2(pdftools::images(pdf) >= 1, "the logo is missing");
    }

    // Quantities and the mileage print as their fields show them, so that a
    // line multiplies out on the customer's sheet: 4,1235 x $ 2.100,00 is
    // $ 8.659,35, never "4,12". The pattern is looked for in the PDF's text.
    void numbersPrintAsTheFieldShowsThem_data()
    {
        QTest::addColumn<Print>("print");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<double>("km");
        QTest::addColumn<QString>("pattern");
        struct Sheet {
            const char* name;
            Print print;
            bool lines;
        };
        const Sheet sheets[] = {{"Ingreso", &TDM_rptOrdenesDeTrabajo::ImprimirIngreso, false},
            {"Notas de uso interno", &TDM_rptOrdenesDeTrabajo::ImprimirUsoInterno, false},
            {"Solo montos", &TDM_rptOrdenesDeTrabajo::ImprimirSoloMontos, true},
            {"Egreso sin montos", &TDM_rptOrdenesDeTrabajo::ImprimirEgresoSinMontos, false},
            {"Egreso con montos", &TDM_rptOrdenesDeTrabajo::ImprimirEgreso, true}};
        struct Line {
            double cantidad;
            const char* shown;
            const char* total;
        };
        // Each total is cantidad x 2100 rounded to two decimals, for example 1.5 gives 3.150,00
        // and 1234.5678 gives 2.592.592,38.
        const Line lines[] = {{1, "1", "2.100,00"}, {1.5, "1,5", "3.150,00"}, {0.125, "0,125", "262,50"},
            {4.1235, "4,1235", "8.659,35"}, {1234.5678, "1.234,5678", "2.592.592,38"},
            // Stored with more decimals than the field shows (by hand, in the database): as the grid shows it.
            {1.0 / 3, "0,3333", "700,00"}};
        for (const Sheet& sheet : sheets) {
            // The line's quantity, unit price and amount side by side.
            for (const Line& line : sheet.lines ? lines : std::span<const Line>())
                QTest::addRow("%s, %s", sheet.name, line.shown)
                    << sheet.print << line.cantidad << 0.0
                    << QStringLiteral("\\s%1\\s+\\$ 2\\.100,00\\s+\\$ %2\\s")
                           .arg(QRegularExpression::escape(QLatin1String(line.shown)),
                               QRegularExpression::escape(QLatin1String(line.total)));
            // The quantity 4.0 plays no part in this row's pattern, which checks only the mileage.
            QTest::addRow("%s, km 12.000,5", sheet.name) << sheet.print << 4.0 << 12000.5 << "\\s12\\.000,5 km";
        }
    }
    void numbersPrintAsTheFieldShowsThem()
    {
        QFETCH(Print, print);
        QFETCH(double, cantidad);
        QFETCH(double, km);
        QFETCH(QString, pattern);
        // %1 appears twice, so the quantity and the amount computed by SQL use the same value.
        fx->exec(QStringLiteral("UPDATE OrdenesDeTrabajoMontos SET cantidad = %1, precioPublico = 2100,"
                                " precioTotal = %1 * 2100 WHERE codigo = 'B-01';"
                                "UPDATE OrdenesDeTrabajo SET ingKm = %2 WHERE idOrdenDeTrabajo = 1")
                     .arg(cantidad, 0, 'g', 17)
                     .arg(km, 0, 'g', 17));
        const QString pdf = QDir::current().filePath(QStringLiteral("hoja.pdf"));
        prompts->answerFile(pdf);
        TDM_rptOrdenesDeTrabajo dm;
        (dm.*print)(1, ReportModule::Salida::ArchivoPDF);
        const QString text = pdftools::text(pdf);
        QVERIFY2(text.contains(QRegularExpression(pattern)), qPrintable(pattern + QStringLiteral(" not in:\n") + text));
    }

    // An order without vehicle leaves the year empty on every sheet: no "Año 0".
    void anOrderWithoutVehiclePrintsNoYear_data() { onlyTheSheetsWithLinesLoadTheVisibleLines_data(); }
    void anOrderWithoutVehiclePrintsNoYear()
    {
        QFETCH(Print, print);
        const QString pdf = QDir::current().filePath(QStringLiteral("hoja.pdf"));
        prompts->answerFile(pdf);
        TDM_rptOrdenesDeTrabajo dm;
        (dm.*print)(2, ReportModule::Salida::ArchivoPDF);
        const QString text = pdftools::text(pdf);
        QVERIFY2(text.contains(QStringLiteral("502")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Año")), qPrintable(text));
        // \s+ allows any spacing the extracted text puts between the label and a 0 value.
        QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("Año\\s+0\\b"))), qPrintable(text));
    }

    void aCancelledPdfDialogPreparesAndWritesNothing()
    {
        // The cancel is queued before printing, for the save dialog the sheet opens.
        prompts->answerCancel();
        TDM_rptOrdenesDeTrabajo dm;
        dm.ImprimirEgreso(1, ReportModule::Salida::ArchivoPDF);
        // Cancelling the file dialog leaves the report unprepared and no PDF in the current
        // directory.
        QCOMPARE(dm.elReporte.pageCount(), 0);
        QVERIFY(QDir::current().entryList({QStringLiteral("*.pdf")}).isEmpty());
    }

    void previewShowsTheOrder()
    {
        bool seen = false;
        // seen is true only if the preview finds the vehicle's patente on the sheet.
        driver::whenShown<report::PreviewWindow>([&seen](report::PreviewWindow& preview) {
            seen = preview.findNext(QStringLiteral("AB123CD"));
            driver::click(preview, "btnClose");
        });
        TDM_rptOrdenesDeTrabajo dm;
        dm.ImprimirIngreso(1, ReportModule::Salida::VistaPreliminar);
        QVERIFY(seen);
    }

    void oneSheetThroughThePrintQueue()
    {
        if (report::Report::defaultPrinterName().isEmpty())
            QSKIP("No printer is configured on this machine (tests/report/start-cups.sh sets one up)");
        // TALLER_CUPS_PDF_DIR overrides the directory the print queue writes its PDFs to.
        const QString outDir =
            qEnvironmentVariable("TALLER_CUPS_PDF_DIR", QStringLiteral("/var/spool/cups-pdf/taller"));
        // The queue names its files after the job's title, so an older sheet may
        // carry the same name: the new one is told by its time. Other tests print
        // other sheets of orders meanwhile: only this sheet's title counts.
        const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
        TDM_rptOrdenesDeTrabajo dm;
        dm.ImprimirEgreso(1, ReportModule::Salida::Impresora);
        // The egreso sheet of order 1 fits on one page, the page count the queue's file is matched
        // on.
        QCOMPARE(dm.elReporte.pageCount(), 1);
        // The queue's PDF keeps the page but not the text (its fonts lose their
        // character map), so the sheet is recognised by its page count. The check
        // has no side effect: QTRY evaluates it again after it first holds.
        QString printed;
        // The lambda is called at once and its bool is what QTRY polls for up to 60000 ms; start
        // lies one second back so a file stamped in the same second still counts.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QString& name : QDir(outDir).entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
                    const QString path = QDir(outDir).filePath(name);
                    // The name prefix, a modification time since start and a single page together
                    // pick out this run's sheet.
                    if (name.startsWith(QStringLiteral("Orden_de_trabajo_-_Egreso")) && QFileInfo(path).lastModified() >= start
                        && pdftools::pages(path) == 1) {
                        printed = path;
                        return true;
                    }
                }
                return false;
            }(),
            60000);
        // The matched file is removed so that later runs cannot mistake it for theirs.
        QFile::remove(printed);
    }
};

QTEST_MAIN(TestRptOrdenes)
#include "test_rptordenes.moc"
