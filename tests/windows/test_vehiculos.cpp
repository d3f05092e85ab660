// The vehicle editor and the customer's vehicle picker, driven through their controls.
#include "dmfixture.h"
#include "elegirmodelo.h"
#include "frm_vehiculosae.h"
#include "frm_vehiculoscliente.h"
#include "scriptedprompts.h"
#include "windowdriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

// Customers 1-3 own no, one and two vehicles; customer 4 owns a vehicle whose
// make was deleted (listed nowhere) and a deleted vehicle.
void seed(DmFixture& fx)
{
    // The highest vehicle id seeded is 14, so the tests read the first vehicle they add back as
    // 15. Make 20 is stored with 0 in its last column and owns model 40, which is what puts
    // vehicle 13 under a deleted make. Vehicle 14 has bvisible 0.
    fx.exec("INSERT INTO Clientes (idCliente, nombre, bvisible) VALUES"
            " (1, 'Ana Gómez', 1), (2, 'Beto Ruiz', 1), (3, 'Carla Díaz', 1), (4, 'Dora Paz', 1);"
            "INSERT INTO MarcasVehiculos VALUES (20, 'Zanella', 0);"
            "INSERT INTO ModelosVehiculos VALUES (40, 'ZB 110', 110, 20, 1);"
            "INSERT INTO Vehiculos (idVehiculo, refModelo, patente, modelo, refPropietario, chasis, motor, notas,"
            " bvisible, color) VALUES"
            " (10, 14, 'AB123CD', 2015, 2, 'CH-10', 'MO-10', 'nota', 1, 'Rojo'),"
            " (11, 1, 'XY987ZW', 2019, 3, '', '', NULL, 1, '-'),"
            " (12, 10, 'JK456LM', 2021, 3, '', '', NULL, 1, '-'),"
            " (13, 40, 'ZZ000', 2008, 4, '', '', NULL, 1, '-'),"
            " (14, 2, 'BORRADO', 2000, 4, '', '', NULL, 0, '-')");
}

// The editor's OK shows this message through the scripted prompts when no model is chosen, and the
// window stays open.
const char* kSinModelo = "Falta seleccionar el modelo del vehículo para poder cargarlo";

// The vehicles of the picker's grid, in the order shown.
QList<int> vehiclesShown(const QWidget& picker)
{
    // The order is the grid's display order, so an index into this list is the row to pass to
    // driver::clickRow.
    return driver::keysShown(driver::child<DBGrid>(picker, "RxDBGrid1"), QStringLiteral("idVehiculo"));
}

// The tests compare this list with ids written in ascending order, even after the grid has been
// re-sorted. Row positions come from vehiclesShown instead.
QList<int> vehiclesListed(const QWidget& picker)
{
    return driver::keysListed(driver::child<DBGrid>(picker, "RxDBGrid1"), QStringLiteral("idVehiculo"));
}

} // namespace

// Each private slot is one test. QtTest runs init before every test and cleanup after it, so every
// test starts from a new fixture holding only the seeded rows.
class TestVehiculos : public QObject {
    Q_OBJECT
    std::unique_ptr<DmFixture> fx;
    // Installed anew in each init. It records the messages() and errors() the windows raise, in
    // the order they were raised.
    ScriptedPrompts* prompts = nullptr;

    // Reads one vehicle as a '|'-joined row. Empty text comes back empty and SQL NULL comes back
    // as "NULL": "5||0|1|||NULL|1|-" is model 5, no plate, year 0, owner 1, empty chassis and
    // engine, NULL notes, visible, colour '-'.
    QStringList stored(int idVehiculo) const
    {
        return fx->rows(QString("SELECT refModelo, patente, modelo, refPropietario, chasis, motor, notas, bVisible,"
                                " color FROM Vehiculos WHERE idVehiculo = %1")
                            .arg(idVehiculo));
    }

private slots:
    // The fixture has to exist before seed writes into it. The prompts are installed before any
    // window can show one.
    void init()
    {
        fx = std::make_unique<DmFixture>();
        prompts = &ScriptedPrompts::install();
        seed(*fx);
    }
    // Dropping the fixture after each test keeps rows added by one test from showing up in the
    // next.
    void cleanup() { fx.reset(); }

