// The customer editor with its contacts and vehicles, driven through its controls.
#include "dmfixture.h"
#include "elegirmodelo.h"
#include "frm_clienteae.h"
#include "frm_contactoam.h"
#include "frm_vehiculosae.h"
#include "scriptedprompts.h"
#include "windowdriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

// Customer 7 with two contacts and two vehicles; customer 8 with none; customer 9
// with a deleted fiscal condition and one vehicle.
void seed(DmFixture& fx)
{
    // Customer 7 is stored with price list 3 and fiscal condition 2. Condition 4 is hidden here,
    // so customer 9 refers to a condition the editor no longer offers. The highest seeded customer
    // id is 9, and the tests below expect the next new customer to get 10. Contacts and vehicles
    // are seeded visible, so any row later found with bVisible 0 was deleted by the editor.
    fx.exec("INSERT INTO Clientes (idCliente, nombre, cuit, documento, domicilio, refListaPrecios, refCondicionIVA,"
            " notas, bvisible) VALUES"
            " (7, 'Ana Gómez', '27-1', '111', 'Colón 1', 3, 2, 'vieja', 1),"
            " (8, 'Sin Nada', NULL, NULL, '', 0, 0, NULL, 1),"
            " (9, 'Exenta SA', '30-9', '999', '', 2, 4, NULL, 1);"
            "UPDATE CondicionIVA SET bVisible = 0 WHERE idCondicionIVA = 4;"
            "INSERT INTO Contactos VALUES (1, 7, 1, '351-1', NULL, 1), (2, 7, 2, 'ana@correo.ar', NULL, 1);"
            "INSERT INTO Vehiculos (idVehiculo, refModelo, patente, modelo, refPropietario, bvisible) VALUES"
            " (20, 1, 'AB123CD', 2019, 7, 1), (21, 14, 'XY987ZW', 2015, 7, 1), (22, 5, 'EX001', 2020, 9, 1)");
}

// Returns the texts a grid shows in column col, read from the named DBGrid child of w, one entry
// per listed row.
QStringList column(const QWidget& w, const char* grid, int col)
{
    return driver::columnShown(driver::child<DBGrid>(w, grid), col);
}

using driver::text;

// The handler is registered before the click because the click does not return while the contact
// editor is open. The handler picks the type, types the detail and presses OK, and only after that
// does control come back to the caller.
void addContact(TfrmClientesAE& w, const QString& tipo, const QString& detalle)
{
    driver::whenShown<TfrmContactoAM>([tipo, detalle](TfrmContactoAM& contacto) {
        driver::choose(driver::child<QComboBox>(contacto, "RxDBLookupCombo1"), tipo);
        driver::type(driver::child<QLineEdit>(contacto, "DBEdit1"), detalle);
        driver::click(contacto, "btnOK");
    });
    driver::click(w, "btnAddContacto");
}

// Same pattern as addContact, for the vehicle editor. The model is chosen through pickModel before
// the plate is typed and OK is pressed.
void addVehicle(TfrmClientesAE& w, const QString& modelo, const QString& patente)
{
    driver::whenShown<TfrmVehiculosAE>([modelo, patente](TfrmVehiculosAE& vehiculo) {
        pickModel(vehiculo, modelo);
        driver::type(driver::child<QLineEdit>(vehiculo, "dbPatente"), patente);
        driver::click(vehiculo, "btnOK");
    });
    driver::click(w, "btnAddVehiculo");
}

// Columns come back pipe-joined in this order, with the fiscal condition before the price list. So
// Ana Gómez reads "...|Colón 1|2|3|vieja|1", which is condition 2 and price list 3.
const char* kCliente = "SELECT nombre, cuit, documento, domicilio, refCondicionIVA, refListaPrecios, notas, bVisible"
                       " FROM Clientes WHERE idCliente = %1";

} // namespace

