// The work-order editor, driven through its controls: customer and vehicle,
// intake, amount lines, printing, and the pictures of its "Imagenes" page.
#include "currencyedit.h"
#include "dateedit.h"
#include "dbgrid.h"
#include "dbimage.h"
#include "dmfixture.h"
#include "elegirmodelo.h"
#include "numbertext.h"
#include "frm_buscarCliente.h"
#include "frm_clienteae.h"
#include "frm_ordentrabajoae.h"
#include "frm_otmontos_am.h"
#include "frm_vehiculoscliente.h"
#include "pdftools.h"
#include "radiogroup.h"
#include "report.h"
#include "samplepictures.h"
#include "scriptedprompts.h"
#include "settingskeys.h"
#include "windowdriver.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSemaphore>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <optional>
#include <thread>

using namespace samplepictures;

namespace {

// Customers 1 (one vehicle: Ford Fiesta AB123CD), 2 (two vehicles), 3 (none)
// and 4 (one vehicle: Renault Clio AE111AA); article 1 with 20 in stock.
// Order 10 (number 501, customer 1 with its vehicle) is full: two live lines
// and a deleted one; order 11 (502, customer 1, no vehicle) has no lines;
// order 12 (503) is customer 2's, with vehicle 2; order 13 (400) has neither
// customer nor vehicle.
void seed(DmFixture& fx)
{
    // Each row is inserted with an explicit key, so tests find the orders they add with
    // "idOrdenDeTrabajo > 13". The highest order number seeded is 503, and a new order is expected
    // to show 504. Order 10's totals follow from its live lines: costs are 4 × 1500 = 6000, and
    // the amount to collect is 4 × 2500 + 30000 = 40000. The line with key 102 has bVisible 0, so
    // its 99 must never appear in a total or on a sheet.
    fx.exec("INSERT INTO Clientes (idCliente, nombre, cuit, documento, bvisible) VALUES"
            " (1, 'Transportes Gómez S.A.', '30-71234567-1', '20111222', 1),"
            " (2, 'Ana Martínez', '27-23456789-4', '23456789', 1),"
            " (3, 'Carlos Pérez', NULL, '30111222', 1),"
            " (4, 'Lucía Fernández', NULL, '31222333', 1);"
            "INSERT INTO Vehiculos (idVehiculo, refModelo, patente, modelo, refPropietario, bvisible) VALUES"
            " (1, 1, 'AB123CD', 2018, 1, 1), (2, 10, 'AC456EF', 2020, 2, 1), (3, 14, 'AD789GH', 2015, 2, 1),"
            " (4, 7, 'AE111AA', 2012, 4, 1);"
            "INSERT INTO Articulos (idArticulo, codigo, descripcion, stockActual, stockMinimo, costo, preciopublico,"
            " bvisible) VALUES (1, 'B-01', 'Bujía de encendido', 20, 0, 1500, 2500, 1);"
            "INSERT INTO OrdenesDeTrabajo (idOrdenDeTrabajo, nroOrden, refVehiculo, refCliente, ingFecha, ingHora,"
            " ingKm, ingAndando, ingGrua, entregaDocumentacion, entregaLlaves, entregaCasco, entregaOtro,"
            " solicitudServicio, detallesTrabajo, InformeTecnico, egresoFecha, bVisible) VALUES"
            " (10, 501, 1, 1, '2024-03-04', '09:15:00', 123456, 1, 0, 1, 1, 1, 'Rueda de auxilio',"
            "  'Ruido en el tren delantero', 'Nota interna del taller', 'Se cambiaron las bujías', '2024-03-05', 1),"
            " (11, 502, 0, 1, '2024-03-05', '10:00:00', 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, 1),"
            " (12, 503, 2, 2, '2024-03-05', '11:00:00', 45000, 0, 1, 0, 0, 0, NULL, 'Cambio de aceite',"
            "  'Nota de Ana', NULL, NULL, 1),"
            " (13, 400, 0, 0, '2023-01-02', '08:00:00', 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, 1);"
            "INSERT INTO OrdenesDeTrabajoMontos (idOTMonto, refOT, codigo, descripcion, cantidad, precioPublico,"
            " precioCosto, precioTotal, precioCostoTotal, bVisible, refArticulo) VALUES"
            " (100, 10, 'B-01', 'Bujía de encendido', 4, 2500, 1500, 10000, 6000, 1, 1),"
            " (101, 10, 'MO', 'Mano de obra', 1, 30000, 0, 30000, 0, 1, NULL),"
            " (102, 10, 'X', 'Línea borrada', 1, 99, 0, 99, 0, 0, NULL)");
}

using driver::at;

using driver::text;

// What another workstation does while order 10 is open (see picturesAndLinesMeetWhatChangedElsewhere).
enum class Otra { Nada, BorraLaImagen, OcupaSuClave, BorraLaOrden, Bloquea };

// An error whose words the database engine chooses.
const QString kCualquiera = QStringLiteral("(cualquiera)");

// A file of that name in the test's folder; its absolute path.
QString fileWith(const QString& name, const QByteArray& bytes)
{
    // The name is relative, so the file lands in the current folder, where the tests also look for
    // exported and printed files. A short write counts as a failure just like a failed open, and
    // QTest::qFail records it against the running test.
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        QTest::qFail(qPrintable(QStringLiteral("cannot write ") + name), __FILE__, __LINE__);
    // The scripted file dialogs are answered with this absolute path, so the answer does not
    // depend on which folder is current when it is used.
    return QFileInfo(file).absoluteFilePath();
}

// A small JPEG filled with that colour, as hex for an SQL blob literal.
QString jpegHex(QColor color)
{
    // Hex lets the bytes go into an X'...' literal. QByteArray::toHex writes lowercase but
    // SQLite's hex() returns uppercase, so comparisons with stored blobs upper-case this text
    // first.
    return QString::fromLatin1(encoded(filled(64, 48, color), "JPEG", 85).toHex());
}

// The colour at the middle of the picture shown; invalid when none is.
QColor colourShown(DBImage* picture)
{
    // Only the centre pixel is sampled. Callers judge it with greenish or bluish, because JPEG
    // coding shifts colours a little. An invalid QColor marks an empty picture, and the
    // locked-picture test relies on that.
    const QImage shown = picture->picture();
    return shown.isNull() ? QColor() : shown.pixelColor(shown.rect().center());
}

bool greenish(QColor c)
{
    // The test uses thresholds rather than equality, because a filled green picture comes back
    // from JPEG near (0, 255, 0) but seldom exactly. A value above 200 in its own channel and
    // below 60 in the other two is accepted.
    return c.green() > 200 && c.red() < 60 && c.blue() < 60;
}

bool bluish(QColor c)
{
    return c.blue() > 200 && c.red() < 60 && c.green() < 60;
}

void showPage(QWidget& w, const char* page)
{
    // The page is chosen on the tab widget directly, not by clicking its tab. Both the tab widget
    // and the page are looked up by object name, so a renamed page fails at this lookup.
    at<QTabWidget>(w, "PC_Estadios")->setCurrentWidget(at(w, page));
}

// In the customer search that opens next: the customer of that name, with OK.
void pickCustomer(const QString& name)
{
    // The handler is registered before the click that opens the search, so every caller calls this
    // first and clicks btnClienteAM afterwards. The name given is a fragment that the search box
    // is typed with, and the row found is accepted with OK.
    driver::whenShown<TfrmBuscarCliente>([name](TfrmBuscarCliente& search) {
        driver::type(at<QLineEdit>(search, "edBuscar"), name);
        driver::pressEnter(at(search, "edBuscar"));
        driver::click(search, "btnOK");
    });
}

// Counts the vehicle pickers shown while it lives.
class PickerWatch : public QObject {
public:
    // The filter is installed on the application, so it sees the Show event of every window.
    // Destroying a QObject drops it from the filter list, so the count covers only the scope of
    // the stack object.
    PickerWatch() { qApp->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A picker shown twice counts twice, so a test that expects 1 also catches a picker opened
        // again.
        if (event->type() == QEvent::Show && qobject_cast<TfrmVehiculosCliente*>(watched))
            ++shown;
        // Returning false lets the Show event reach the picker as usual.
        return false;
    }
};

// In the vehicle picker that opens next: OK on the vehicle with that key (0: on
// the list as it is), or Cancel for -1. The plates it listed land in `plates`.
void inPicker(int idVehiculo, QStringList* plates = nullptr)
{
    // The plates are read before any row is clicked, so they are the list as the picker first
    // shows it. With 0 no row is clicked, and OK accepts whatever row is current. With -1 Cancel
    // is pressed and nothing is chosen.
    driver::whenShown<TfrmVehiculosCliente>([idVehiculo, plates](TfrmVehiculosCliente& picker) {
        auto* grid = at<DBGrid>(picker, "RxDBGrid1");
        if (plates)
            *plates = driver::columnShown(grid, 0);
        if (idVehiculo > 0)
            driver::clickRowWith(grid, QStringLiteral("idVehiculo"), idVehiculo);
        driver::click(picker, idVehiculo < 0 ? "btnCancelar" : "btnOK");
    });
}

} // namespace

// This registration lets Otra be a QTest data column, through addColumn<Otra> and QFETCH in
// picturesAndLinesMeetWhatChangedElsewhere.
Q_DECLARE_METATYPE(Otra)

class TestOrdenTrabajo : public QObject {
    Q_OBJECT
    std::unique_ptr<DmFixture> fx;
    // init sets this again for every test function, so scripted answers and recorded prompts never
    // carry over from one test to the next.
    ScriptedPrompts* prompts = nullptr;

    using Act = std::function<void(TfrmOrdenDeTrabajoAE&)>;
    // Opens the editor on the order and acts in it; act must close it.
    bool edit(int idOT, const Act& act)
    {
        // The act is armed before Editar runs, so it is ready when the editor shows; an id of -1
        // opens a new order. The tests expect true back when the act ended with an OK that stored.
        // They expect false when it ended with Cancel, even if lines or pictures were stored on
        // the way.
        driver::whenShown<TfrmOrdenDeTrabajoAE>(act);
        return TfrmOrdenDeTrabajoAE::Editar(nullptr, idOT);
    }
    QString order(int id, const QString& columns) const
    {
        // The id and the column list are spliced into the SQL text. Only the first row comes back,
        // with its columns joined by '|', as the expectations ("value|value") show. An order that
        // does not exist yields an empty string.
        return fx->rows(QStringLiteral("SELECT %1 FROM OrdenesDeTrabajo WHERE idOrdenDeTrabajo = %2").arg(columns).arg(id))
            .value(0);
    }
    // The PDF goes into the current folder, next to the files that the picture tests write.
    QString pdfPath() const { return QDir::current().filePath(QStringLiteral("hoja.pdf")); }

private slots:
    void init()
    {
        // The order matters: the fixture comes first, then the prompts, then the seed rows, then
        // the report templates that the printing tests need. Each test function starts from the
        // same four customers and four orders.
        fx = std::make_unique<DmFixture>();
        prompts = &ScriptedPrompts::install();
        seed(*fx);
        fx->copyTemplates(QStringLiteral("ot_*.lrf"));
    }
    // Dropping the fixture after each test function lets the next init build a fresh one from
    // scratch.
    void cleanup() { fx.reset(); }

    // ---- customer and vehicle ------------------------------------------------------

