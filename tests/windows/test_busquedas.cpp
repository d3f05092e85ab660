// The customer and vehicle searches, driven through their controls.
#include "dbgrid.h"
#include "dmfixture.h"
#include "frm_buscarCliente.h"
#include "frm_buscarvehiculo.h"
#include "frm_ordentrabajobuscar.h"
#include "dateedit.h"
#include "radiogroup.h"
#include "scriptedprompts.h"
#include "windowdriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QtTest>

namespace {

using driver::keysListed;

void seed(DmFixture& fx)
{
    fx.exec("INSERT INTO Clientes (idCliente, nombre, cuit, documento, bvisible) VALUES"
            " (1, 'José Pérez', '20-12345678-9', '12345678', 1),"
            " (2, 'Josefina Ruiz', NULL, '87654321', 1),"
            " (3, 'Pérez Borrado', '20-1', '1', 0),"
            " (4, NULL, '20-4', '4', 1),"
            " (5, 'O''Connor 100%', '30-5', '5', 1);"
            "INSERT INTO Vehiculos (idVehiculo, refModelo, patente, modelo, refPropietario, bvisible) VALUES"
            " (1, 1, 'AB123CD', 2019, 1, 1), (2, 14, 'XY987ZW', 2015, 2, 1), (3, 14, 'GOL000', 2010, 3, 0);"
            // Orders: open ones (10, 12, 14 of a deleted customer and vehicle), a closed one (11), a
            // deleted one (13). The fixture's clock says 5 March 2024.
            "INSERT INTO OrdenesDeTrabajo (idOrdenDeTrabajo, nroOrden, refVehiculo, refCliente, ingFecha, egresoFecha,"
            " bVisible) VALUES"
            " (10, 100, 1, 1, '2024-03-01', NULL, 1),"
            " (11, 101, 1, 1, '2024-02-20', '2024-03-04', 1),"
            " (12, 102, 2, 2, '2024-03-05', NULL, 1),"
            " (13, 103, 2, 2, '2024-03-05', NULL, 0),"
            " (14, 104, 3, 3, '2023-12-24', NULL, 1)");
}

} // namespace

class TestBusquedas : public QObject {
    Q_OBJECT
    std::unique_ptr<DmFixture> fx;
    ScriptedPrompts* prompts = nullptr;

private slots:
    void init()
    {
        fx = std::make_unique<DmFixture>();
        prompts = &ScriptedPrompts::install();
        seed(*fx);
    }
    void cleanup() { fx.reset(); }

    void customerSearchOpensListingEveryNamedLiveCustomer()
    {
        driver::whenShown<TfrmBuscarCliente>([](TfrmBuscarCliente& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Buscar cliente"));
            QCOMPARE(driver::child<RadioGroup>(w, "rgCriterio")->itemIndex(), 0);
            QCOMPARE(keysListed(driver::child<DBGrid>(w, "RxDBGrid1"), "idCliente"), (QList<int>{1, 2, 5}));
            driver::click(w, "btnCancelar");
        });
        QCOMPARE(TfrmBuscarCliente::Elegir(nullptr), -1);
    }

    void customerSearchCriteria_data()
    {
        QTest::addColumn<int>("criterion");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("name, blanks around") << 0 << "  pérez " << QList<int>{1};
        QTest::newRow("name, many") << 0 << "jos" << QList<int>{1, 2};
        QTest::newRow("name, none") << 0 << "zzz" << QList<int>{};
        QTest::newRow("name, quote") << 0 << "O'C" << QList<int>{5};
        QTest::newRow("name, percent is a wildcard") << 0 << "%" << QList<int>{1, 2, 5};
        QTest::newRow("name, only blanks") << 0 << "   " << QList<int>{1, 2, 5};
        QTest::newRow("CUIT, empty leaves out a null one") << 1 << "" << QList<int>{1, 4, 5};
        QTest::newRow("CUIT, underscore is a wildcard") << 1 << "0_5" << QList<int>{5};
        QTest::newRow("document") << 2 << "8765" << QList<int>{2};
    }
    void customerSearchCriteria()
    {
        QFETCH(int, criterion);
        QFETCH(QString, text);
        QFETCH(QList<int>, expected);
        driver::whenShown<TfrmBuscarCliente>([&](TfrmBuscarCliente& w) {
            driver::child<RadioGroup>(w, "rgCriterio")->button(criterion)->click();
            auto* edBuscar = driver::child<QLineEdit>(w, "edBuscar");
            driver::type(edBuscar, text);
            driver::pressEnter(edBuscar);
            QCOMPARE(keysListed(driver::child<DBGrid>(w, "RxDBGrid1"), "idCliente"), expected);
            QVERIFY(w.isVisible()); // Enter searched, it did not choose
            driver::click(w, "btnCancelar");
        });
        QCOMPARE(TfrmBuscarCliente::Elegir(nullptr), -1);
        QVERIFY(prompts->errors().isEmpty());
    }