// Each slot opens a customer editor through Nuevo or Modificar. It drives the editor inside a
// whenShown handler and, once the call returns, checks the rows left in the fixture's database.
class TestClientes : public QObject {
    Q_OBJECT
    std::unique_ptr<DmFixture> fx;
    // Refers to the prompts installed in init; tests use it to script Yes/No answers and to read
    // the messages, errors and questions shown.
    ScriptedPrompts* prompts = nullptr;

    // Returns the customer's row formatted by kCliente, or an empty list if no such id exists.
    QStringList cliente(int id) const { return fx->rows(QString(kCliente).arg(id)); }

private slots:
    // Runs before every test, so each test starts from a fresh fixture with the same seeded rows
    // and its own prompt script.
    void init()
    {
        fx = std::make_unique<DmFixture>();
        prompts = &ScriptedPrompts::install();
        seed(*fx);
    }
    // Dropping the fixture after each test keeps rows written by one test from reaching the next.
    void cleanup() { fx.reset(); }

    // The first contact stores the new customer as typed so far; what is typed
    // after it is stored by OK, which needs a vehicle.
    void newCustomerWithTwoContactsAndAVehicle()
    {
        // Registered before Nuevo is called because Nuevo does not return until the window closes.
        driver::whenShown<TfrmClientesAE>([this](TfrmClientesAE& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Cliente"));
            // A new customer starts with no fiscal condition chosen.
            QCOMPARE(driver::child<QComboBox>(w, "RxDBLookupCombo2")->currentIndex(), -1);
            driver::type(driver::child<QLineEdit>(w, "DBEdit1"), QStringLiteral("Talleres Sur"));
            // Twelve digits are typed but only the first ten are stored and shown, as the checks
            // below show: "3011122233".
            driver::type(driver::child<QLineEdit>(w, "DBEdit3"), QStringLiteral("301112223334")); // 10 kept
            driver::type(driver::child<QLineEdit>(w, "DBEdit4"), QStringLiteral("Belgrano 12"));
            driver::type(driver::child<QLineEdit>(w, "DBEdit2"), QStringLiteral("30-11122233-4"));
            driver::choose(driver::child<QComboBox>(w, "RxDBLookupCombo2"), QStringLiteral("Monotributista"));

            addContact(w, QStringLiteral("TELEFONO"), QStringLiteral("351-555"));
            // Adding the first contact has already stored the customer and given the window its
            // id.
            QCOMPARE(w.idCliente, 10);
            // Monotributista is stored as condition 3. The price list is 0 because nothing sets it
            // here, and the notes are still NULL.
            QCOMPARE(cliente(10), QStringList{"Talleres Sur|30-11122233-4|3011122233|Belgrano 12|3|0|NULL|1"});
            QCOMPARE(text(w, "DBEdit3"), QStringLiteral("3011122233"));
            addContact(w, QStringLiteral("EMAIL"), QStringLiteral("sur@taller.ar"));
            QCOMPARE(column(w, "RxDBGrid2", 0), QStringList({"TELEFONO", "EMAIL"}));
            QCOMPARE(column(w, "RxDBGrid2", 1), QStringList({"351-555", "sur@taller.ar"}));

            // OK without any vehicle shows a message and leaves the window open, so nothing is
            // closed or returned yet.
            driver::click(w, "btnOK"); // no vehicle yet
            QCOMPARE(prompts->messages(), QStringList{"El cliente no tiene vehiculos asignados"});
            QVERIFY(w.isVisible());

            addVehicle(w, QStringLiteral("Partner"), QStringLiteral("AC100ZZ"));
            QCOMPARE(column(w, "RxDBGrid1", 0), QStringList{"AC100ZZ"});
            // Column 2 shows the brand and column 3 the model of the chosen model; column 1 is not
            // checked.
            QCOMPARE(column(w, "RxDBGrid1", 2), QStringList{"Peugeot"});
            QCOMPARE(column(w, "RxDBGrid1", 3), QStringList{"Partner"});
            // Changes made after the first contact stored the customer only reach the database
            // through the final OK.
            driver::type(driver::child<QLineEdit>(w, "DBEdit1"), QStringLiteral("Talleres del Sur"));
            driver::type(driver::child<QPlainTextEdit>(w, "DBMemo1"), QStringLiteral("Paga a 30 días"));
            driver::click(w, "btnOK");
        });
        // On OK, Nuevo returns the id of the stored customer.
        QCOMPARE(TfrmClientesAE::Nuevo(nullptr), 10);
        QCOMPARE(cliente(10), QStringList{"Talleres del Sur|30-11122233-4|3011122233|Belgrano 12|3|0|Paga a 30 días|1"});
        // Ids above 2 are the contacts added by this test; TELEFONO is stored as type 1 and EMAIL
        // as type 2.
        QCOMPARE(fx->rows("SELECT refCliente, refTipoContacto, contacto FROM Contactos WHERE idContacto > 2"),
                 QStringList({"10|1|351-555", "10|2|sur@taller.ar"}));
        // The only vehicle with an id above the seeded 22 is the one added here; Partner is model
        // 11, owned by customer 10.
        QCOMPARE(fx->rows("SELECT refModelo, patente, refPropietario FROM Vehiculos WHERE idVehiculo > 22"),
                 QStringList{"11|AC100ZZ|10"});
    }