    // ---- vehicle editor --------------------------------------------------------------

    void newVehicleNeedsAModelThenStoresWhatWasTyped()
    {
        // whenShown registers the steps to run once the editor appears. They run inside the modal
        // Editar call below, which returns only after the window closes.
        driver::whenShown<TfrmVehiculosAE>([this](TfrmVehiculosAE& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Vehiculo"));
            QCOMPARE(driver::text(w, "nombre"), QStringLiteral("Ana Gómez"));
            QCOMPARE(driver::text(w, "Marca"), QString());
            driver::type(driver::child<QLineEdit>(w, "dbPatente"), QStringLiteral("AA001BB"));
            driver::click(w, "btnOK");
            // The first OK is refused. Besides the message, the vehicle count stays at the five
            // seeded rows, so nothing was written.
            QCOMPARE(prompts->messages(), QStringList{kSinModelo});
            QVERIFY(w.isVisible());
            QCOMPARE(fx->count("Vehiculos"), 5);

            pickModel(w, QStringLiteral("hilux"));
            QCOMPARE(driver::text(w, "Marca"), QStringLiteral("Toyota"));
            QCOMPARE(driver::text(w, "modelo"), QStringLiteral("Hilux"));
            QCOMPARE(driver::text(w, "cilindrada"), QStringLiteral("2800"));
            driver::type(driver::child<QLineEdit>(w, "dbAno"), QStringLiteral("2022"));
            driver::type(driver::child<QLineEdit>(w, "dbColor"), QStringLiteral("Blanco"));
            driver::type(driver::child<QLineEdit>(w, "dbChasis"), QStringLiteral("8AJ123"));
            driver::type(driver::child<QLineEdit>(w, "dbMotor"), QStringLiteral("1GD456"));
            driver::type(driver::child<QPlainTextEdit>(w, "dbNotas"), QStringLiteral("Doble cabina"));
            driver::click(w, "btnOK");
        });
        // Passing -1 as the vehicle opens the editor for a new vehicle owned by customer 1. Editar
        // returns true because the window closed through a successful OK.
        QVERIFY(TfrmVehiculosAE::Editar(nullptr, 1, -1));
        QCOMPARE(stored(15), QStringList{"17|AA001BB|2022|1|8AJ123|1GD456|Doble cabina|1|Blanco"});
    }