    void aNewOrderOpensEmptyOnTheIntake()
    {
        // The expected date, time and number are fixed values, not the machine's clock. The number
        // 504 is one above the highest seeded number, 503.
        QVERIFY(!edit(-1, [](TfrmOrdenDeTrabajoAE& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Orden de Trabajo"));
            QCOMPARE(at<QTabWidget>(w, "PC_Estadios")->currentWidget(), at(w, "tabIngreso"));
            QCOMPARE(text(w, "nroOrden"), QStringLiteral("504"));
            QCOMPARE(text(w, "ingFecha"), QStringLiteral("05/03/2024"));
            QCOMPARE(text(w, "ingHora"), QStringLiteral("14:30"));
            for (const char* empty : {"nombre", "cuit", "documento", "patente", "anio", "Marca", "modelo"})
                QVERIFY2(text(w, empty).isEmpty(), empty);
            QCOMPARE(text(w, "edTotalCostos"), QStringLiteral("0,00"));
            QCOMPARE(text(w, "edTotalACobrar"), QStringLiteral("0,00"));
            QCOMPARE(at<DBGrid>(w, "grdMontos")->visibleRowCount(), 0);
            QCOMPARE(at(w, "btnClienteAlta")->property("hint").toString(),
                     QStringLiteral("Agrega un nuevo cliente y lo asocia a la Orden de Trabajo"));
            // No customer, no vehicle picker: it could only add a vehicle without owner.
            QVERIFY(!at(w, "btnCambiarVehiculo")->isEnabled());
            driver::click(w, "btnCancelar");
        }));
        // The table still holds only the four seeded orders, because Cancel on a new order stored
        // nothing.
        QCOMPARE(fx->count("OrdenesDeTrabajo"), 4);
    }

    void okWithoutCustomerKeepsTheWindowOpenAndStoresNothing()
    {
        QVERIFY(edit(-1, [this](TfrmOrdenDeTrabajoAE& w) {
            driver::type(at<QLineEdit>(w, "ingKm"), "5000");
            driver::click(w, "btnOK");
            // The first OK is refused with this warning, and the window stays open with the typed
            // mileage. Only after the customer is chosen does the second OK store, which is why
            // edit returns true.
            QCOMPARE(prompts->messages(), QStringList{"Antes de Grabar, hay seleccionar al cliente"});
            QVERIFY(w.isVisible());
            QCOMPARE(text(w, "ingKm"), QStringLiteral("5000"));
            // The customer comes, then OK stores.
            pickCustomer(QStringLiteral("Gómez"));
            driver::click(w, "btnClienteAM");
            driver::click(w, "btnOK");
        }));
        QCOMPARE(fx->count("OrdenesDeTrabajo"), 5);
        // Exactly one new row appears: number 504 and customer 1, with vehicle 1 taken because
        // customer 1 has exactly one vehicle.
        QCOMPARE(fx->rows("SELECT nroOrden, refCliente, refVehiculo FROM OrdenesDeTrabajo WHERE idOrdenDeTrabajo > 13"),
                 QStringList{"504|1|1"});
    }

    void choosingTheCustomerClearsTheIntakeAndTakesTheOnlyVehicle()
    {
        QVERIFY(edit(-1, [](TfrmOrdenDeTrabajoAE& w) {
            driver::type(at<QLineEdit>(w, "ingKm"), "5000");
            at<QCheckBox>(w, "ingAndando")->click();
            driver::type(at<QPlainTextEdit>(w, "solicitudServicio"), "Ruido");
            // The clock is replaced after the window opened. The date and time expected below are
            // therefore 06/03/2024 08:05 rather than the values the window opened with, which
            // shows that choosing the customer reads them again.
            TDM_General::now = [] { return QDateTime(QDate(2024, 3, 6), QTime(8, 5, 0)); };
            pickCustomer(QStringLiteral("Gómez"));
            driver::click(w, "btnClienteAM");

            QCOMPARE(text(w, "nombre"), QStringLiteral("Transportes Gómez S.A."));
            QCOMPARE(text(w, "cuit"), QStringLiteral("30-71234567-1"));
            QCOMPARE(text(w, "documento"), QStringLiteral("20111222"));
            QCOMPARE(text(w, "patente"), QStringLiteral("AB123CD"));
            QCOMPARE(text(w, "anio"), QStringLiteral("2018"));
            QCOMPARE(text(w, "Marca"), QStringLiteral("Ford"));
            QCOMPARE(text(w, "modelo"), QStringLiteral("Fiesta"));
            QCOMPARE(text(w, "cilindrada"), QStringLiteral("1600"));
            // Typed intake gone, date and time of this moment, the same number.
            QCOMPARE(text(w, "ingKm"), QStringLiteral("0"));
            QVERIFY(!at<QCheckBox>(w, "ingAndando")->isChecked());
            QCOMPARE(text(w, "solicitudServicio"), QString());
            QCOMPARE(text(w, "ingFecha"), QStringLiteral("06/03/2024"));
            QCOMPARE(text(w, "ingHora"), QStringLiteral("08:05"));
            QCOMPARE(text(w, "nroOrden"), QStringLiteral("504"));
            // A new order keeps the customer it was given first.
            QVERIFY(!at(w, "btnClienteAM")->isEnabled());
            QVERIFY(!at(w, "btnClienteAlta")->isEnabled());
            QVERIFY(at(w, "btnCambiarVehiculo")->isEnabled());
            driver::click(w, "btnOK");
        }));
        // ifnull tells NULL apart from an empty string. The service request typed before the
        // customer was chosen was cleared, and it is expected to be stored as NULL, not as ''.
        QCOMPARE(fx->rows("SELECT refCliente, refVehiculo, ingFecha, ingHora, ingKm, ingAndando,"
                          " ifnull(solicitudServicio, 'NULL') FROM OrdenesDeTrabajo WHERE idOrdenDeTrabajo > 13"),
                 QStringList{"1|1|2024-03-06|08:05:00|0|0|NULL"});
    }