    void storedCustomerIsEditedWithItsContactsAndVehicles()
    {
        driver::whenShown<TfrmClientesAE>([](TfrmClientesAE& w) {
            QCOMPARE(text(w, "DBEdit1"), QStringLiteral("Ana Gómez"));
            QCOMPARE(text(w, "DBEdit2"), QStringLiteral("27-1"));
            // The stored condition 2 is shown by its name in the selector.
            QCOMPARE(driver::child<QComboBox>(w, "RxDBLookupCombo2")->currentText(), QStringLiteral("Responsable Inscripto"));
            QCOMPARE(driver::child<QPlainTextEdit>(w, "DBMemo1")->toPlainText(), QStringLiteral("vieja"));
            QCOMPARE(column(w, "RxDBGrid1", 0), QStringList({"AB123CD", "XY987ZW"}));

            // Selects the second contact row (index 1), which is the one btnEditContacto then
            // opens.
            driver::clickRow(driver::child<DBGrid>(w, "RxDBGrid2"), 1);
            driver::whenShown<TfrmContactoAM>([](TfrmContactoAM& contacto) {
                QCOMPARE(text(contacto, "DBEdit1"), QStringLiteral("ana@correo.ar"));
                driver::type(driver::child<QLineEdit>(contacto, "DBEdit1"), QStringLiteral("ana@taller.ar"));
                driver::click(contacto, "btnOK");
            });
            driver::click(w, "btnEditContacto");
            QCOMPARE(column(w, "RxDBGrid2", 1), QStringList({"351-1", "ana@taller.ar"}));

            driver::clickRow(driver::child<DBGrid>(w, "RxDBGrid1"), 1);
            driver::whenShown<TfrmVehiculosAE>([](TfrmVehiculosAE& vehiculo) {
                QCOMPARE(text(vehiculo, "dbPatente"), QStringLiteral("XY987ZW"));
                driver::type(driver::child<QLineEdit>(vehiculo, "dbPatente"), QStringLiteral("XY987ZX"));
                driver::click(vehiculo, "btnOK");
            });
            // The vehicle edited is the row selected just before, vehicle 21, not the first one
            // listed.
            driver::click(w, "btnEditVehiculo");
            QCOMPARE(column(w, "RxDBGrid1", 0), QStringList({"AB123CD", "XY987ZX"}));

            driver::type(driver::child<QLineEdit>(w, "DBEdit4"), QStringLiteral("Colón 2"));
            driver::click(w, "btnOK");
        });
        // Modificar returns true when the window is closed with OK.
        QVERIFY(TfrmClientesAE::Modificar(nullptr, 7));
        // Only the address differs from the seed; fiscal condition 2, price list 3 and the notes
        // are written back unchanged.
        QCOMPARE(cliente(7), QStringList{"Ana Gómez|27-1|111|Colón 2|2|3|vieja|1"});
        QCOMPARE(fx->scalar("SELECT contacto FROM Contactos WHERE idContacto = 2"), QStringLiteral("ana@taller.ar"));
        QCOMPARE(fx->scalar("SELECT patente FROM Vehiculos WHERE idVehiculo = 21"), QStringLiteral("XY987ZX"));
    }