    void okOnAnEmptyGridDoesNothingThenADoubleClickChooses()
    {
        driver::whenShown<TfrmBuscarCliente>([](TfrmBuscarCliente& w) {
            auto* edBuscar = driver::child<QLineEdit>(w, "edBuscar");
            driver::type(edBuscar, QStringLiteral("nadie"));
            driver::click(w, "btnBuscar");
            driver::click(w, "btnOK");
            QVERIFY(w.isVisible());
            driver::type(edBuscar, QStringLiteral("josefina"));
            driver::child<RadioGroup>(w, "rgCriterio")->button(2)->click(); // choosing alone does not search
            QCOMPARE(driver::child<DBGrid>(w, "RxDBGrid1")->visibleRowCount(), 0);
            driver::child<RadioGroup>(w, "rgCriterio")->button(0)->click();
            driver::click(w, "btnBuscar");
            driver::doubleClickRow(driver::child<DBGrid>(w, "RxDBGrid1"), 0);
        });
        QCOMPARE(TfrmBuscarCliente::Elegir(nullptr), 2);
    }

    void vehicleSearchStartsEmptyAndFindsByEachCriterion()
    {
        driver::whenShown<TfrmBuscarVehiculo>([](TfrmBuscarVehiculo& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Buscar vehiculo"));
            auto* grid = driver::child<DBGrid>(w, "RxDBGrid1");
            QCOMPARE(grid->visibleRowCount(), 0);
            driver::click(w, "btnOK"); // nothing to choose yet
            QVERIFY(w.isVisible());

            auto* rg = driver::child<RadioGroup>(w, "rgCriterio");
            auto* dato = driver::child<QLineEdit>(w, "edDato");
            QCOMPARE(rg->itemIndex(), 0);
            driver::type(dato, QStringLiteral(" volks "));
            driver::pressEnter(dato);
            QCOMPARE(keysListed(grid, "idVehiculo"), QList<int>{2}); // the deleted Gol stays out
            rg->button(3)->click();
            driver::type(dato, QStringLiteral("pérez"));
            driver::click(w, "btnCliente");
            QCOMPARE(keysListed(grid, "idVehiculo"), QList<int>{1});
            rg->button(2)->click();
            driver::type(dato, QString());
            driver::click(w, "btnCliente");
            QCOMPARE(keysListed(grid, "idVehiculo"), (QList<int>{1, 2}));
            driver::type(dato, QStringLiteral("XY9"));
            driver::pressEnter(dato);
            driver::click(w, "btnOK");
        });
        QCOMPARE(TfrmBuscarVehiculo::Elegir(nullptr), 2);
    }

    // Each criterion with the text trimmed: none found, many found, and texts that
    // are only blanks, a quote, "%" or "_", which are searched for as data.
    void vehicleSearchCriteria_data()
    {
        QTest::addColumn<int>("criterion");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("make, blanks around") << 0 << "  volks  " << QList<int>{2, 4};
        QTest::newRow("make, none") << 0 << "tata" << QList<int>{};
        QTest::newRow("make, empty leaves out no make") << 0 << "" << QList<int>{1, 2, 4, 6};
        QTest::newRow("model, many") << 1 << "o" << QList<int>{2, 4, 6};
        QTest::newRow("model, none") << 1 << "zzz" << QList<int>{};
        QTest::newRow("plate, only blanks") << 2 << "   " << QList<int>{1, 2, 4, 5, 6};
        QTest::newRow("plate, percent alone") << 2 << "%" << QList<int>{1, 2, 4, 5, 6};
        QTest::newRow("plate, underscore alone") << 2 << "_" << QList<int>{1, 2, 4, 6};
        QTest::newRow("plate, underscore inside") << 2 << "A_B" << QList<int>{4};
        QTest::newRow("plate, percent inside") << 2 << "100%" << QList<int>{4};
        QTest::newRow("plate, other case") << 2 << "xy9" << QList<int>{2};
        QTest::newRow("owner, quote") << 3 << "o'c" << QList<int>{4};
        QTest::newRow("owner, deleted owner found") << 3 << "pérez" << QList<int>{1, 6};
        QTest::newRow("owner, empty leaves out no name") << 3 << "" << QList<int>{1, 2, 4, 6};
        QTest::newRow("owner, injection text is data") << 3 << "' OR 1=1 --" << QList<int>{};
    }
    void vehicleSearchCriteria()
    {
        QFETCH(int, criterion);
        QFETCH(QString, text);
        QFETCH(QList<int>, expected);
        fx->exec("INSERT INTO Vehiculos (idVehiculo, refModelo, patente, modelo, refPropietario, bvisible) VALUES"
                 " (4, 15, 'A_B 100%', 2020, 5, 1), (5, 0, '', 0, 4, 1), (6, 16, 'TY-1', 2012, 3, 1)");
        driver::whenShown<TfrmBuscarVehiculo>([&](TfrmBuscarVehiculo& w) {
            driver::child<RadioGroup>(w, "rgCriterio")->button(criterion)->click();
            auto* dato = driver::child<QLineEdit>(w, "edDato");
            driver::type(dato, text);
            driver::pressEnter(dato);
            QCOMPARE(keysListed(driver::child<DBGrid>(w, "RxDBGrid1"), "idVehiculo"), expected);
            QVERIFY(w.isVisible()); // Enter searched, it did not choose
            driver::click(w, "btnCancelar");
        });
        QCOMPARE(TfrmBuscarVehiculo::Elegir(nullptr), -1);
        QVERIFY(prompts->errors().isEmpty());
    }