    // One vehicle is taken at once; with two or none the customer's vehicle picker opens.
    void theVehicleIsSettledFromTheCustomersVehicles_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<int>("pick");      // in the picker: a vehicle, 0 OK as it is, -1 Cancel
        QTest::addColumn<QStringList>("listed"); // by the picker; empty when it must not open
        QTest::addColumn<QString>("plate");
        QTest::addColumn<int>("stored");
        // Customer 1 has one vehicle, customer 2 has two (vehicles 2 and 3) and customer 3 has
        // none. Picking vehicle 3 gives plate AD789GH and stores 3, while a cancelled picker or an
        // empty list leaves the plate blank and stores 0. For the customer without vehicles the
        // picker shows a single blank row, hence {""}.
        QTest::newRow("one vehicle") << "Gómez" << 0 << QStringList() << "AB123CD" << 1;
        QTest::newRow("two, one picked") << "Martínez" << 3 << QStringList{"AC456EF", "AD789GH"} << "AD789GH" << 3;
        QTest::newRow("two, picker cancelled") << "Martínez" << -1 << QStringList{"AC456EF", "AD789GH"} << "" << 0;
        QTest::newRow("none, OK on the empty list") << "Pérez" << 0 << QStringList{""} << "" << 0;
    }
    void theVehicleIsSettledFromTheCustomersVehicles()
    {
        QFETCH(QString, customer);
        QFETCH(int, pick);
        QFETCH(QStringList, listed);
        QFETCH(QString, plate);
        QFETCH(int, stored);
        PickerWatch watch;
        QStringList shownInPicker;
        QVERIFY(edit(-1, [&](TfrmOrdenDeTrabajoAE& w) {
            pickCustomer(customer);
            // The picker is scripted only when it is expected to open. If it opened unscripted in
            // the one-vehicle row, the watch count at the end would catch it.
            if (!listed.isEmpty())
                inPicker(pick, &shownInPicker);
            driver::click(w, "btnClienteAM");
            QCOMPARE(text(w, "patente"), plate);
            driver::click(w, "btnOK"); // no vehicle is required
        }));
        // Exactly one picker is expected when the row lists plates, and none otherwise.
        QCOMPARE(watch.shown, listed.isEmpty() ? 0 : 1);
        // The plates are compared only for a customer with vehicles; the blank row of the empty
        // list is not checked.
        if (!listed.isEmpty() && listed != QStringList{""})
            QCOMPARE(shownInPicker, listed);
        // A new order is stored even without a vehicle, in which case refVehiculo holds 0.
        QCOMPARE(fx->scalar("SELECT refVehiculo FROM OrdenesDeTrabajo WHERE idOrdenDeTrabajo > 13").toInt(), stored);
    }

    void aNewCustomerCreatedForTheOrder()
    {
        QVERIFY(edit(-1, [](TfrmOrdenDeTrabajoAE& w) {
            // Cancelled: nothing changes.
            driver::type(at<QLineEdit>(w, "ingKm"), "700");
            // First round: the customer form is cancelled, so the typed mileage of 700 must
            // survive and the add button must stay enabled.
            driver::whenShown<TfrmClientesAE>([](TfrmClientesAE& c) { driver::click(c, "btnCancelar"); });
            driver::click(w, "btnClienteAlta");
            QCOMPARE(text(w, "ingKm"), QStringLiteral("700"));
            QVERIFY(at(w, "btnClienteAlta")->isEnabled());

            // Second round: the vehicle handler is armed inside the customer handler, so it waits
            // for the vehicle form that btnAddVehiculo opens from within the customer form.
            driver::whenShown<TfrmClientesAE>([](TfrmClientesAE& c) {
                driver::type(at<QLineEdit>(c, "DBEdit1"), QStringLiteral("Talleres del Sur"));
                driver::whenShown<TfrmVehiculosAE>([](TfrmVehiculosAE& vehiculo) {
                    pickModel(vehiculo, QStringLiteral("Partner"));
                    driver::type(at<QLineEdit>(vehiculo, "dbPatente"), QStringLiteral("AF222BB"));
                    driver::click(vehiculo, "btnOK");
                });
                driver::click(c, "btnAddVehiculo");
                driver::click(c, "btnOK");
            });
            driver::click(w, "btnClienteAlta");
            QCOMPARE(text(w, "nombre"), QStringLiteral("Talleres del Sur"));
            QCOMPARE(text(w, "patente"), QStringLiteral("AF222BB")); // its only vehicle
            QCOMPARE(text(w, "ingKm"), QStringLiteral("0"));         // the intake read afresh
            // Once a customer has been created for a new order, the add button turns off, just as
            // btnClienteAM does after a search.
            QVERIFY(!at(w, "btnClienteAlta")->isEnabled());
            driver::click(w, "btnOK");
        }));
        QCOMPARE(fx->rows("SELECT c.nombre, v.patente FROM OrdenesDeTrabajo o JOIN Clientes c ON c.idCliente = o.refCliente"
                          " JOIN Vehiculos v ON v.idVehiculo = o.refVehiculo WHERE o.idOrdenDeTrabajo > 13"),
                 QStringList{"Talleres del Sur|AF222BB"});
    }

    // The vehicle button changes only the vehicle: what was typed stays, and
    // nothing is stored before a save.
    void theVehicleButtonChangesOnlyTheVehicle_data()
    {
        QTest::addColumn<int>("pick");
        QTest::addColumn<QString>("plate");
        QTest::addColumn<int>("stored");
        // Order 12 belongs to customer 2 and has vehicle 2 (AC456EF). Picking vehicle 3 changes
        // the plate to AD789GH, and cancelling keeps vehicle 2.
        QTest::newRow("another vehicle") << 3 << "AD789GH" << 3;
        QTest::newRow("cancelled") << -1 << "AC456EF" << 2;
    }
    void theVehicleButtonChangesOnlyTheVehicle()
    {
        QFETCH(int, pick);
        QFETCH(QString, plate);
        QFETCH(int, stored);
        QVERIFY(edit(12, [&](TfrmOrdenDeTrabajoAE& w) {
            driver::type(at<QPlainTextEdit>(w, "dbNotasTrabajo"), QStringLiteral("Nota escrita"));
            inPicker(pick);
            driver::click(w, "btnCambiarVehiculo");
            QCOMPARE(text(w, "patente"), plate);
            QCOMPARE(text(w, "dbNotasTrabajo"), QStringLiteral("Nota escrita"));
            // Before OK the database still holds the old vehicle and note, because the picker
            // changed only what the window shows.
            QCOMPARE(order(12, "refVehiculo, detallesTrabajo"), QStringLiteral("2|Nota de Ana"));
            driver::click(w, "btnOK");
        }));
        // After OK, the vehicle and the note typed before the picker opened are stored together.
        QCOMPARE(order(12, "refVehiculo, detallesTrabajo"), QStringLiteral("%1|Nota escrita").arg(stored));
    }

    // A stored order without vehicle gets one settled as it opens, stored only by a save.
    void aStoredOrderWithoutVehicleSettlesOneAsItOpens_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("Cancel") << false;
        QTest::newRow("OK") << true;
    }
    void aStoredOrderWithoutVehicleSettlesOneAsItOpens()
    {
        QFETCH(bool, ok);
        // The result of edit is not checked, because it depends on the row: it is true only for
        // OK. Order 11 belongs to customer 1, whose only vehicle, AB123CD, is settled as the
        // window opens.
        edit(11, [ok](TfrmOrdenDeTrabajoAE& w) {
            QCOMPARE(text(w, "patente"), QStringLiteral("AB123CD"));
            driver::click(w, ok ? "btnOK" : "btnCancelar");
        });
        // On Cancel refVehiculo stays 0, because settling the vehicle while opening stores nothing
        // by itself.
        QCOMPARE(order(11, "refVehiculo"), ok ? QStringLiteral("1") : QStringLiteral("0"));
    }

    // Without a customer no vehicle picker opens: one could add a vehicle with no owner.
    void withoutCustomerNoVehiclePickerOpens()
    {
        PickerWatch watch;
        // Order 13 has neither a customer nor a vehicle.
        QVERIFY(!edit(13, [](TfrmOrdenDeTrabajoAE& w) {
            QVERIFY(!at(w, "btnCambiarVehiculo")->isEnabled());
            // The click goes to a disabled button. The plate stays empty, and the watch below
            // confirms that no picker came up.
            driver::click(w, "btnCambiarVehiculo");
            QCOMPARE(text(w, "patente"), QString());
            driver::click(w, "btnCancelar");
        }));
        QCOMPARE(watch.shown, 0);
    }

    void theIntakeTypedIsStored()
    {
        QVERIFY(edit(-1, [](TfrmOrdenDeTrabajoAE& w) {
            pickCustomer(QStringLiteral("Gómez"));
            driver::click(w, "btnClienteAM");
            // The typed number replaces the proposed 504 and is stored exactly as typed.
            driver::type(at<QLineEdit>(w, "nroOrden"), "777");
            // The mileage is typed with a decimal comma, the program's own form, and is stored as
            // 98765.5.
            driver::type(at<QLineEdit>(w, "ingKm"), "98765,5");
            // Each click flips a box from its unchecked default. These three are stored as 1,
            // while ingAndando and entregaLlaves stay 0.
            for (const char* box : {"ingGrua", "entregaDocumentacion", "entregaCasco"})
                at<QCheckBox>(w, box)->click();
            driver::type(at<QPlainTextEdit>(w, "entregaOtro"), QStringLiteral("Auxilio y criquet"));
            driver::type(at<QPlainTextEdit>(w, "solicitudServicio"), QStringLiteral("Service de los 100.000 km"));
            showPage(w, "tabUsoInterno");
            driver::type(at<QPlainTextEdit>(w, "dbNotasTrabajo"), QStringLiteral("Pedir repuesto"));
            showPage(w, "tabInformeTecnico");
            auto* egreso = at<DateEdit>(w, "egresoFecha");
            egreso->setDate(QDate(2024, 3, 9));
            // The date is set in code and dateEdited is then emitted by hand, as a clerk's edit
            // would emit it, so the editor takes the new exit date.
            Q_EMIT egreso->dateEdited();
            driver::type(at<QPlainTextEdit>(w, "InformeTecnico"), QStringLiteral("Listo para retirar"));
            driver::click(w, "btnOK");
        }));
        // Every intake field typed on the three pages lands in the one new row, with bVisible 1.
        QCOMPARE(fx->rows("SELECT nroOrden, ingKm, ingAndando, ingGrua, entregaDocumentacion, entregaLlaves,"
                          " entregaCasco, entregaOtro, solicitudServicio, detallesTrabajo, egresoFecha, InformeTecnico,"
                          " bVisible FROM OrdenesDeTrabajo WHERE idOrdenDeTrabajo > 13"),
                 QStringList{"777|98765.5|0|1|1|0|1|Auxilio y criquet|Service de los 100.000 km|Pedir repuesto|"
                             "2024-03-09|Listo para retirar|1"});
    }

    // Every amount the "Montos" page shows, in its grid and its two total
    // boxes, is in the program's money form, whole, and reads back as the value
    // it shows; a typical code shows whole as well.
    void everyAmountShownReadsBackAndShowsWhole()
    {
        // Order 11 starts without lines. These two lines carry nine-digit prices, a fractional
        // quantity, a quantity of a thousand and negative costs, so the grid and the totals must
        // group long amounts and show signs.
        fx->exec("INSERT INTO OrdenesDeTrabajoMontos (idOTMonto, refOT, codigo, descripcion, cantidad, precioPublico,"
                 " precioCosto, precioTotal, precioCostoTotal, bVisible, refArticulo) VALUES"
                 " (110, 11, 'ACE-5W30', 'Aceite sintético 5W30 de cuatro litros', 1.5, 999999999.99, 123456789.5,"
                 "  1499999999.985, 185185184.25, 1, NULL),"
                 " (111, 11, 'MO', 'Mano de obra', 1000, 48001.13, -0.5, 48001130, -500, 1, NULL)");
        // Quantity times unit price, summed over the lines.
        const double costos = 1.5 * 123456789.5 + 1000 * -0.5;
        // Worked: costs are 1.5 × 123456789.5 + 1000 × −0.5 = 185185184.25 − 500 = 185184684.25.
        // The amount to collect is 1.5 × 999999999.99 + 1000 × 48001.13 = 1499999999.985 +
        // 48001130 = 1548001129.985.
        const double aCobrar = 1.5 * 999999999.99 + 1000 * 48001.13;
        QVERIFY(!edit(11, [&](TfrmOrdenDeTrabajoAE& w) {
            showPage(w, "tabCostos");
            auto* grid = at<DBGrid>(w, "grdMontos");
            // A text counts as whole when its width, plus the focus-frame margin and one more
            // pixel on each side, fits within the column width, so the grid can show it without
            // eliding.
            const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
            const auto whole = [&](int column, const QString& shown) {
                return grid->fontMetrics().horizontalAdvance(shown) + 2 * margin <= grid->columnWidth(column);
            };
            // Column widths only mean something once the grid has been laid out, so the checks
            // wait for a viewport with some width.
            QTRY_VERIFY(grid->viewport()->width() > 0);
            QAbstractItemModel* m = grid->model();
            QCOMPARE(m->rowCount(), 2);
            for (int row = 0; row < 2; ++row) {
                // Columns 2 to 5 hold the quantity and the money values. Column 2, the quantity,
                // is formatted with the plain number pattern and the others as currency. Reading
                // the shown text back and formatting it again must give the same text, so the
                // display neither loses nor rounds away a digit.
                for (int column = 2; column <= 5; ++column) {
                    const QString shown = m->index(row, column).data().toString();
                    double back = 0;
                    QVERIFY2(readNumber(shown, &back), qPrintable(shown));
                    const QString again = column == 2 ? formatFloat(back, QStringLiteral("###############.####"))
                                                      : formatCurrency(back);
                    QCOMPARE(again, shown);
                    QVERIFY2(whole(column, shown), qPrintable(shown));
                }
            }
            // The code column must also fit an eight-character code, such as the one on the
            // key-110 line.
            QVERIFY(whole(0, QStringLiteral("ACE-5W30")));
            // Each total box is read back, formatted again with CurrencyEdit::format, and compared
            // with formatAmount applied to the sum computed above.
            for (auto [box, total] : {std::pair{"edTotalCostos", costos}, std::pair{"edTotalACobrar", aCobrar}}) {
                const QString shown = text(w, box);
                double back = 0;
                QVERIFY2(readNumber(shown, &back), qPrintable(shown));
                QCOMPARE(CurrencyEdit::format(back), shown);
                QCOMPARE(shown, formatAmount(total)); // thousands grouped, as in the grid
            }
            driver::click(w, "btnCancelar");
        }));
    }

    // A mileage that is no number, left for another page, waits there as typed;
    // OK then refuses it: the message names "Kilometros", its page comes back
    // with the focus in it and the text as typed; mended, OK stores it.
    void aMileageThatIsNoNumberIsRefusedOnItsOwnPage()
    {
        QVERIFY(edit(10, [this](TfrmOrdenDeTrabajoAE& w) {
            // A stored order opens on its notes page with the focus in the notes, and the test
            // waits for that before moving on.
            QTRY_COMPARE(QApplication::focusWidget(), at(w, "dbNotasTrabajo"));
            showPage(w, "tabIngreso");
            auto* km = at<QLineEdit>(w, "ingKm");
            km->setFocus();
            // Here '.' groups thousands and ',' is the decimal mark: "123.456,5", typed below, is
            // accepted and stored as 123456.5, while "12.5" is refused.
            driver::type(km, "12.5");
            // Leaving for another page raises no error; the bad text waits there until OK.
            showPage(w, "tabCostos");
            QVERIFY(prompts->errors().isEmpty());
            QCOMPARE(at<QTabWidget>(w, "PC_Estadios")->currentWidget(), at(w, "tabCostos"));
            driver::click(w, "btnOK");
            QCOMPARE(prompts->errors().size(), 1);
            QVERIFY2(prompts->errors().first().contains(QStringLiteral("\"12.5\" no es un número válido en el campo "
                                                                       "\"Kilometros\"")),
                     qPrintable(prompts->errors().first()));
            QVERIFY(w.isVisible());
            // The refused box's page comes back, with the focus inside that box.
            QCOMPARE(at<QTabWidget>(w, "PC_Estadios")->currentWidget(), at(w, "tabIngreso"));
            QCOMPARE(w.focusWidget(), km);
            QCOMPARE(km->text(), QStringLiteral("12.5"));
            // Once the mileage is mended in the program's form, OK stores 123456.5.
            driver::type(km, "123.456,5");
            driver::click(w, "btnOK");
        }));
        QCOMPARE(order(10, QStringLiteral("ingKm")), QStringLiteral("123456.5"));
    }

    // Leaving a box for another box of its page, a check box included,
    // refuses a text the field cannot take there and then: the message names
    // the box as the clerk sees it, and the focus goes back to it.
    void leavingARefusedBoxNamesItAsTheClerkSeesIt_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("mileage towards a check box")
            << "tabIngreso" << "ingKm" << "ingAndando" << "12.5"
            << "\"12.5\" no es un número válido en el campo \"Kilometros\"";
        // 31/02/2024 is refused because February has no 31st. The date messages are matched
        // without their opening words, which are left open here. In "25:99" both the hour and the
        // minutes are out of range.
        QTest::newRow("intake date") << "tabIngreso" << "ingFecha" << "ingKm" << "31/02/2024"
                                     << "no es una fecha válida (dd/mm/aaaa) en el campo \"Fecha de ingreso\"";
        QTest::newRow("intake time") << "tabIngreso" << "ingHora" << "ingKm" << "25:99"
                                     << "\"25:99\" no es una hora válida (hh:mm) en el campo \"Hora de ingreso\"";
        QTest::newRow("exit date") << "tabInformeTecnico" << "egresoFecha" << "InformeTecnico" << "31/02/2024"
                                   << "no es una fecha válida (dd/mm/aaaa) en el campo \"Fecha de egreso\"";
    }
    void leavingARefusedBoxNamesItAsTheClerkSeesIt()
    {
        QFETCH(QString, page);
        QFETCH(QString, control);
        QFETCH(QString, next);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QVERIFY(!edit(10, [&](TfrmOrdenDeTrabajoAE& w) {
            QTRY_COMPARE(QApplication::focusWidget(), at(w, "dbNotasTrabajo"));
            showPage(w, qPrintable(page));
            auto* box = at<QLineEdit>(w, qPrintable(control));
            box->setFocus();
            // Selecting everything first makes the typed text replace the stored value instead of
            // being added to it.
            box->selectAll();
            QTest::keyClicks(box, typed);
            // The focus moves as if by Tab, and that is what makes the box check its text. The
            // first row moves towards a check box.
            at(w, qPrintable(next))->setFocus(Qt::TabFocusReason);
            QCOMPARE(prompts->errors().size(), 1);
            QVERIFY2(prompts->errors().first().contains(message), qPrintable(prompts->errors().first()));
            // After the refusal the focus is back in the box that was left.
            QCOMPARE(QApplication::focusWidget(), box);
            driver::click(w, "btnCancelar");
        }));
    }

    void aStoredOrderOpensOnItsNotesWithItsCustomerVehicleAndTotals()
    {
        QVERIFY(!edit(10, [](TfrmOrdenDeTrabajoAE& w) {
            // A stored order opens on the internal-notes page, not on the intake.
            QCOMPARE(at<QTabWidget>(w, "PC_Estadios")->currentWidget(), at(w, "tabUsoInterno"));
            QCOMPARE(text(w, "nroOrden"), QStringLiteral("501"));
            QCOMPARE(text(w, "dbNotasTrabajo"), QStringLiteral("Nota interna del taller"));
            QCOMPARE(text(w, "nombre"), QStringLiteral("Transportes Gómez S.A."));
            QCOMPARE(text(w, "patente"), QStringLiteral("AB123CD"));
            QVERIFY(at<QCheckBox>(w, "entregaCasco")->isChecked());
            QCOMPARE(text(w, "egresoFecha"), QStringLiteral("05/03/2024"));
            auto* lines = at<DBGrid>(w, "grdMontos");
            // Only the two live lines show; the line with bVisible 0 is left out.
            QCOMPARE(driver::columnShown(lines, 0), (QStringList{"B-01", "MO"})); // the deleted line is not shown
            QCOMPARE(lines->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("P.U.Público"));
            // 6.000,00 is 4 × 1500 from the line with key 100, and 40.000,00 is 4 × 2500 + 30000.
            // The deleted line's 99 is in neither.
            QCOMPARE(text(w, "edTotalCostos"), QStringLiteral("6.000,00"));
            QCOMPARE(text(w, "edTotalACobrar"), QStringLiteral("40.000,00"));
            // For a stored order the customer button stays enabled, unlike a new order once it has
            // its customer.
            QVERIFY(at(w, "btnClienteAM")->isEnabled());
            driver::click(w, "btnCancelar");
        }));
    }

    void anotherCustomerForAStoredOrderDropsUnsavedEdits()
    {
        QVERIFY(edit(10, [](TfrmOrdenDeTrabajoAE& w) {
            // This note is expected to vanish when another customer is chosen, because the window
            // reloads the order from the table and drops unsaved edits.
            driver::type(at<QPlainTextEdit>(w, "dbNotasTrabajo"), QStringLiteral("Se pierde"));
            pickCustomer(QStringLiteral("Lucía"));
            driver::click(w, "btnClienteAM");
            QCOMPARE(text(w, "dbNotasTrabajo"), QStringLiteral("Nota interna del taller"));
            QCOMPARE(text(w, "nombre"), QStringLiteral("Lucía Fernández"));
            QCOMPARE(text(w, "patente"), QStringLiteral("AE111AA")); // her only vehicle, settled anew
            QVERIFY(at(w, "btnClienteAM")->isEnabled()); // a stored order may change its customer again
            driver::click(w, "btnOK");
        }));
        // OK stores customer 4 and vehicle 4, while the note stays as stored, since the typed note
        // was dropped.
        QCOMPARE(order(10, "refCliente, refVehiculo, detallesTrabajo"), QStringLiteral("4|4|Nota interna del taller"));
    }

    void aCancelledCustomerSearchChangesNothing()
    {
        QVERIFY(!edit(10, [](TfrmOrdenDeTrabajoAE& w) {
            driver::type(at<QPlainTextEdit>(w, "dbNotasTrabajo"), QStringLiteral("Se queda"));
            // The search is cancelled, so the typed note remains in the window and the customer
            // does not change.
            driver::whenShown<TfrmBuscarCliente>([](TfrmBuscarCliente& s) { driver::click(s, "btnCancelar"); });
            driver::click(w, "btnClienteAM");
            QCOMPARE(text(w, "dbNotasTrabajo"), QStringLiteral("Se queda"));
            QCOMPARE(text(w, "nombre"), QStringLiteral("Transportes Gómez S.A."));
            driver::click(w, "btnCancelar");
        }));
        // The window itself was cancelled, so the database keeps customer 1 and the old note.
        QCOMPARE(order(10, "refCliente, detallesTrabajo"), QStringLiteral("1|Nota interna del taller"));
    }

    void aFailingSaveKeepsTheWindowOpenWithWhatWasTyped()
    {
        // The trigger aborts every update of OrdenesDeTrabajo, so saving stored order 10 fails
        // inside the database.
        fx->exec("CREATE TRIGGER falla BEFORE UPDATE ON OrdenesDeTrabajo BEGIN SELECT RAISE(ABORT, 'falla'); END");
        QVERIFY(!edit(10, [this](TfrmOrdenDeTrabajoAE& w) {
            driver::type(at<QPlainTextEdit>(w, "dbNotasTrabajo"), QStringLiteral("Nota nueva"));
            driver::click(w, "btnOK");
            // Exactly one error is expected, starting with the program's own prefix; the rest of
            // its text comes from the database.
            QCOMPARE(prompts->errors().size(), 1);
            QVERIFY2(prompts->errors().first().startsWith(QStringLiteral("Error Grabar Datos - ")),
                     qPrintable(prompts->errors().first()));
            // The failed save leaves the window open with the typed note, so the clerk can try
            // again or cancel.
            QVERIFY(w.isVisible());
            QCOMPARE(text(w, "dbNotasTrabajo"), QStringLiteral("Nota nueva"));
            driver::click(w, "btnCancelar");
        }));
        // Nothing from the failed save reached the row.
        QCOMPARE(order(10, "detallesTrabajo"), QStringLiteral("Nota interna del taller"));
    }

    // ---- amount lines --------------------------------------------------------------

    void aNewLineOnANewOrderAsksAndStoresTheOrderFirst_data()
    {
        QTest::addColumn<bool>("customer");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("orders"); // stored afterwards
        // Answering No stores nothing. Yes without a customer tries to store the order first,
        // fails with the customer warning and opens no line editor. Only Yes with a customer
        // stores the order (5 orders) and then opens the line editor.
        QTest::newRow("answered No") << true << false << 4;
        QTest::newRow("Yes without customer") << false << true << 4;
        QTest::newRow("Yes with customer") << true << true << 5;
    }
    void aNewLineOnANewOrderAsksAndStoresTheOrderFirst()
    {
        QFETCH(bool, customer);
        QFETCH(bool, yes);
        QFETCH(int, orders);
        bool lineEditor = false;
        edit(-1, [&](TfrmOrdenDeTrabajoAE& w) {
            if (customer) {
                pickCustomer(QStringLiteral("Gómez"));
                driver::click(w, "btnClienteAM");
            }
            showPage(w, "tabCostos");
            // The answer is queued before the click because the question comes up during it.
            yes ? prompts->answerYes() : prompts->answerNo();
            if (yes && customer)
                driver::whenShown<TfrmOTMontos_AM>([&](TfrmOTMontos_AM& line) {
                    lineEditor = true;
                    driver::type(at<QLineEdit>(line, "dbCodigo"), "MO");
                    driver::type(at<QLineEdit>(line, "dbDescripcion"), "Mano de obra");
                    driver::type(at<QLineEdit>(line, "dbCantidad"), "2");
                    driver::type(at<QLineEdit>(line, "dbPrecioPublico"), "1500");
                    // A quantity of 2 at 1500 gives 3.000,00 to collect. With 1000 in DBEdit5, the
                    // costs come to 2 × 1000 = 2.000,00.
                    driver::type(at<QLineEdit>(line, "DBEdit5"), "1000");
                    driver::click(line, "btnOK");
                });
            driver::click(w, "btnMontoNuevo");
            const auto asked = prompts->shown("question");
            QCOMPARE(asked.size(), 1);
            QCOMPARE(asked.first().caption, QStringLiteral("Cargar montos"));
            QCOMPARE(asked.first().text, QStringLiteral("Para cargar montos en una OT nueva, primero debo guardarla. "
                                                        "¿Grabo la orden y continúa con la carga de los montos?"));
            QCOMPARE(asked.first().icon, Prompts::Icon::Information);
            // The customer warning appears only in the row that answers Yes without a customer.
            QCOMPARE(prompts->messages(), customer || !yes ? QStringList()
                                                           : QStringList{"Antes de Grabar, hay seleccionar al cliente"});
            if (lineEditor) {
                QCOMPARE(driver::columnShown(at<DBGrid>(w, "grdMontos"), 0), QStringList{"MO"});
                QCOMPARE(text(w, "edTotalCostos"), QStringLiteral("2.000,00"));
                QCOMPARE(text(w, "edTotalACobrar"), QStringLiteral("3.000,00"));
            }
            // Cancel keeps what the line stored, the order included.
            driver::click(w, "btnCancelar");
        });
        // The line editor opened only in the row that answers Yes with a customer.
        QCOMPARE(lineEditor, yes && customer);
        QCOMPARE(fx->count("OrdenesDeTrabajo"), orders);
        // In that row the order stored first (number 504, customer 1) carries the new line, with
        // quantity 2 and total 3000. In the other rows no new order has any lines.
        QCOMPARE(fx->rows("SELECT o.nroOrden, o.refCliente, m.codigo, m.cantidad, m.precioTotal FROM OrdenesDeTrabajo o"
                          " JOIN OrdenesDeTrabajoMontos m ON m.refOT = o.idOrdenDeTrabajo WHERE o.idOrdenDeTrabajo > 13"),
                 lineEditor ? QStringList{"504|1|MO|2|3000"} : QStringList());
    }

    void aLineIsChangedAndTheTotalsFollow()
    {
        QVERIFY(!edit(10, [](TfrmOrdenDeTrabajoAE& w) {
            showPage(w, "tabCostos");
            // The line to edit is selected first, so btnMontoEdit opens the line editor on that
            // row.
            driver::clickRowWith(at<DBGrid>(w, "grdMontos"), QStringLiteral("idOTMonto"), 100);
            driver::whenShown<TfrmOTMontos_AM>([](TfrmOTMontos_AM& line) {
                QCOMPARE(text(line, "dbCodigo"), QStringLiteral("B-01"));
                driver::type(at<QLineEdit>(line, "dbCantidad"), "5");
                driver::click(line, "btnOK");
            });
            driver::click(w, "btnMontoEdit");
            // Raising the quantity of the key-100 line from 4 to 5 gives costs of 5 × 1500 = 7500
            // and an amount to collect of 5 × 2500 + 30000 = 42500.
            QCOMPARE(text(w, "edTotalCostos"), QStringLiteral("7.500,00"));
            QCOMPARE(text(w, "edTotalACobrar"), QStringLiteral("42.500,00"));
            driver::click(w, "btnCancelar");
        }));
        // The line editor stores on its own OK, so the new quantity stays even though the order
        // window was cancelled.
        QCOMPARE(fx->scalar("SELECT cantidad FROM OrdenesDeTrabajoMontos WHERE idOTMonto = 100"), QStringLiteral("5"));
        // Raising the quantity by one drew one more unit from stock, taking it from 20 to 19.
        QCOMPARE(fx->scalar("SELECT stockActual FROM Articulos WHERE idArticulo = 1"), QStringLiteral("19"));
    }

    void theBlankLineOfAnOrderWithoutLinesIsIgnored()
    {
        QVERIFY(!edit(11, [](TfrmOrdenDeTrabajoAE& w) {
            showPage(w, "tabCostos");
            // The load leaves one unsaved line with its defaults; it is never stored.
            QCOMPARE(driver::columnShown(at<DBGrid>(w, "grdMontos"), 2), QStringList{"1"});
            QCOMPARE(text(w, "edTotalACobrar"), QStringLiteral("0,00"));
            bool opened = false;
            // The check runs from the event loop. If btnMontoEdit opened a line editor, the timer
            // fires inside that editor's loop, notes it and rejects it, so the test cannot hang.
            // If none opened, processEvents below runs the timer, which finds nothing.
            QTimer::singleShot(0, [&opened] {
                if (auto* line = driver::shown<TfrmOTMontos_AM>()) {
                    opened = true;
                    line->reject();
                }
            });
            driver::click(w, "btnMontoEdit");
            QCoreApplication::processEvents();
            QVERIFY(!opened);
            driver::click(w, "btnCancelar");
        }));
        // The blank default line never reached the table.
        QCOMPARE(fx->scalar("SELECT count(*) FROM OrdenesDeTrabajoMontos WHERE refOT = 11"), QStringLiteral("0"));
    }

    void deletingALineGivesNoStockBack_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("aCobrar");
        // Yes hides the key-100 line, leaving MO and 30.000,00 to collect; No keeps both lines and
        // 40.000,00.
        QTest::newRow("Yes") << true << "MO" << "30.000,00";
        QTest::newRow("No") << false << "B-01,MO" << "40.000,00";
    }
    void deletingALineGivesNoStockBack()
    {
        QFETCH(bool, yes);
        QFETCH(QString, shown);
        QFETCH(QString, aCobrar);
        edit(10, [&](TfrmOrdenDeTrabajoAE& w) {
            showPage(w, "tabCostos");
            driver::clickRowWith(at<DBGrid>(w, "grdMontos"), QStringLiteral("idOTMonto"), 100);
            // The answer is queued before the click, because the deletion question comes up during
            // it.
            yes ? prompts->answerYes() : prompts->answerNo();
            driver::click(w, "btnMontoBorrar");
            QCOMPARE(prompts->last().caption, QStringLiteral("Borrar monto"));
            QCOMPARE(prompts->last().text, QStringLiteral("¿Elimino el renglón seleccionado?"));
            QCOMPARE(driver::columnShown(at<DBGrid>(w, "grdMontos"), 0).join(','), shown);
            QCOMPARE(text(w, "edTotalACobrar"), aCobrar);
            driver::click(w, "btnCancelar");
        });
        // Deleting only sets bVisible to 0, so the row itself stays in the table.
        QCOMPARE(fx->scalar("SELECT bVisible FROM OrdenesDeTrabajoMontos WHERE idOTMonto = 100"),
                 yes ? QStringLiteral("0") : QStringLiteral("1"));
        // Either way article 1 stays at 20: deleting a line of 4 units gives none of them back to
        // stock.
        QCOMPARE(fx->scalar("SELECT stockActual FROM Articulos WHERE idArticulo = 1"), QStringLiteral("20"));
    }

    // ---- printing ------------------------------------------------------------------

    void eachSheetOfAFullOrderToPdf_data()
    {
        QTest::addColumn<int>("sheet");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");
        // These pieces appear on every sheet: the order number, customer, make, model, plate, year
        // and intake date of order 10.
        const QStringList common{"501", "Transportes Gómez S.A.", "Ford", "Fiesta", "AB123CD", "2018", "04/03/2024"};
        const QStringList lines{"Bujía de encendido", "Mano de obra", "10.000,00", "30.000,00", "40.000,00"};
        // Sheets 0 to 4 are the buttons of rgInforme. The absent pieces check that each sheet
        // leaves out what belongs to others: the internal note appears only on sheet 1, the
        // amounts only on sheets 2 and 4, and the deleted line on none.
        QTest::newRow("Ingreso") << 0 << (common + QStringList{"Ruido en el tren delantero", "CASCO", "LLAVES", "09:15"})
                                 << QStringList{"Mano de obra", "Nota interna"};
        QTest::newRow("Notas de uso interno") << 1 << (common + QStringList{"Nota interna del taller"})
                                              << QStringList{"Mano de obra"};
        QTest::newRow("Solo montos") << 2 << (common + lines) << QStringList{"Línea borrada", "Nota interna"};
        QTest::newRow("Egreso sin montos") << 3 << (common + QStringList{"Se cambiaron las bujías", "05/03/2024"})
                                           << QStringList{"Mano de obra", "Nota interna"};
        QTest::newRow("Egreso con montos")
            << 4 << (common + lines + QStringList{"Ruido en el tren delantero", "Se cambiaron las bujías"})
            << QStringList{"Línea borrada", "Nota interna"};
    }
    void eachSheetOfAFullOrderToPdf()
    {
        QFETCH(int, sheet);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        // The logo goes into the settings before the window opens. The PDF must then hold at least
        // one image, which is checked at the end.
        Settings::write(DM_General->configXML, Settings::LOGO_IMPRESION, pngBase64(40, 20, Qt::darkBlue));
        edit(10, [&](TfrmOrdenDeTrabajoAE& w) {
            showPage(w, "tabImpresiones");
            at<RadioGroup>(w, "rgInforme")->button(sheet)->click();
            // Output button 2 writes a PDF to the file that the save dialog is answered with; the
            // print-queue test uses button 1 instead.
            at<RadioGroup>(w, "rgSalida")->button(2)->click();
            prompts->answerFile(pdfPath());
            driver::click(w, "BtnImprimir");
            driver::click(w, "btnCancelar");
        });
        QVERIFY(prompts->errors().isEmpty());
        // To look at them: TALLER_KEEP_PDF=folder.
        if (const QString keep = qEnvironmentVariable("TALLER_KEEP_PDF"); !keep.isEmpty())
            QFile::copy(pdfPath(), QStringLiteral("%1/hoja_%2.pdf").arg(keep).arg(sheet));
        // The text is extracted from the PDF and searched for each expected piece, and the failure
        // message shows the whole text.
        const QString printed = pdftools::text(pdfPath());
        for (const QString& piece : expected)
            QVERIFY2(printed.contains(piece), qPrintable(piece + QStringLiteral(" missing from:\n") + printed));
        for (const QString& piece : absent)
            QVERIFY2(!printed.contains(piece), qPrintable(piece));
        QVERIFY2(pdftools::images(pdfPath()) >= 1, "the logo is missing");
    }

    void printingANewOrderStoresItAndGoesOnWithTheStoredOrder()
    {
        QVERIFY(edit(-1, [this](TfrmOrdenDeTrabajoAE& w) {
            pickCustomer(QStringLiteral("Gómez"));
            driver::click(w, "btnClienteAM");
            driver::type(at<QPlainTextEdit>(w, "solicitudServicio"), QStringLiteral("Frenos largos"));
            showPage(w, "tabImpresiones");
            at<RadioGroup>(w, "rgSalida")->button(2)->click();
            prompts->answerFile(pdfPath());
            driver::click(w, "BtnImprimir");
            // The count reaches 5 right after printing, because a new order is stored before its
            // sheet is made.
            QCOMPARE(fx->count("OrdenesDeTrabajo"), 5);
            showPage(w, "tabUsoInterno");
            driver::type(at<QPlainTextEdit>(w, "dbNotasTrabajo"), QStringLiteral("Después de imprimir"));
            driver::click(w, "btnOK");
        }));
        // The sheet shows the request typed before printing.
        QVERIFY(pdftools::text(pdfPath()).contains(QStringLiteral("Frenos largos")));
        // The later save updated the order printed: no second order.
        QCOMPARE(fx->rows("SELECT nroOrden, solicitudServicio, detallesTrabajo FROM OrdenesDeTrabajo"
                          " WHERE idOrdenDeTrabajo > 13"),
                 QStringList{"504|Frenos largos|Después de imprimir"});
    }

    // Numbers are typed and may repeat: the sheet and the saves after it concern
    // the order being edited, never another order with that number.
    void printingAnOrderWhoseNumberRepeatsPrintsAndSavesThatOrder()
    {
        QVERIFY(edit(12, [this](TfrmOrdenDeTrabajoAE& w) {
            // Order 12 takes number 501, a number that order 10 already has.
            driver::type(at<QLineEdit>(w, "nroOrden"), "501");
            showPage(w, "tabImpresiones");
            at<RadioGroup>(w, "rgSalida")->button(2)->click();
            prompts->answerFile(pdfPath());
            driver::click(w, "BtnImprimir");
            // After printing, the window still shows order 12's customer and note, not those of
            // order 10.
            QCOMPARE(text(w, "nombre"), QStringLiteral("Ana Martínez"));
            showPage(w, "tabUsoInterno");
            QCOMPARE(text(w, "dbNotasTrabajo"), QStringLiteral("Nota de Ana"));
            driver::type(at<QPlainTextEdit>(w, "dbNotasTrabajo"), QStringLiteral("Nota cambiada"));
            driver::click(w, "btnOK");
        }));
        const QString printed = pdftools::text(pdfPath());
        // The sheet carries customer 2 and vehicle 2's plate, so it was made from order 12's key
        // and not from its number.
        QVERIFY2(printed.contains(QStringLiteral("Ana Martínez")) && printed.contains(QStringLiteral("AC456EF")),
                 qPrintable(printed));
        QVERIFY(!printed.contains(QStringLiteral("Transportes Gómez")));
        // The save updates order 12 only, while order 10, which has the same number, stays as
        // seeded.
        QCOMPARE(order(12, "nroOrden, refCliente, detallesTrabajo"), QStringLiteral("501|2|Nota cambiada"));
        QCOMPARE(order(10, "nroOrden, refCliente, detallesTrabajo"), QStringLiteral("501|1|Nota interna del taller"));
    }

    void printingANewOrderWithoutCustomerPrintsNothing()
    {
        QVERIFY(!edit(-1, [this](TfrmOrdenDeTrabajoAE& w) {
            showPage(w, "tabImpresiones");
            // Without a customer, printing is refused with the customer warning before any save
            // dialog appears, and nothing is stored.
            driver::click(w, "BtnImprimir");
            QCOMPARE(prompts->messages(), QStringList{"Antes de Grabar, hay seleccionar al cliente"});
            QVERIFY(prompts->shown("saveFile").isEmpty());
            driver::click(w, "btnCancelar");
        }));
        QCOMPARE(fx->count("OrdenesDeTrabajo"), 4);
    }

    void oneSheetThroughThePrintQueue()
    {
        if (report::Report::defaultPrinterName().isEmpty())
            QSKIP("No printer is configured on this machine (tests/report/start-cups.sh sets one up)");
        // The folder the queue writes to can be set through TALLER_CUPS_PDF_DIR; otherwise the
        // fixed path shown is used.
        const QString outDir = qEnvironmentVariable("TALLER_CUPS_PDF_DIR", QStringLiteral("/var/spool/cups-pdf/taller"));
        // Starting one second early allows for file times coarser than the clock, so a sheet
        // written in the same second still counts.
        const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
        edit(10, [](TfrmOrdenDeTrabajoAE& w) {
            showPage(w, "tabImpresiones");
            at<RadioGroup>(w, "rgInforme")->button(1)->click(); // "Notas de uso interno"
            // Output button 1 sends the sheet to the default printer instead of a file.
            at<RadioGroup>(w, "rgSalida")->button(1)->click();
            driver::click(w, "BtnImprimir");
            driver::click(w, "btnCancelar");
        });
        QVERIFY(prompts->errors().isEmpty());
        // The queue names its files after the job's title; the sheet is the one
        // written since the start. The check has no side effect, as QTRY
        // evaluates it again after it first holds.
        const auto printed = [&] {
            for (const QString& name : QDir(outDir).entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
                const QString path = QDir(outDir).filePath(name);
                if (name.contains(QStringLiteral("uso_interno")) && QFileInfo(path).lastModified() >= start
                    && pdftools::pages(path) == 1)
                    return path;
            }
            return QString();
        };
        // The queue is given up to 60 seconds to write the file.
        QTRY_VERIFY_WITH_TIMEOUT(!printed().isEmpty(), 60000);
        // The sheet found is removed, so the folder does not accumulate them.
        QFile::remove(printed());
    }

    // ---- pictures ------------------------------------------------------------------

    void eachReadablePictureIsStoredAsJpeg_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        const QImage picture = filled(48, 32, QColor(200, 60, 30));
        // Each file holds the same 48 × 32 picture. For the "tif" extension, Qt's writer format is
        // named "tiff".
        for (const char* format : {"jpg", "png", "bmp", "tif", "ppm", "pgm", "pbm"})
            QTest::newRow(format) << QStringLiteral("foto.%1").arg(QLatin1String(format))
                                  << encoded(picture, format == QByteArray("tif") ? "tiff" : format);
        // The GIF comes from gif4x2, because Qt reads GIF but has no writer for it.
        QTest::newRow("gif") << QStringLiteral("foto.gif") << gif4x2();
        // A fully transparent 16 × 16 PNG checks how transparency is flattened when the picture is
        // stored.
        QTest::newRow("png with transparency") << QStringLiteral("foto.png") << [] {
            QImage clear(16, 16, QImage::Format_ARGB32);
            clear.fill(Qt::transparent);
            return encoded(clear, "png");
        }();
    }
    void eachReadablePictureIsStoredAsJpeg()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        // The file keeps its extension, so each row offers the program a file of that type.
        const QString path = fileWith(name, bytes);
        QImage source;
        // Qt decodes the same bytes here, giving the size and pixels that the stored JPEG is
        // compared against.
        QVERIFY(source.loadFromData(bytes));

        edit(10, [&](TfrmOrdenDeTrabajoAE& w) {
            showPage(w, "tabImagenes");
            prompts->answerFile(path);
            prompts->answerText(QStringLiteral("Frente"));
            driver::click(w, "btnAgregarImg");
            // Order 10 has no seeded pictures, so the new one is the only row.
            QCOMPARE(driver::columnShown(at<DBGrid>(w, "grdImagenes"), 0), QStringList{"Frente"});
            QVERIFY(!static_cast<DBImage*>(at(w, "dbImagen"))->picture().isNull());
            driver::click(w, "btnCancelar");
        });
        QVERIFY2(prompts->errors().isEmpty(), qPrintable(prompts->errors().join('\n')));
        // Exactly one picture dialog is expected, and its filter list must start with the JPEG
        // entry.
        const auto picture = prompts->shown("picture");
        QCOMPARE(picture.size(), 1);
        QVERIFY(picture.first().request.filter.startsWith(QStringLiteral("JPEG Files (*.jpeg;*.jpg;*.jpe;*.jfif)|")));

        // A separate connection reads the stored blob as raw bytes from the database file in the
        // current folder.
        SqlConnection connection;
        connection.open(QDir::current().filePath(QStringLiteral("velmora.db")));
        SqlQuery stored(connection, QStringLiteral("SELECT imagen, texto, refOT FROM ImagenesOT"));
        stored.open();
        QVERIFY(!stored.eof());
        const QByteArray jpeg = stored.value(0).toByteArray();
        QCOMPARE(stored.value(1).toString(), QStringLiteral("Frente"));
        QCOMPARE(stored.value(2).toInt(), 10);
        QBuffer buffer;
        buffer.setData(jpeg);
        QImageReader reader(&buffer);
        // Whatever format came in, the stored bytes read as JPEG at the source's size.
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage back = reader.read();
        QCOMPARE(back.size(), source.size());
        // Quality 85, what the JPEG writer makes of the picture read (transparency on white).
        QImage opaque(source.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter(&opaque).drawImage(0, 0, source);
        // The stored blob must equal, byte for byte, Qt's JPEG writer at quality 85 applied to the
        // decoded picture. So even a JPEG source is re-encoded rather than copied, and a picture
        // with alpha is first drawn on white.
        QCOMPARE(jpeg, encoded(source.hasAlphaChannel() ? opaque : source, "JPEG", 85));
    }

    void aPhotoTurnedByItsFileIsStoredUpright()
    {
        // Red on the left, blue on the right; the file says: turn it a quarter clockwise.
        QImage sideways(40, 20, QImage::Format_RGB32);
        sideways.fill(Qt::blue);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                sideways.setPixel(x, y, qRgb(255, 0, 0));
        // The file carries an orientation tag written by jpegWithOrientation; the comment above
        // says what turn it asks for.
        const QString path = fileWith(QStringLiteral("telefono.jpg"), jpegWithOrientation(sideways, 6));
        edit(10, [&](TfrmOrdenDeTrabajoAE& w) {
            prompts->answerFile(path);
            prompts->answerText(QStringLiteral("Parado"));
            driver::click(w, "btnAgregarImg");
            driver::click(w, "btnCancelar");
        });
        QImage stored;
        QVERIFY(stored.loadFromData(QByteArray::fromHex(fx->scalar("SELECT hex(imagen) FROM ImagenesOT").toLatin1())));
        // The 40 × 20 picture is stored as 20 × 40, so the turn was applied to the pixels
        // themselves.
        QCOMPARE(stored.size(), QSize(20, 40));
        QVERIFY(qRed(stored.pixel(10, 5)) > 200 && qBlue(stored.pixel(10, 5)) < 60);    // the left half, now on top
        QVERIFY(qBlue(stored.pixel(10, 35)) > 200 && qRed(stored.pixel(10, 35)) < 60);
    }

    // A photo from a current phone (40 megapixels) is stored, as JPEG of its full size.
    void aFortyMegapixelPhotoIsStored()
    {
        // 7300 × 5480 = 40,004,000 pixels, about 40 megapixels, which is below the 64-megapixel
        // limit the refusal test names.
        const QSize size(7300, 5480);
        const QString path =
            fileWith(QStringLiteral("telefono40.jpg"), encoded(filled(size.width(), size.height()), "jpeg"));
        edit(10, [&](TfrmOrdenDeTrabajoAE& w) {
            prompts->answerFile(path);
            prompts->answerText(QStringLiteral("Lateral"));
            driver::click(w, "btnAgregarImg");
            driver::click(w, "btnCancelar");
        });
        QVERIFY2(prompts->errors().isEmpty(), qPrintable(prompts->errors().join('\n')));
        QCOMPARE(fx->rows("SELECT texto FROM ImagenesOT"), QStringList{"Lateral"});
        QBuffer stored;
        stored.setData(QByteArray::fromHex(fx->scalar("SELECT hex(imagen) FROM ImagenesOT").toLatin1()));
        // The size is taken from the reader, which gets it from the JPEG header without decoding
        // every pixel.
        QCOMPARE(QImageReader(&stored, "jpeg").size(), size);
    }

    void theDescriptionCancelledIsADashAndConfirmedEmptyIsEmpty()
    {
        const QString path = fileWith(QStringLiteral("foto.png"), encoded(filled(8, 8), "png"));
        edit(10, [&](TfrmOrdenDeTrabajoAE& w) {
            prompts->answerFile(path);
            // First add: the description dialog is cancelled, yet the picture is still stored,
            // with "-" as its description.
            prompts->answerCancel();
            driver::click(w, "btnAgregarImg");
            prompts->answerFile(path);
            // Second add: an empty description confirmed with OK is stored as an empty string.
            prompts->answerText(QString());
            driver::click(w, "btnAgregarImg");
            const auto asked = prompts->shown("input");
            QCOMPARE(asked.size(), 2);
            QCOMPARE(asked.first().caption, QStringLiteral("Imagenes"));
            QCOMPARE(asked.first().text, QStringLiteral("Ingrese descripción de la imagen"));
            // The description dialog starts empty.
            QCOMPARE(asked.first().initial, QString());
            driver::click(w, "btnCancelar");
        });
        QCOMPARE(fx->rows("SELECT texto FROM ImagenesOT ORDER BY idImagenOT"), (QStringList{"-", ""}));
    }

    void aPictureOnANewOrderStoresTheOrderFirstWithoutAsking()
    {
        const QString path = fileWith(QStringLiteral("foto.bmp"), encoded(filled(8, 8), "bmp"));
        QVERIFY(!edit(-1, [&](TfrmOrdenDeTrabajoAE& w) {
            // Without customer: the message, and no dialog.
            driver::click(w, "btnAgregarImg");
            // Without a customer, the add is refused with the customer warning before any picture
            // dialog opens.
            QCOMPARE(prompts->messages(), QStringList{"Antes de Grabar, hay seleccionar al cliente"});
            QVERIFY(prompts->shown("picture").isEmpty());
            pickCustomer(QStringLiteral("Gómez"));
            driver::click(w, "btnClienteAM");
            prompts->answerFile(path);
            prompts->answerText(QStringLiteral("Ingreso"));
            driver::click(w, "btnAgregarImg");
            // With a customer, the order is stored first without the question that a new amount
            // line asks.
            QVERIFY(prompts->shown("question").isEmpty());
            driver::click(w, "btnCancelar");
        }));
        // The picture belongs to the new order, number 504, even though the window was cancelled,
        // because the add stored the order; edit still returns false.
        QCOMPARE(fx->rows("SELECT o.nroOrden, i.texto FROM ImagenesOT i JOIN OrdenesDeTrabajo o"
                          " ON o.idOrdenDeTrabajo = i.refOT"),
                 QStringList{"504|Ingreso"});
    }

    void aFileThatIsNoReadablePictureStoresNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // The five bad files are a text file named .jpg, a PNG cut to 80 bytes, PNG headers
        // claiming 2,500,000,000 and 72,000,000 pixels, and a JPEG cut to two thirds of its
        // length. The message must name the file and the reason, and the over-limit row also gives
        // the size.
        QTest::newRow("not a picture") << "notas.jpg" << QByteArray("esto no es una foto") << "no es una imagen";
        QTest::newRow("damaged") << "rota.png" << encoded(filled(64, 64), "png").left(80) << "dañada";
        QTest::newRow("claims 50,000 x 50,000") << "enorme.png" << pngClaiming(50000, 50000) << "demasiado grande";
        QTest::newRow("over 64 megapixels")
            << "grande.png" << pngClaiming(9000, 8000)
            << "demasiado grande (9000 x 8000 píxeles; el máximo es de 64 megapíxeles)";
        const QByteArray jpeg = encoded(patterned(64, 64), "jpeg");
        QTest::newRow("JPEG cut short") << "cortada.jpg" << jpeg.left(jpeg.size() * 2 / 3) << "dañada";
    }
    void aFileThatIsNoReadablePictureStoresNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString path = fileWith(name, bytes);
        // An earlier picture is present, so the test can see that a refused file leaves both the
        // list and the table as they were.
        fx->exec("INSERT INTO ImagenesOT (idImagenOT, refOT, imagen, texto) VALUES (5, 10, X'FFD8', 'Anterior')");
        edit(10, [&](TfrmOrdenDeTrabajoAE& w) {
            prompts->answerFile(path);
            driver::click(w, "btnAgregarImg");
            // A refused file raises exactly one error.
            QCOMPARE(prompts->errors().size(), 1);
            const QString error = prompts->errors().first();
            QVERIFY2(error.contains(name) && error.contains(reason), qPrintable(error));
            QVERIFY(prompts->shown("input").isEmpty()); // no description asked
            QCOMPARE(driver::columnShown(at<DBGrid>(w, "grdImagenes"), 0), QStringList{"Anterior"});
            driver::click(w, "btnCancelar");
        });
        // Only the earlier picture's key remains in the table.
        QCOMPARE(fx->rows("SELECT idImagenOT FROM ImagenesOT"), QStringList{"5"});
    }

    void describingAgainAndDeleting()
    {
        // Two pictures belong to order 10 and one to order 11, and only order 10's two are listed.
        fx->exec("INSERT INTO ImagenesOT (idImagenOT, refOT, imagen, texto) VALUES"
                 " (5, 10, X'FFD8', 'Frente'), (6, 10, X'FFD8', 'Costado'), (7, 11, X'FFD8', 'Otra orden')");
        edit(10, [this](TfrmOrdenDeTrabajoAE& w) {
            auto* list = at<DBGrid>(w, "grdImagenes");
            QCOMPARE(driver::columnShown(list, 0), (QStringList{"Frente", "Costado"}));
            driver::clickRowWith(list, QStringLiteral("idImagenOT"), 6);
            prompts->answerText(QStringLiteral("Lateral izquierdo"));
            driver::click(w, "btnModificarImg");
            QCOMPARE(prompts->last().text, QStringLiteral("Ingrese la nueva descripción"));
            // The new description is asked with the current one, "Costado", as the starting text.
            QCOMPARE(prompts->last().initial, QStringLiteral("Costado"));
            driver::clickRowWith(list, QStringLiteral("idImagenOT"), 5);
            prompts->answerCancel(); // the description stays
            driver::click(w, "btnModificarImg");
            // Picture 6 shows its new description, and picture 5 keeps "Frente" after the
            // cancelled dialog.
            QCOMPARE(driver::columnShown(list, 0), (QStringList{"Frente", "Lateral izquierdo"}));

            driver::clickRowWith(list, QStringLiteral("idImagenOT"), 5);
            // Answering No keeps both rows.
            prompts->answerNo();
            driver::click(w, "btnEliminarImg");
            QCOMPARE(prompts->last().caption, QStringLiteral("Borrar Imagen"));
            QCOMPARE(prompts->last().text, QStringLiteral("¿Elimino el renglón seleccionado?"));
            QCOMPARE(list->visibleRowCount(), 2);
            // The row is selected again before the second deletion, which is answered Yes.
            driver::clickRowWith(list, QStringLiteral("idImagenOT"), 5);
            prompts->answerYes();
            driver::click(w, "btnEliminarImg");
            QCOMPARE(driver::columnShown(list, 0), QStringList{"Lateral izquierdo"});
            driver::click(w, "btnCancelar");
        });
        // Picture 5 is gone from the table, and order 11's picture 7 is untouched.
        QCOMPARE(fx->rows("SELECT idImagenOT, texto FROM ImagenesOT ORDER BY idImagenOT"),
                 (QStringList{"6|Lateral izquierdo", "7|Otra orden"}));
    }

    void aPictureIsReadWhenItIsShown()
    {
        // Local names for the helpers keep the SQL lines below short.
        const auto jpeg = jpegHex;
        const auto colour = colourShown;
        fx->exec(QStringLiteral("INSERT INTO ImagenesOT (idImagenOT, refOT, imagen, texto) VALUES"
                                " (5, 10, X'%1', 'Frente'), (6, 10, X'%2', 'Costado')")
                     .arg(jpeg(Qt::red), jpeg(Qt::blue)));
        edit(10, [&](TfrmOrdenDeTrabajoAE& w) {
            // The order opens on its notes: no picture has been read, so one
            // changed in the database meanwhile shows as it is now.
            fx->exec(QStringLiteral("UPDATE ImagenesOT SET imagen = X'%1' WHERE idImagenOT = 5").arg(jpeg(Qt::green)));
            showPage(w, "tabImagenes");
            auto* picture = at<DBImage>(w, "dbImagen");
            QVERIFY(greenish(colour(picture)));
            // Moving to picture 6 reads it and shows it blue.
            driver::clickRowWith(at<DBGrid>(w, "grdImagenes"), QStringLiteral("idImagenOT"), 6);
            QVERIFY(bluish(colour(picture)));
            // Described again: the picture stays as stored.
            prompts->answerText(QStringLiteral("Lateral"));
            driver::click(w, "btnModificarImg");
            // Describing reloads the list, and the list comes back on its first row, picture 5,
            // shown green.
            QVERIFY(greenish(colour(picture))); // the list reloaded stands on its first picture
            driver::click(w, "btnCancelar");
        });
        // Describing leaves the stored bytes unchanged. SQLite's hex() gives uppercase, hence
        // toUpper on the expected hex.
        QCOMPARE(fx->rows("SELECT idImagenOT, hex(imagen), texto FROM ImagenesOT ORDER BY idImagenOT"),
                 (QStringList{"5|" + jpeg(Qt::green).toUpper() + "|Frente",
                              "6|" + jpeg(Qt::blue).toUpper() + "|Lateral"}));
    }

    // Order 10 is open, its pictures 5 ("Frente") and 6 ("Costado") listed;
    // then, at another workstation, picture 6 is deleted, or deleted and its key
    // taken by a picture added to order 11 (SQLite gives the highest key
    // again), or order 10 is deleted, or the database is held locked while the
    // button acts. With picture 6 current, each button acts on what is stored:
    // a picture that is no longer this order's is neither shown, removed,
    // exported nor described; nothing is stored against a deleted order, nor
    // stock drawn for it (the new line would take 1 of article 1's 20); and
    // after a refused save the list shows the stored pictures.
    void picturesAndLinesMeetWhatChangedElsewhere_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<Otra>("otra");
        QTest::addColumn<QString>("message");     // a warning, "" none
        QTest::addColumn<QString>("error");       // "" none; kCualquiera: the database's own words
        QTest::addColumn<QStringList>("pictures"); // stored at the end: key|order|description
        QTest::addColumn<QStringList>("listed");   // the descriptions the list shows at the end
        QTest::addColumn<int>("stock");           // article 1's

        // This is the wording expected when a save meets order 10 after it was deleted elsewhere.
        const QString borrado = QStringLiteral("Error Grabar Datos - El registro fue borrado en otra estación de "
                                               "trabajo; no se guardó ningún cambio.");
        const QString noElimina = QStringLiteral("No se puede eliminar: la imagen ya no está en la base.");
        const QString noModifica = QStringLiteral("No se puede modificar: la imagen ya no está en la base.");
        const QString noExporta = QStringLiteral("No se puede exportar: la imagen ya no está en la base.");
        const QString frente = QStringLiteral("5|10|Frente");
        const QString costado = QStringLiteral("6|10|Costado");
        const QString otraOrden = QStringLiteral("6|11|Otra orden"); // order 11's, on picture 6's key
        const QStringList ambas{frente, costado};
        const QStringList soloFrente{frente};
        const QStringList frenteYOtraOrden{frente, otraOrden};
        const QStringList listadas{"Frente", "Costado"};
        const QStringList listadaFrente{"Frente"};
        // Named by the button without its "btn" and by what happened elsewhere.
        const auto row = [](const char* button, const char* state, Otra otra) {
            // Returns the new data row, so the caller streams the remaining columns into it.
            // button + 3 skips "btn", so "btnEliminarImg" with "picture intact" names the row
            // "EliminarImg, picture intact".
            return &(QTest::addRow("%s, %s", button + 3, state) << QString::fromLatin1(button) << otra);
        };
        // These states name what the other workstation did; Otra holds the same choice for the
        // test function.
        const char* intacta = "picture intact";
        const char* borrada = "picture deleted";
        const char* ocupada = "its key taken by another order";
        const char* ordenBorrada = "order deleted";
        const char* bloqueada = "database locked";

        *row("btnEliminarImg", intacta, Otra::Nada) << "" << "" << soloFrente << listadaFrente << 20;
        *row("btnEliminarImg", borrada, Otra::BorraLaImagen) << noElimina << "" << soloFrente << listadaFrente << 20;
        *row("btnEliminarImg", ocupada, Otra::OcupaSuClave)
            << noElimina << "" << frenteYOtraOrden << listadaFrente << 20;
        // Removing a picture stores nothing against the order.
        *row("btnEliminarImg", ordenBorrada, Otra::BorraLaOrden) << "" << "" << soloFrente << listadaFrente << 20;

        *row("btnModificarImg", intacta, Otra::Nada)
            << "" << "" << QStringList{frente, "6|10|Lateral"} << QStringList{"Frente", "Lateral"} << 20;
        *row("btnModificarImg", borrada, Otra::BorraLaImagen) << noModifica << "" << soloFrente << listadaFrente << 20;
        *row("btnModificarImg", ocupada, Otra::OcupaSuClave)
            << noModifica << "" << frenteYOtraOrden << listadaFrente << 20;
        *row("btnModificarImg", ordenBorrada, Otra::BorraLaOrden) << "" << borrado << ambas << listadas << 20;
        *row("btnModificarImg", bloqueada, Otra::Bloquea) << "" << kCualquiera << ambas << listadas << 20;

        *row("btnExportarImg", intacta, Otra::Nada) << "" << "" << ambas << listadas << 20;
        *row("btnExportarImg", borrada, Otra::BorraLaImagen) << noExporta << "" << soloFrente << listadaFrente << 20;
        *row("btnExportarImg", ocupada, Otra::OcupaSuClave)
            << noExporta << "" << frenteYOtraOrden << listadaFrente << 20;
        // Reading stores nothing: a deleted order's picture is still exported.
        *row("btnExportarImg", ordenBorrada, Otra::BorraLaOrden) << "" << "" << ambas << listadas << 20;

        // The pictures are not listed again: the list shows what it showed.
        *row("btnMontoNuevo", intacta, Otra::Nada) << "" << "" << ambas << listadas << 19;
        *row("btnMontoNuevo", borrada, Otra::BorraLaImagen) << "" << "" << soloFrente << listadas << 19;
        *row("btnMontoNuevo", ocupada, Otra::OcupaSuClave) << "" << "" << frenteYOtraOrden << listadas << 19;
        *row("btnMontoNuevo", ordenBorrada, Otra::BorraLaOrden) << "" << borrado << ambas << listadas << 20;

        *row("btnAgregarImg", intacta, Otra::Nada)
            << "" << "" << QStringList{frente, costado, "7|10|Nueva"} << QStringList{"Frente", "Costado", "Nueva"}
            << 20;
        *row("btnAgregarImg", borrada, Otra::BorraLaImagen)
            << "" << "" << QStringList{frente, "6|10|Nueva"} << QStringList{"Frente", "Nueva"} << 20;
        *row("btnAgregarImg", ocupada, Otra::OcupaSuClave)
            << "" << "" << QStringList{frente, otraOrden, "7|10|Nueva"} << QStringList{"Frente", "Nueva"} << 20;
        *row("btnAgregarImg", ordenBorrada, Otra::BorraLaOrden) << "" << borrado << ambas << listadas << 20;
        *row("btnAgregarImg", bloqueada, Otra::Bloquea) << "" << kCualquiera << ambas << listadas << 20;
    }
    void picturesAndLinesMeetWhatChangedElsewhere()
    {
        QFETCH(QString, button);
        QFETCH(Otra, otra);
        QFETCH(QString, message);
        QFETCH(QString, error);
        QFETCH(QStringList, pictures);
        QFETCH(QStringList, listed);
        QFETCH(int, stock);
        fx->exec(QStringLiteral("INSERT INTO ImagenesOT (idImagenOT, refOT, imagen, texto) VALUES"
                                " (5, 10, X'%1', 'Frente'), (6, 10, X'%2', 'Costado')")
                     .arg(jpegHex(Qt::red), jpegHex(Qt::blue)));
        const QString nueva = fileWith(QStringLiteral("nueva.png"), encoded(filled(32, 24, Qt::green), "png"));
        const QString exportada = QDir::current().filePath(QStringLiteral("foto.jpg"));
        // Picture 6 still belongs to order 10 unless it was deleted or its key was reused. Only
        // then is it expected to be shown blue.
        const bool sigueSiendoDeLaOrden = otra != Otra::BorraLaImagen && otra != Otra::OcupaSuClave;

        edit(10, [&](TfrmOrdenDeTrabajoAE& w) {
            // The other workstation acts after the window opened and before the pictures page
            // shows, so the list still holds row 6 as it was read earlier.
            if (otra == Otra::BorraLaImagen || otra == Otra::OcupaSuClave)
                fx->execElsewhere("DELETE FROM ImagenesOT WHERE idImagenOT = 6");
            if (otra == Otra::OcupaSuClave)
                fx->execElsewhere(QStringLiteral("INSERT INTO ImagenesOT (refOT, imagen, texto) VALUES"
                                                 " (11, X'%1', 'Otra orden')")
                                      .arg(jpegHex(Qt::green)));
            if (otra == Otra::BorraLaOrden)
                fx->execElsewhere("UPDATE OrdenesDeTrabajo SET bVisible = 0 WHERE idOrdenDeTrabajo = 10");

            showPage(w, "tabImagenes");
            auto* list = at<DBGrid>(w, "grdImagenes");
            driver::clickRowWith(list, QStringLiteral("idImagenOT"), 6);
            // The picture must be shown blue exactly when picture 6 is still order 10's. Otherwise
            // it must not be shown as blue: a deleted picture shows nothing, and the reused key's
            // picture is green.
            QCOMPARE(bluish(colourShown(at<DBImage>(w, "dbImagen"))), sigueSiendoDeLaOrden);

            // Answers only for what is asked: one asked unscripted fails the test.
            if (button == "btnEliminarImg")
                prompts->answerYes();
            if (button == "btnModificarImg" && message.isEmpty())
                prompts->answerText(QStringLiteral("Lateral"));
            if (button == "btnExportarImg" && message.isEmpty())
                prompts->answerFile(exportada);
            if (button == "btnAgregarImg") {
                prompts->answerFile(nueva);
                prompts->answerText(QStringLiteral("Nueva"));
            }
            if (button == "btnMontoNuevo") {
                showPage(w, "tabCostos");
                // The new line is code B-01, confirmed with Enter and then OK. If the editor stays
                // open after OK, its save was refused, so it is cancelled.
                driver::whenShown<TfrmOTMontos_AM>([](TfrmOTMontos_AM& line) {
                    driver::type(at<QLineEdit>(line, "dbCodigo"), "B-01");
                    driver::pressEnter(at(line, "dbCodigo"));
                    driver::click(line, "btnOK");
                    if (line.isVisible()) // refused: it stays open
                        driver::click(line, "btnCancelar");
                });
            }
            // Another program in the middle of a save: ours gives up soon.
            std::unique_ptr<SqlConnection> otroPrograma;
            std::optional<BusyTimeoutScope> pocaEspera;
            if (otra == Otra::Bloquea) {
                // A second connection begins an immediate transaction and holds the write lock
                // during the click. Meanwhile the editor's own connection gets a 100-millisecond
                // busy limit.
                otroPrograma = std::make_unique<SqlConnection>();
                otroPrograma->open(DM_General->cnxBase.path());
                otroPrograma->execute(QStringLiteral("BEGIN IMMEDIATE"));
                pocaEspera.emplace(DM_General->cnxBase, 100);
            }
            driver::click(w, qPrintable(button));
            // The lock is released right after the click, before the checks and the final Cancel.
            if (otroPrograma)
                otroPrograma->execute(QStringLiteral("ROLLBACK"));

            // The warning, if any, is the only message expected, and each message shown must carry
            // the warning icon.
            QCOMPARE(prompts->messages(), message.isEmpty() ? QStringList() : QStringList{message});
            for (const auto& aviso : prompts->shown("message"))
                QCOMPARE(aviso.icon, Prompts::Icon::Warning);
            // For a locked database only the number of errors is checked, since the words come
            // from the database.
            if (error == kCualquiera)
                QCOMPARE(prompts->errors().size(), 1);
            else
                QCOMPARE(prompts->errors(), error.isEmpty() ? QStringList() : QStringList{error});
            // Every scripted answer was used, so nothing was left unasked.
            QCOMPARE(prompts->pendingAnswers(), 0);
            // After a refused save the list reloads from the table, while after a new amount line
            // it keeps what it showed.
            QCOMPARE(driver::columnShown(list, 0), listed);
            driver::click(w, "btnCancelar");
        });
        QCOMPARE(fx->rows("SELECT idImagenOT, refOT, texto FROM ImagenesOT ORDER BY idImagenOT"), pictures);
        // Order 10's two live lines are expected, plus the new line of 1 unit in the rows where
        // stock fell to 19.
        QStringList lines{"10|B-01|4", "10|MO|1"};
        if (stock == 19)
            lines << "10|B-01|1"; // the new line
        // %g prints whole quantities without a decimal part, so a quantity of 4.0 shows as 4.
        QCOMPARE(fx->rows("SELECT refOT, codigo, printf('%g', cantidad) FROM OrdenesDeTrabajoMontos"
                          " WHERE bVisible = 1 ORDER BY idOTMonto"),
                 lines);
        QCOMPARE(fx->scalar("SELECT stockActual FROM Articulos WHERE idArticulo = 1").toInt(), stock);
        QCOMPARE(order(10, "bVisible"), otra == Otra::BorraLaOrden ? QStringLiteral("0") : QStringLiteral("1"));
        const bool exporto = button == "btnExportarImg" && message.isEmpty();
        // An export writes foto.jpg only in the rows that give no warning.
        QCOMPARE(QDir::current().entryList({QStringLiteral("*.jpg")}, QDir::Files),
                 exporto ? QStringList{"foto.jpg"} : QStringList());
    }

    // While another program holds the database's lock, moving to another
    // picture does not wait for it: nothing is shown meanwhile, and the picture
    // once the lock is gone. The lock holder gives up after a few seconds, so a
    // read that waited would get the picture while the test expects none.
    void aPictureLockedElsewhereShowsOnceItCanBeRead()
    {
        fx->exec(QStringLiteral("INSERT INTO ImagenesOT (idImagenOT, refOT, imagen, texto) VALUES"
                                " (5, 10, X'%1', 'Frente'), (6, 10, X'%2', 'Costado')")
                     .arg(jpegHex(Qt::green), jpegHex(Qt::blue)));
        edit(10, [this](TfrmOrdenDeTrabajoAE& w) {
            showPage(w, "tabImagenes");
            auto* picture = at<DBImage>(w, "dbImagen");
            QVERIFY(greenish(colourShown(picture)));
            // The holder releases locked once its exclusive transaction has begun; release tells
            // it to commit.
            QSemaphore locked, release;
            std::thread holder([&] {
                SqlConnection other;
                other.open(DM_General->cnxBase.path());
                other.execute(QStringLiteral("BEGIN EXCLUSIVE"));
                locked.release();
                // The holder waits at most 3 seconds for the release, so it commits even if the
                // test stops first.
                release.tryAcquire(1, 3000);
                other.execute(QStringLiteral("COMMIT"));
            });
            // The click happens only while the lock is held.
            locked.acquire();
            driver::clickRowWith(at<DBGrid>(w, "grdImagenes"), QStringLiteral("idImagenOT"), 6);
            // The picture is sampled right after the click; an invalid colour means nothing was
            // shown.
            const QColor whileLocked = colourShown(picture);
            release.release();
            // Joining the thread ensures the lock is gone before the checks.
            holder.join();
            QVERIFY(!whileLocked.isValid());
            // QTRY gives the window time to read the picture once the lock is gone.
            QTRY_VERIFY(bluish(colourShown(picture)));
            driver::click(w, "btnCancelar");
        });
    }

    void anOrderWithoutPicturesShowsOneBlankRowThatIsIgnored()
    {
        QVERIFY(!edit(11, [this](TfrmOrdenDeTrabajoAE& w) {
            // An order without pictures shows one blank row.
            QCOMPARE(at<DBGrid>(w, "grdImagenes")->visibleRowCount(), 1);
            driver::click(w, "btnModificarImg"); // no question: a scripted prompt would fail the test
            driver::click(w, "btnExportarImg");
            // Exporting with no stored picture gives this message and opens no save dialog.
            QCOMPARE(prompts->messages(), QStringList{"No hay ninguna imagen guardada para exportar."});
            QVERIFY(prompts->shown("saveFile").isEmpty());
            driver::click(w, "btnCancelar");
        }));
        // Neither button stored anything.
        QCOMPARE(fx->count("ImagenesOT"), 0);
    }

    void exportWritesTheStoredJpegUnderAJpgName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("existing"); // a file of the ".jpg" name is there already
        QTest::addColumn<int>("answer");    // to the question about it: 1 Yes, 0 No, -1 not asked
        QTest::addColumn<bool>("written");
        // A name typed with .png is written as foto.jpg. If foto.jpg already exists, the program
        // asks before replacing it, and answering No leaves the old content.
        QTest::newRow("typed .jpg") << "foto.jpg" << false << -1 << true;
        QTest::newRow("typed .png") << "foto.png" << false << -1 << true;
        QTest::newRow("typed .png, foto.jpg exists, replaced") << "foto.png" << true << 1 << true;
        QTest::newRow("typed .png, foto.jpg exists, kept") << "foto.png" << true << 0 << false;
        // The dialog itself asked about the very name written.
        QTest::newRow("typed .jpg, it exists") << "foto.jpg" << true << -1 << true;
    }
    void exportWritesTheStoredJpegUnderAJpgName()
    {
        QFETCH(QString, typed);
        QFETCH(bool, existing);
        QFETCH(int, answer);
        QFETCH(bool, written);
        // The stored picture is a quality-85 JPEG, and the export must write these exact bytes.
        const QByteArray jpeg = encoded(filled(8, 8), "JPEG", 85);
        fx->exec(QStringLiteral("INSERT INTO ImagenesOT (idImagenOT, refOT, imagen, texto) VALUES (17, 10, X'%1', 'Frente')")
                     .arg(QString::fromLatin1(jpeg.toHex())));
        const QString target = QDir::current().filePath(QStringLiteral("foto.jpg"));
        // The existing file holds the text "anterior", so a kept file can be told apart from a
        // replaced one.
        if (existing)
            fileWith(QStringLiteral("foto.jpg"), "anterior");
        edit(10, [&](TfrmOrdenDeTrabajoAE& w) {
            prompts->answerFile(QDir::current().filePath(typed));
            if (answer >= 0)
                answer ? prompts->answerYes() : prompts->answerNo();
            driver::click(w, "btnExportarImg");
            driver::click(w, "btnCancelar");
        });
        const auto asked = prompts->shown("saveFile");
        QCOMPARE(asked.size(), 1);
        // The dialog proposes "imagen_" followed by the picture's key, 17, with the .jpg
        // extension.
        QCOMPARE(asked.first().request.fileName, QStringLiteral("imagen_17"));
        QCOMPARE(asked.first().request.defaultExtension, QStringLiteral(".jpg"));
        // The program asks its own question only when the typed name was not .jpg and foto.jpg
        // already exists.
        QCOMPARE(prompts->shown("question").size(), answer >= 0 ? 1 : 0);
        QCOMPARE(prompts->pendingAnswers(), 0);
        QFile out(target);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), written ? jpeg : QByteArray("anterior"));
        // No file is ever written under the typed .png name.
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("foto.png"))));
    }
};

// QTEST_MAIN builds the application object and runs each private slot as a test, calling init
// before and cleanup after each one.
QTEST_MAIN(TestOrdenTrabajo)
#include "test_ordentrabajo.moc"