    // A new customer stored for its first contact stays stored when that contact
    // and then the customer editor are cancelled.
    void cancelledNewCustomerStaysStoredOnceAContactWasAdded()
    {
        driver::whenShown<TfrmClientesAE>([this](TfrmClientesAE& w) {
            // OK on a blank new customer only shows the vehicle message; the count stays at the
            // three seeded customers.
            driver::click(w, "btnOK");
            QCOMPARE(prompts->messages(), QStringList{"El cliente no tiene vehiculos asignados"});
            QCOMPARE(fx->count("Clientes"), 3);
            driver::type(driver::child<QLineEdit>(w, "DBEdit1"), QStringLiteral("Nuevo"));
            // Cancelling the contact editor stores no contact, yet opening it has already stored
            // the customer.
            driver::whenShown<TfrmContactoAM>([](TfrmContactoAM& contacto) { driver::click(contacto, "btnCancelar"); });
            driver::click(w, "btnAddContacto");
            driver::type(driver::child<QLineEdit>(w, "DBEdit1"), QStringLiteral("Nuevo cambiado"));
            driver::click(w, "btnCancelar");
        });
        // Cancel makes Nuevo return -1 even though customer 10 was stored.
        QCOMPARE(TfrmClientesAE::Nuevo(nullptr), -1);
        // The name typed after the contact editor ("Nuevo cambiado") is dropped by Cancel.
        QCOMPARE(cliente(10), QStringList{"Nuevo|-|-|-|0|0|NULL|1"});
        QCOMPARE(fx->count("Contactos"), 2);
    }

    // Cancel drops what was typed, not the deletions made meanwhile.
    void cancelAfterChangesKeepsTheCustomerButNotTheDeletion()
    {
        // The answer is scripted before the editor opens so the delete confirmation gets Yes.
        prompts->answerYes();
        driver::whenShown<TfrmClientesAE>([](TfrmClientesAE& w) {
            driver::type(driver::child<QLineEdit>(w, "DBEdit1"), QStringLiteral("Otra"));
            driver::choose(driver::child<QComboBox>(w, "RxDBLookupCombo2"), QStringLiteral("Monotributista"));
            // Deletes the selected vehicle row, which is the first one listed, vehicle 20.
            driver::click(w, "btnDelVehiculo");
            driver::click(w, "btnCancelar");
        });
        // Modificar returns false on Cancel.
        QVERIFY(!TfrmClientesAE::Modificar(nullptr, 7));
        // The typed name and the chosen condition are not stored.
        QCOMPARE(cliente(7), QStringList{"Ana Gómez|27-1|111|Colón 1|2|3|vieja|1"});
        // The vehicle is only hidden through bVisible, and stays hidden after Cancel.
        QCOMPARE(fx->scalar("SELECT bVisible FROM Vehiculos WHERE idVehiculo = 20"), QStringLiteral("0"));
    }