    // A failing search shows the error and leaves the grid empty (its rows were
    // dropped first) and the dialog open; the next search works again.
    void failingVehicleSearchEmptiesTheGrid()
    {
        driver::whenShown<TfrmBuscarVehiculo>([this](TfrmBuscarVehiculo& w) {
            auto* grid = driver::child<DBGrid>(w, "RxDBGrid1");
            auto* dato = driver::child<QLineEdit>(w, "edDato");
            driver::pressEnter(dato);
            QCOMPARE(keysListed(grid, "idVehiculo"), (QList<int>{1, 2}));
            fx->exec("ALTER TABLE Clientes RENAME TO ClientesAparte");
            driver::pressEnter(dato);
            QCOMPARE(prompts->errors().size(), 1);
            QCOMPARE(grid->visibleRowCount(), 0);
            driver::click(w, "btnOK"); // nothing left to choose
            QVERIFY(w.isVisible());
            fx->exec("ALTER TABLE ClientesAparte RENAME TO Clientes");
            driver::click(w, "btnCliente");
            QCOMPARE(keysListed(grid, "idVehiculo"), (QList<int>{1, 2}));
            driver::click(w, "btnCancelar");
        });
        QCOMPARE(TfrmBuscarVehiculo::Elegir(nullptr), -1);
    }

    void workOrderSearchOpensOnTheOpenOrders()
    {
        driver::whenShown<TfrmOrdenTrabajoBuscar>([](TfrmOrdenTrabajoBuscar& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Buscar Orden de Trabajo"));
            QCOMPARE(driver::child<RadioGroup>(w, "rgCriterio")->itemIndex(), 5);
            QCOMPARE(driver::child<QStackedWidget>(w, "pcBusqueda")->currentWidget()->objectName(),
                     QStringLiteral("tabBlanco"));
            QCOMPARE(keysListed(driver::child<DBGrid>(w, "RxDBGrid1"), "idOrdenDeTrabajo"), (QList<int>{10, 12, 14}));
            driver::click(w, "btnCancelar");
        });
        QCOMPARE(TfrmOrdenTrabajoBuscar::Elegir(nullptr), -1);
    }

    void workOrderSearchByNumberAndDates()
    {
        driver::whenShown<TfrmOrdenTrabajoBuscar>([](TfrmOrdenTrabajoBuscar& w) {
            auto* rg = driver::child<RadioGroup>(w, "rgCriterio");
            auto* grid = driver::child<DBGrid>(w, "RxDBGrid1");
            rg->button(0)->click();
            QCOMPARE(driver::child<QStackedWidget>(w, "pcBusqueda")->currentWidget()->objectName(),
                     QStringLiteral("TabNroOrden"));
            QCOMPARE(keysListed(grid, "idOrdenDeTrabajo"), (QList<int>{10, 12, 14})); // choosing alone keeps the rows
            auto* numero = driver::child<QLineEdit>(w, "edCritOT");
            driver::type(numero, QStringLiteral("1o4")); // digits only
            QCOMPARE(numero->text(), QStringLiteral("14"));
            driver::type(numero, QStringLiteral("104"));
            driver::pressEnter(numero);
            QCOMPARE(keysListed(grid, "idOrdenDeTrabajo"), QList<int>{14}); // a deleted customer's order, by number
            driver::type(numero, QString());
            driver::click(w, "btnBuscar");
            QCOMPARE(grid->visibleRowCount(), 0); // empty searches for number 0

            rg->button(3)->click();
            auto* desde = driver::child<DateEdit>(w, "edFechaIni");
            auto* hasta = driver::child<DateEdit>(w, "edFechaFin");
            QCOMPARE(desde->date(), QDate(2024, 2, 4));
            QCOMPARE(hasta->date(), QDate(2024, 3, 5));
            desde->setDate(QDate(2024, 3, 5));
            driver::click(w, "btnBuscarFechas");
            QCOMPARE(keysListed(grid, "idOrdenDeTrabajo"), QList<int>{12}); // one day, the deleted order left out
            rg->button(4)->click(); // the range starts again
            QCOMPARE(desde->date(), QDate(2024, 2, 4));
            driver::click(w, "btnBuscarFechas");
            QCOMPARE(keysListed(grid, "idOrdenDeTrabajo"), QList<int>{11});
            rg->button(0)->click(); // a criterion chosen without searching: OK takes the last result's row
            driver::click(w, "btnOK");
        });
        QCOMPARE(TfrmOrdenTrabajoBuscar::Elegir(nullptr), 11);
    }