    void newVehicleWithOnlyAModel()
    {
        driver::whenShown<TfrmVehiculosAE>([](TfrmVehiculosAE& w) {
            pickModel(w, QStringLiteral("Onix"));
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmVehiculosAE::Editar(nullptr, 1, -1));
        // With only a model picked, the stored row shows the defaults: empty plate, year 0, NULL
        // notes and colour '-'.
        QCOMPARE(stored(15), QStringList{"5||0|1|||NULL|1|-"});
    }

    void storedVehicleIsShownAndCancelKeepsIt()
    {
        driver::whenShown<TfrmVehiculosAE>([](TfrmVehiculosAE& w) {
            QCOMPARE(driver::text(w, "nombre"), QStringLiteral("Beto Ruiz"));
            QCOMPARE(driver::text(w, "Marca"), QStringLiteral("Volkswagen"));
            QCOMPARE(driver::text(w, "modelo"), QStringLiteral("Gol"));
            QCOMPARE(driver::child<QLineEdit>(w, "dbPatente")->text(), QStringLiteral("AB123CD"));
            QCOMPARE(driver::child<QLineEdit>(w, "dbAno")->text(), QStringLiteral("2015"));
            QCOMPARE(driver::child<QPlainTextEdit>(w, "dbNotas")->toPlainText(), QStringLiteral("nota"));
            pickModel(w, QStringLiteral("Clio"));
            driver::type(driver::child<QLineEdit>(w, "dbPatente"), QStringLiteral("CAMBIADA"));
            driver::click(w, "btnCancelar");
        });
        // Cancel makes Editar return false. The model and plate changed in the window never reach
        // row 10.
        QVERIFY(!TfrmVehiculosAE::Editar(nullptr, 2, 10));
        QCOMPARE(stored(10), QStringList{"14|AB123CD|2015|2|CH-10|MO-10|nota|1|Rojo"});
    }

    // The owner is always the customer the caller names.
    void okWritesTheCallersOwner()
    {
        driver::whenShown<TfrmVehiculosAE>([](TfrmVehiculosAE& w) {
            QCOMPARE(driver::text(w, "nombre"), QStringLiteral("Ana Gómez"));
            driver::type(driver::child<QLineEdit>(w, "dbColor"), QStringLiteral("Azul"));
            driver::click(w, "btnOK");
        });
        // Vehicle 10 belongs to customer 2, but the editor shows customer 1 and OK writes 1 as
        // refPropietario. Only the owner and the colour change.
        QVERIFY(TfrmVehiculosAE::Editar(nullptr, 1, 10));
        QCOMPARE(stored(10), QStringList{"14|AB123CD|2015|1|CH-10|MO-10|nota|1|Azul"});
    }

    // A model whose make was deleted shows nothing but stays the vehicle's model.
    void deletedMakeShowsNothingButKeepsTheModel()
    {
        driver::whenShown<TfrmVehiculosAE>([](TfrmVehiculosAE& w) {
            QCOMPARE(driver::text(w, "Marca"), QString());
            QCOMPARE(driver::text(w, "modelo"), QString());
            driver::click(w, "btnOK");
        });
        // No "missing model" message appears, because the vehicle still has model 40 even though
        // its make and model labels are blank. OK leaves refModelo as it was.
        QVERIFY(TfrmVehiculosAE::Editar(nullptr, 4, 13));
        QVERIFY(prompts->messages().isEmpty());
        QCOMPARE(fx->scalar("SELECT refModelo FROM Vehiculos WHERE idVehiculo = 13"), QStringLiteral("40"));
    }

    // OK on an empty make/model list takes the model away; Cancel there keeps it.
    void emptyPickDropsTheModel()
    {
        // The list window is answered with Cancel first, and the make label still reads Volkswagen
        // afterwards. After picking from an empty list, the label goes blank and OK is refused
        // with the missing-model message. Closing the editor with Cancel then leaves refModelo at
        // 14.
        driver::whenShown<TfrmVehiculosAE>([this](TfrmVehiculosAE& w) {
            driver::whenShown<TfrmListadoMarcasModelos>([](TfrmListadoMarcasModelos& list) {
                driver::click(list, "btnCancelar");
            });
            driver::click(w, "btnMarcaModelo");
            QCOMPARE(driver::text(w, "Marca"), QStringLiteral("Volkswagen"));
            pickModel(w, QStringLiteral("no existe"));
            QCOMPARE(driver::text(w, "Marca"), QString());
            driver::click(w, "btnOK");
            QCOMPARE(prompts->messages(), QStringList{kSinModelo});
            QVERIFY(w.isVisible());
            driver::click(w, "btnCancelar");
        });
        QVERIFY(!TfrmVehiculosAE::Editar(nullptr, 2, 10));
        QCOMPARE(fx->scalar("SELECT refModelo FROM Vehiculos WHERE idVehiculo = 10"), QStringLiteral("14"));
    }

    // The year takes whole numbers, written as the program writes numbers. Any
    // other text stays as typed and OK refuses it, naming "Año", with the focus
    // back in the box; nothing is saved until it is mended.
    void yearTakesWholeNumbersOnly_data()
    {
        // Only the emptiness of "stored" is read. The final check always expects 2016, so every
        // accepted row types a form of 2016 and every refused row is mended to 2016.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // "" when refused
        QTest::newRow("a year") << "2016" << "2016";
        // The dot is taken as a thousands separator, so "2.016" is stored as 2016.
        QTest::newRow("grouped") << "2.016" << "2016";
        QTest::newRow("letters and blanks") << "dos mil 2 0.1,6" << "";
        // The comma makes this a fraction, which the year box refuses.
        QTest::newRow("a fraction") << "2016,5" << "";
        QTest::newRow("beyond 32 bits") << "99999999999" << "";
    }
    void yearTakesWholeNumbersOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        driver::whenShown<TfrmVehiculosAE>([&](TfrmVehiculosAE& w) {
            auto* ano = driver::child<QLineEdit>(w, "dbAno");
            driver::type(ano, typed);
            // The box has kept every character typed, so a refused value is rejected at OK and not
            // while it is being typed.
            QCOMPARE(ano->text(), typed); // no key dropped
            driver::click(w, "btnOK");
            // For an accepted year, OK closes the window and the check after Editar applies.
            if (!stored.isEmpty())
                return;
            // A refused year raises exactly one error that names the field. The window, the typed
            // text and the focus on the box are all kept, and row 10 still holds 2015.
            QCOMPARE(prompts->errors().size(), 1);
            QVERIFY2(prompts->errors().first().contains(QStringLiteral("en el campo \"Año\"")),
                     qPrintable(prompts->errors().first()));
            QVERIFY(w.isVisible());
            QCOMPARE(ano->text(), typed);
            QCOMPARE(w.focusWidget(), ano);
            QCOMPARE(fx->scalar("SELECT modelo FROM Vehiculos WHERE idVehiculo = 10"), QStringLiteral("2015"));
            // Retyping a valid year and pressing OK again closes the window, so refused rows reach
            // the same final check as accepted ones.
            driver::type(ano, QStringLiteral("2016"));
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmVehiculosAE::Editar(nullptr, 2, 10));
        QCOMPARE(fx->scalar("SELECT modelo FROM Vehiculos WHERE idVehiculo = 10"), QStringLiteral("2016"));
    }

    // A failed save stores nothing and keeps the window open with what was typed;
    // OK again stores it once.
    void failingSaveKeepsTheEditorOpen()
    {
        // This trigger makes every insert into Vehiculos abort with the text 'falla', which the
        // editor shows as the error below.
        fx->exec("CREATE TRIGGER falla BEFORE INSERT ON Vehiculos BEGIN SELECT RAISE(ABORT, 'falla'); END");
        driver::whenShown<TfrmVehiculosAE>([this](TfrmVehiculosAE& w) {
            pickModel(w, QStringLiteral("Kangoo"));
            driver::type(driver::child<QLineEdit>(w, "dbPatente"), QStringLiteral("NUEVA1"));
            driver::click(w, "btnOK");
            QCOMPARE(prompts->errors(), QStringList{"Error Grabar Datos - falla"});
            QVERIFY(w.isVisible());
            QCOMPARE(driver::child<QLineEdit>(w, "dbPatente")->text(), QStringLiteral("NUEVA1"));
            QCOMPARE(fx->count("Vehiculos"), 5);
            // The trigger is dropped while the window is still open, so the second OK can succeed.
            fx->exec("DROP TRIGGER falla");
            driver::click(w, "btnOK");
        });
        QVERIFY(TfrmVehiculosAE::Editar(nullptr, 1, -1));
        // Selecting every id above 14, rather than only 15, would also catch a row written by the
        // failed first attempt.
        QCOMPARE(fx->rows("SELECT refModelo, patente, refPropietario FROM Vehiculos WHERE idVehiculo > 14"),
                 QStringList{"8|NUEVA1|1"});
    }

    // ---- customer's vehicle picker ---------------------------------------------------------

    void pickerListsTheCustomersVehicles_data()
    {
        QTest::addColumn<int>("idCliente");
        QTest::addColumn<QList<int>>("listed");
        // -1 means no row is clicked before OK.
        QTest::addColumn<int>("row");    // clicked before OK
        // OK on an empty grid yields 0. Cancel yields -1, as the next test shows.
        QTest::addColumn<int>("chosen"); // what OK gives
        QTest::newRow("none") << 1 << QList<int>{} << -1 << 0;
        QTest::newRow("one") << 2 << QList<int>{10} << 0 << 10;
        // Sorted by plate, JK456LM (vehicle 12) comes first, so row 1 is XY987ZW, vehicle 11.
        QTest::newRow("two, the second by plate") << 3 << QList<int>{11, 12} << 1 << 11;
        // The vehicle of a deleted make and the deleted vehicle are not listed.
        QTest::newRow("none listable") << 4 << QList<int>{} << -1 << 0;
    }
    void pickerListsTheCustomersVehicles()
    {
        QFETCH(int, idCliente);
        QFETCH(QList<int>, listed);
        QFETCH(int, row);
        QFETCH(int, chosen);
        driver::whenShown<TfrmVehiculosCliente>([&](TfrmVehiculosCliente& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Vehiculos del cliente"));
            QCOMPARE(vehiclesListed(w), listed);
            auto* grid = driver::child<DBGrid>(w, "RxDBGrid1");
            if (row >= 0) {
                grid->sortByColumn(0, Qt::AscendingOrder); // by plate: JK456LM before XY987ZW
                driver::clickRow(grid, row);
            }
            driver::click(w, "btnOK");
        });
        // Elegir runs the picker modally and returns the vehicle that OK chose.
        QCOMPARE(TfrmVehiculosCliente::Elegir(nullptr, idCliente), chosen);
    }

    void pickerCancelChoosesNothing()
    {
        driver::whenShown<TfrmVehiculosCliente>([](TfrmVehiculosCliente& w) { driver::click(w, "btnCancelar"); });
        // Cancel yields -1, which differs from the 0 that OK gives on an empty list.
        QCOMPARE(TfrmVehiculosCliente::Elegir(nullptr, 2), -1);
    }

    // Without a customer (-1, or 0 as the work-order editor holds it) the picker
    // closes at once: its "Nuevo" can never store a vehicle that belongs to nobody.
    void pickerWithoutACustomerClosesAtOnce_data()
    {
        QTest::addColumn<int>("idCliente");
        QTest::newRow("-1") << -1;
        QTest::newRow("0") << 0;
        QTest::newRow("negative") << -7;
    }
    void pickerWithoutACustomerClosesAtOnce()
    {
        QFETCH(int, idCliente);
        // The picker is built and run directly so the test can also check its idVehiculo field
        // after exec returns.
        TfrmVehiculosCliente picker;
        picker.idCliente = idCliente;
        // If the picker stays open, the timer accepts it and exec returns Accepted, so the
        // comparison fails instead of the test hanging.
        QTimer::singleShot(5000, &picker, &QDialog::accept); // a picker left open ends the test, failed
        QCOMPARE(picker.exec(), int(QDialog::Rejected));
        QCOMPARE(picker.idVehiculo, -1);
        QCOMPARE(TfrmVehiculosCliente::Elegir(nullptr, idCliente), -1);
        // No vehicle with an owner below 1 exists, the seeded ones included.
        QCOMPARE(fx->scalar("SELECT count(*) FROM Vehiculos WHERE refPropietario < 1"), QStringLiteral("0"));
    }

    // After the message the focus is on "Buscar", and the next Enter opens the
    // make/model list there rather than pressing OK again.
    void afterTheModelMessageEnterActsOnBuscar()
    {
        driver::whenShown<TfrmVehiculosAE>([this](TfrmVehiculosAE& w) {
            // The Return key is only sent once polling confirms the focus is on OK, so the key
            // reaches that button.
            w.activateWindow();
            auto* ok = driver::child<QWidget>(w, "btnOK");
            ok->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), ok);
            QTest::keyClick(ok, Qt::Key_Return);
            QCOMPARE(prompts->messages(), QStringList{kSinModelo});
            // After the refused OK, the focus has moved to the make/model button.
            QCOMPARE(QApplication::focusWidget(), driver::child<QWidget>(w, "btnMarcaModelo"));

            bool listOpened = false;
            // The handler is registered before Return is pressed. The list opens modally inside
            // the key press, and the flag records that it opened.
            driver::whenShown<TfrmListadoMarcasModelos>([&listOpened](TfrmListadoMarcasModelos& list) {
                listOpened = true;
                driver::click(list, "btnCancelar");
            });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(listOpened);
            QCOMPARE(prompts->messages(), QStringList{kSinModelo}); // not shown again
            driver::click(w, "btnCancelar");
        });
        // The editor was closed with Cancel, so Editar returns false.
        QVERIFY(!TfrmVehiculosAE::Editar(nullptr, 1, -1));
    }

    // "Nuevo" (by Enter) then Enter again chooses the vehicle just added,
    // wherever the list shows it: the focus has left "Nuevo" for the grid.
    void pickerNuevoThenEnterChoosesTheNewVehicle()
    {
        driver::whenShown<TfrmVehiculosCliente>([](TfrmVehiculosCliente& w) {
            // This handler answers the editor that "Nuevo" opens from inside the picker. It picks
            // a model and a plate and then presses OK.
            driver::whenShown<TfrmVehiculosAE>([](TfrmVehiculosAE& editor) {
                pickModel(editor, QStringLiteral("Corolla"));
                driver::type(driver::child<QLineEdit>(editor, "dbPatente"), QStringLiteral("ZZ999ZZ"));
                driver::click(editor, "btnOK");
            });
            w.activateWindow();
            auto* nuevo = driver::child<QWidget>(w, "btnNuevo");
            nuevo->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), nuevo);
            QTest::keyClick(nuevo, Qt::Key_Return);
            // The new vehicle 15 belongs to customer 3 and is listed next to 11 and 12 without
            // reopening the picker.
            QCOMPARE(vehiclesListed(w), (QList<int>{11, 12, 15}));
            QVERIFY(vehiclesShown(w).indexOf(15) > 0); // not the first row, where a reload leaves the cursor
            // The window's own focus: offscreen, nothing gives it back the activation.
            QVERIFY(w.focusWidget());
            QCOMPARE(w.focusWidget()->objectName(), QStringLiteral("RxDBGrid1"));
            // Return on the grid chooses its current row, which is the new vehicle, so Elegir
            // returns 15.
            QTest::keyClick(w.focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(TfrmVehiculosCliente::Elegir(nullptr, 3), 15);
    }

    // A vehicle added with "Nuevo" is listed at once and can be chosen; one added
    // and then cancelled leaves the list as it was.
    void pickerNuevoAddsAVehicleOfTheCustomer()
    {
        driver::whenShown<TfrmVehiculosCliente>([](TfrmVehiculosCliente& w) {
            driver::whenShown<TfrmVehiculosAE>([](TfrmVehiculosAE& editor) {
                // The editor opened from the picker shows the customer that was passed to Elegir.
                QCOMPARE(driver::text(editor, "nombre"), QStringLiteral("Beto Ruiz"));
                driver::click(editor, "btnCancelar");
            });
            driver::click(w, "btnNuevo");
            // The cancelled "Nuevo" leaves the list holding only vehicle 10.
            QCOMPARE(vehiclesListed(w), QList<int>{10});

            driver::whenShown<TfrmVehiculosAE>([](TfrmVehiculosAE& editor) {
                pickModel(editor, QStringLiteral("Corolla"));
                driver::type(driver::child<QLineEdit>(editor, "dbPatente"), QStringLiteral("NUEVA2"));
                driver::click(editor, "btnOK");
            });
            driver::click(w, "btnNuevo");
            QCOMPARE(vehiclesListed(w), (QList<int>{10, 15}));
            // The grid row is looked up from the display order, because the new vehicle's position
            // there may differ from its place in the id list.
            driver::clickRow(driver::child<DBGrid>(w, "RxDBGrid1"), vehiclesShown(w).indexOf(15));
            driver::click(w, "btnOK");
        });
        QCOMPARE(TfrmVehiculosCliente::Elegir(nullptr, 2), 15);
        // The stored owner is customer 2, the picker's customer.
        QCOMPARE(fx->rows("SELECT refModelo, patente, refPropietario FROM Vehiculos WHERE idVehiculo = 15"),
                 QStringList{"16|NUEVA2|2"});
    }
};

// QTEST_MAIN creates the application and runs every private slot as a test, with init and cleanup
// around each one.
QTEST_MAIN(TestVehiculos)
#include "test_vehiculos.moc"