    // One row per button, answer and customer. The deleted column joins the ids of the hidden rows
    // with commas, and stays empty when none are hidden.
    void deletesAskFirst_data()
    {
        QTest::addColumn<int>("idCliente");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("deleted"); // the rows marked deleted afterwards
        // The vehicle question names the model, not the plate.
        QTest::newRow("vehicle, yes") << 7 << "btnDelVehiculo" << true << "¿Elimino: Fiesta?" << "V20";
        QTest::newRow("vehicle, no") << 7 << "btnDelVehiculo" << false << "¿Elimino: Fiesta?" << "";
        QTest::newRow("contact, yes") << 7 << "btnDelContacto" << true << "¿Elimino: 351-1?" << "C1";
        QTest::newRow("contact, no") << 7 << "btnDelContacto" << false << "¿Elimino: 351-1?" << "";
        // With nothing listed the question names nothing and Yes deletes nothing.
        QTest::newRow("no vehicle") << 8 << "btnDelVehiculo" << true << "¿Elimino: ?" << "";
        QTest::newRow("no contact") << 8 << "btnDelContacto" << true << "¿Elimino: ?" << "";
    }
    void deletesAskFirst()
    {
        QFETCH(int, idCliente);
        QFETCH(QString, button);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        QFETCH(QString, deleted);
        // The answer is scripted before the editor opens so the one question gets it.
        yes ? prompts->answerYes() : prompts->answerNo();
        QStringList listed;
        driver::whenShown<TfrmClientesAE>([&](TfrmClientesAE& w) {
            driver::click(w, button);
            // The grids are read right after the delete, before Cancel closes the window, to see
            // whether the deleted row is still listed.
            listed = column(w, "RxDBGrid1", 0) + column(w, "RxDBGrid2", 1);
            driver::click(w, "btnCancelar");
        });
        // The result is not checked here; only the question shown and the rows hidden count.
        TfrmClientesAE::Modificar(nullptr, idCliente);
        // Exactly one question is expected, even for customer 8, whose grids are empty.
        const auto asked = prompts->shown("question");
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).caption, QStringLiteral("Confirmación"));
        QCOMPARE(asked.at(0).text, question);
        QCOMPARE(asked.at(0).icon, Prompts::Icon::Information);
        // Builds one list of ids marked deleted from both tables, for example "V20". With none,
        // join gives an empty string.
        QCOMPARE(fx->rows("SELECT 'V' || idVehiculo FROM Vehiculos WHERE bVisible = 0"
                          " UNION ALL SELECT 'C' || idContacto FROM Contactos WHERE bVisible = 0")
                     .join(','),
                 deleted);
        // The grids are listed again at once.
        QCOMPARE(listed.contains("AB123CD"), idCliente == 7 && deleted != "V20");
        // 351-1 is the first contact, the row selected when the delete button is pressed.
        QCOMPARE(listed.contains("351-1"), idCliente == 7 && deleted != "C1");
    }

    void editingWithEmptyGridsDoesNothing()
    {
        driver::whenShown<TfrmClientesAE>([](TfrmClientesAE& w) {
            // If an editor opened, this click would not return, so reaching the checks below shows
            // that no editor opened.
            driver::click(w, "btnEditVehiculo"); // an editor would hold the click until closed
            driver::click(w, "btnEditContacto");
            QVERIFY(!driver::shown<TfrmVehiculosAE>());
            QVERIFY(!driver::shown<TfrmContactoAM>());
            driver::click(w, "btnCancelar");
        });
        // Nothing was changed and Cancel was pressed, so Modificar returns false.
        QVERIFY(!TfrmClientesAE::Modificar(nullptr, 8));
    }

    // A deleted fiscal condition is not offered and shows an empty selector; the
    // stored reference stays, as does the price list, which cannot be changed here.
    void deletedFiscalConditionAndThePriceListAreKept()
    {
        driver::whenShown<TfrmClientesAE>([](TfrmClientesAE& w) {
            auto* condicion = driver::child<QComboBox>(w, "RxDBLookupCombo2");
            // Customer 9's condition 4 is hidden, so the selector has nothing to select.
            QCOMPARE(condicion->currentIndex(), -1);
            QCOMPARE(condicion->findText(QStringLiteral("Exento")), -1);
            // The price list selector and its label are not visible, so the price list cannot be
            // changed from this window.
            QVERIFY(!driver::child<QComboBox>(w, "RxDBLookupCombo1")->isVisibleTo(&w));
            QVERIFY(!driver::child<QWidget>(w, "Label6")->isVisibleTo(&w));
            driver::type(driver::child<QLineEdit>(w, "DBEdit4"), QStringLiteral("Sur 5"));
            driver::click(w, "btnOK");
        });
        // Saving writes back condition 4 and price list 2 as stored, even though neither could be
        // shown.
        QVERIFY(TfrmClientesAE::Modificar(nullptr, 9));
        QCOMPARE(cliente(9), QStringList{"Exenta SA|30-9|999|Sur 5|4|2|NULL|1"});
    }

    // The first save of a new customer fails: no editor opens and nothing is
    // stored; the window keeps what was typed and the next try stores it.
    void failingFirstSaveOpensNoEditor()
    {
        // Aborts every insert into Clientes, so the first attempt to store the new customer fails
        // with the message 'falla'.
        fx->exec("CREATE TRIGGER falla BEFORE INSERT ON Clientes BEGIN SELECT RAISE(ABORT, 'falla'); END");
        driver::whenShown<TfrmClientesAE>([this](TfrmClientesAE& w) {
            driver::type(driver::child<QLineEdit>(w, "DBEdit1"), QStringLiteral("Falla SA"));
            // Adding a vehicle to a customer not yet stored first tries to store it; that attempt
            // fails here.
            driver::click(w, "btnAddVehiculo"); // an editor would hold the click until closed
            // The error text carries the database's abort message after a fixed prefix.
            QCOMPARE(prompts->errors(), QStringList{"Error Grabar Datos - falla"});
            QVERIFY(!driver::shown<TfrmVehiculosAE>());
            // The id stays -1 because nothing was stored.
            QCOMPARE(w.idCliente, -1);
            QCOMPARE(text(w, "DBEdit1"), QStringLiteral("Falla SA"));
            QCOMPARE(fx->count("Clientes"), 3);
            // With the trigger gone, the next action that stores the customer succeeds.
            fx->exec("DROP TRIGGER falla");
            addVehicle(w, QStringLiteral("Civic"), QStringLiteral("FA001"));
            driver::click(w, "btnOK");
        });
        // The new customer still gets id 10, and its one vehicle points at it.
        QCOMPARE(TfrmClientesAE::Nuevo(nullptr), 10);
        QCOMPARE(fx->rows("SELECT c.nombre, v.patente FROM Clientes c JOIN Vehiculos v ON v.refPropietario = c.idCliente"
                          " WHERE c.idCliente > 9"),
                 QStringList{"Falla SA|FA001"});
    }

    void failingOkKeepsTheEditorOpen()
    {
        // Aborts every update of Clientes, so OK on an existing customer fails.
        fx->exec("CREATE TRIGGER falla BEFORE UPDATE ON Clientes BEGIN SELECT RAISE(ABORT, 'falla'); END");
        driver::whenShown<TfrmClientesAE>([this](TfrmClientesAE& w) {
            driver::type(driver::child<QLineEdit>(w, "DBEdit1"), QStringLiteral("Ana María Gómez"));
            driver::click(w, "btnOK");
            QCOMPARE(prompts->errors(), QStringList{"Error Grabar Datos - falla"});
            // A failed OK leaves the window open with the typed name still in place.
            QVERIFY(w.isVisible());
            QCOMPARE(text(w, "DBEdit1"), QStringLiteral("Ana María Gómez"));
            driver::click(w, "btnCancelar");
        });
        // After the failed OK, Cancel returns false, and the stored row still matches the seed.
        QVERIFY(!TfrmClientesAE::Modificar(nullptr, 7));
        QCOMPARE(cliente(7), QStringList{"Ana Gómez|27-1|111|Colón 1|2|3|vieja|1"});
    }
};

// Creates the application object and runs each private slot in turn, calling init before and
// cleanup after each one. The moc include is needed because the Q_OBJECT class is declared in this
// .cpp file.
QTEST_MAIN(TestClientes)
#include "test_clientes.moc"