    void workOrderSearchByCustomerAndVehicle()
    {
        driver::whenShown<TfrmOrdenTrabajoBuscar>([](TfrmOrdenTrabajoBuscar& w) {
            auto* rg = driver::child<RadioGroup>(w, "rgCriterio");
            auto* grid = driver::child<DBGrid>(w, "RxDBGrid1");
            rg->button(1)->click();
            driver::whenShown<TfrmBuscarCliente>([](TfrmBuscarCliente& c) { driver::click(c, "btnCancelar"); });
            driver::click(w, "btnCliente");
            // A cancelled pick changes nothing.
            QCOMPARE(keysListed(grid, "idOrdenDeTrabajo"), (QList<int>{10, 12, 14}));

            driver::whenShown<TfrmBuscarCliente>([](TfrmBuscarCliente& c) {
                driver::type(driver::child<QLineEdit>(c, "edBuscar"), QStringLiteral("José"));
                driver::click(c, "btnBuscar");
                driver::click(c, "btnOK");
            });
            driver::click(w, "btnCliente");
            QCOMPARE(driver::child<QLabel>(w, "nombre")->text(), QStringLiteral("José Pérez"));
            QCOMPARE(driver::child<QLabel>(w, "cuit")->text(), QStringLiteral("20-12345678-9"));
            QCOMPARE(keysListed(grid, "idOrdenDeTrabajo"), (QList<int>{10, 11}));

            rg->button(2)->click();
            driver::whenShown<TfrmBuscarVehiculo>([](TfrmBuscarVehiculo& v) {
                v.findChild<RadioGroup*>("rgCriterio")->button(2)->click();
                driver::type(driver::child<QLineEdit>(v, "edDato"), QStringLiteral("XY9"));
                driver::click(v, "btnCliente");
                driver::click(v, "btnOK");
            });
            driver::click(w, "btnBusVehiculo");
            QCOMPARE(driver::child<QLabel>(w, "Patente")->text(), QStringLiteral("XY987ZW"));
            QCOMPARE(driver::child<QLabel>(w, "Marca")->text(), QStringLiteral("Volkswagen"));
            QCOMPARE(keysListed(grid, "idOrdenDeTrabajo"), QList<int>{12});
            driver::doubleClickRow(grid, 0);
        });
        QCOMPARE(TfrmOrdenTrabajoBuscar::Elegir(nullptr), 12);
    }

    void aCustomerWithoutOrdersLeavesTheGridEmptyAndOkDoesNothing()
    {
        driver::whenShown<TfrmOrdenTrabajoBuscar>([](TfrmOrdenTrabajoBuscar& w) {
            driver::child<RadioGroup>(w, "rgCriterio")->button(1)->click();
            driver::whenShown<TfrmBuscarCliente>([](TfrmBuscarCliente& c) {
                driver::type(driver::child<QLineEdit>(c, "edBuscar"), QStringLiteral("Connor"));
                driver::click(c, "btnBuscar");
                driver::click(c, "btnOK");
            });
            driver::click(w, "btnCliente");
            QCOMPARE(driver::child<QLabel>(w, "nombre")->text(), QStringLiteral("O'Connor 100%"));
            QCOMPARE(driver::child<DBGrid>(w, "RxDBGrid1")->visibleRowCount(), 0);
            driver::click(w, "btnOK");
            QVERIFY(w.isVisible());
            driver::click(w, "btnCancelar");
        });
        QCOMPARE(TfrmOrdenTrabajoBuscar::Elegir(nullptr), -1);
    }
};

QTEST_MAIN(TestBusquedas)
#include "test_busquedas.moc"
