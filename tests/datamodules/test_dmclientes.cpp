/*
 * Tests TDM_Clientes. It covers new and loaded customers in tbClientes with their vehicles in
 * tbVehiculosCliente and contacts in tbContactosCliente, searches by name, tax number and
 * document, soft deletion, and the fiscal condition list in tbCondicionIVA. Each test starts with
 * a new DmFixture; tests that need customers call seedCustomers. The fiscal condition tests rely
 * on the four conditions the fixture already holds. Checks compare the module's in-memory tables
 * with rows read back through the fixture.
 */
#include "dmclientes.h"
#include "dmfixture.h"
#include "errors.h"

#include <QtTest>

class TestDmClientes : public QObject {
    Q_OBJECT

    std::unique_ptr<DmFixture> fx;

    // Customers whose names exercise case, accents, quotes and wildcards;
    // 604 is deleted, 607 has no name. Customer 601 owns one listable vehicle
    // among five that must stay out, and three live contacts.
    void seedCustomers()
    {
        // Of customer 601's five vehicles only 1 is listable. Vehicle 2 uses deleted model 40, 3
        // uses model 41 of deleted make 21, 4 has model 0 and 5 is deleted; vehicle 6 belongs to
        // 602. Among the contacts, 2 has deleted type 9, 3 has type 0, 4 is deleted and 5 belongs
        // to 602.
        fx->exec(QStringLiteral(
            "INSERT INTO Clientes (idCliente, nombre, cuit, documento, domicilio, refListaPrecios, refcondicionIVA,"
            " notas, bvisible) VALUES"
            " (601, 'José Pérez', '20-12345678-9', '12345678', 'Mitre 100', 2, 2, 'Paga en efectivo', 1),"
            " (602, 'JOSEFINA Ruiz', '27-87654321-0', NULL, '', 0, 0, NULL, 1),"
            " (603, 'Taller 100% Ruta', NULL, '30111222', '', 0, 0, NULL, 1),"
            " (604, 'José Borrado', '20-11111111-1', '11111111', '', 0, 0, NULL, 0),"
            " (605, 'O''Connor', '20-5', '5', '', 0, 0, NULL, 1),"
            " (606, 'A'' OR 1=1 --', '20-6', '6', '', 0, 0, NULL, 1),"
            " (607, NULL, '20-7', '7', '', 0, 0, NULL, 1);"
            "INSERT INTO MarcasVehiculos (idMarcaVehiculo, marca, bvisible) VALUES (21, 'Gilera', 0);"
            "INSERT INTO ModelosVehiculos (idModeloVehiculo, Modelo, cilindrada, refMarca, bvisible) VALUES"
            " (40, 'Ka', 1000, 1, 0), (41, 'Smash', 110, 21, 1);"
            "INSERT INTO Vehiculos (idVehiculo, refModelo, patente, modelo, refPropietario, bvisible) VALUES"
            " (1, 1, 'AB123CD', 2019, 601, 1),"
            " (2, 40, 'AAA111', 2010, 601, 1),"
            " (3, 41, 'BBB222', 2011, 601, 1),"
            " (4, 0, 'CCC333', 2012, 601, 1),"
            " (5, 2, 'DDD444', 2013, 601, 0),"
            " (6, 2, 'EEE555', 2014, 602, 1);"
            "INSERT INTO TiposContactos (idTipoContacto, tipoContacto, bvisible) VALUES (9, 'FAX', 0);"
            "INSERT INTO Contactos (idContacto, refCliente, refTipoContacto, contacto, bvisible) VALUES"
            " (1, 601, 1, '4555-1234', 1),"
            " (2, 601, 9, '4555-9999', 1),"
            " (3, 601, 0, 'sin tipo', 1),"
            " (4, 601, 2, 'viejo@correo', 0),"
            " (5, 602, 2, 'otro@cliente', 1);"));
    }

private slots:
    void init() { fx = std::make_unique<DmFixture>(); }
    void cleanup() { fx.reset(); }

    void newBlankCustomerGetsAnIdAndDashes()
    {
        TDM_Clientes dm;
        dm.NuevoCliente();
        QCOMPARE(dm.tbClientes.state(), MemTable::State::Insert);
        // GuardarClienteNuevo inserts the blank record and returns its new key. The text columns
        // are stored as '-'.
        const int id = dm.GuardarClienteNuevo();
        QVERIFY(id > 0);
        QCOMPARE(fx->rows(QStringLiteral("SELECT nombre, cuit, documento, domicilio, refListaPrecios, refcondicionIVA,"
                                         " notas, bvisible FROM Clientes WHERE idCliente = %1").arg(id)),
                 QStringList{"-|-|-|-|0|0|NULL|1"});
        // Reloaded: the stored row with its key, in edit state.
        QCOMPARE(dm.tbClientes.state(), MemTable::State::Edit);
        QCOMPARE(dm.tbClientes.field("idCliente").asInteger(), id);
        QCOMPARE(dm.tbClientes.field("nombre").asString(), QStringLiteral("-"));
        // A new customer has no vehicles or contacts to show.
        QVERIFY(dm.tbVehiculosCliente.isEmpty());
        QVERIFY(dm.tbContactosCliente.isEmpty());
    }

    void twoNewCustomersOnOneInstanceGetTheirOwnIds()
    {
        TDM_Clientes dm;
        dm.NuevoCliente();
        dm.tbClientes.setValue("nombre", QStringLiteral("Ana"));
        const int ana = dm.GuardarClienteNuevo();
        dm.NuevoCliente();
        dm.tbClientes.setValue("nombre", QStringLiteral("Beto"));
        // A second insert on the same instance must return its own key, not the first one's, and
        // memory keeps the last customer.
        const int beto = dm.GuardarClienteNuevo();
        QVERIFY(ana != beto);
        QCOMPARE(fx->scalar(QStringLiteral("SELECT nombre FROM Clientes WHERE idCliente = %1").arg(ana)),
                 QStringLiteral("Ana"));
        QCOMPARE(fx->scalar(QStringLiteral("SELECT nombre FROM Clientes WHERE idCliente = %1").arg(beto)),
                 QStringLiteral("Beto"));
        QCOMPARE(dm.tbClientes.field("nombre").asString(), QStringLiteral("Beto"));
    }

    void loadBringsVehiclesAndContacts()
    {
        seedCustomers();
        TDM_Clientes dm;
        // Customer 601 loads in Edit state with its own columns, including the IVA condition and
        // price list keys.
        dm.CargarCliente(601);
        QCOMPARE(dm.tbClientes.state(), MemTable::State::Edit);
        QCOMPARE(dm.tbClientes.field("nombre").asString(), QStringLiteral("José Pérez"));
        QCOMPARE(dm.tbClientes.field("domicilio").asString(), QStringLiteral("Mitre 100"));
        QCOMPARE(dm.tbClientes.field("refCondicionIVA").asInteger(), 2);
        QCOMPARE(dm.tbClientes.field("refListaPrecios").asInteger(), 2);
        QCOMPARE(dm.tbClientes.field("Notas").asString(), QStringLiteral("Paga en efectivo"));

        // Deleted or missing model or make, no model, deleted vehicle, other owner: all left out.
        QCOMPARE(dm.tbVehiculosCliente.recordCount(), 1);
        QCOMPARE(dm.tbVehiculosCliente.field("idVehiculo").asInteger(), 1);
        QCOMPARE(dm.tbVehiculosCliente.field("patente").asString(), QStringLiteral("AB123CD"));
        QCOMPARE(dm.tbVehiculosCliente.field("ano").asInteger(), 2019);
        // Vehicle 1's model 1 gives make Ford and model Fiesta.
        QCOMPARE(dm.tbVehiculosCliente.field("marca").asString(), QStringLiteral("Ford"));
        QCOMPARE(dm.tbVehiculosCliente.field("modelo").asString(), QStringLiteral("Fiesta"));

        QList<int> ids = columnInts(dm.tbContactosCliente, "idContacto");
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, (QList<int>{1, 2, 3}));
        QStringList shown;
        // Each contact row is visited with moveTo, and the pairs are sorted so the check does not
        // depend on row order.
        for (int row = 0; row < dm.tbContactosCliente.recordCount(); ++row) {
            dm.tbContactosCliente.moveTo(row);
            shown << dm.tbContactosCliente.field("TipoContacto").asString() + "=" + dm.tbContactosCliente.field("Contacto").asString();
        }
        shown.sort();
        // A deleted type still shows its name; type 0 shows none.
        QCOMPARE(shown, (QStringList{"=sin tipo", "FAX=4555-9999", "TELEFONO=4555-1234"}));
    }

    void deletedCustomerLoadsAndStaysDeleted()
    {
        seedCustomers();
        TDM_Clientes dm;
        // Deleted customer 604 loads with bVisible 0. An edited save writes the new address but
        // keeps bvisible 0, and leaves the table in Browse.
        dm.CargarCliente(604);
        QCOMPARE(dm.tbClientes.field("bVisible").asInteger(), 0);
        dm.tbClientes.setValue("domicilio", QStringLiteral("Belgrano 9"));
        dm.GuardarCliente();
        QCOMPARE(dm.tbClientes.state(), MemTable::State::Browse);
        QCOMPARE(fx->rows("SELECT domicilio, bvisible FROM Clientes WHERE idCliente = 604"),
                 QStringList{"Belgrano 9|0"});
    }

    void loadOfMissingKeyGivesBlankRecordThatSavesAsNew_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("0") << 0;
        QTest::newRow("-1") << -1;
        QTest::newRow("no such row") << 999;
    }
    void loadOfMissingKeyGivesBlankRecordThatSavesAsNew()
    {
        QFETCH(int, id);
        seedCustomers();
        TDM_Clientes dm;
        // A key of 0, a negative key or an absent key gives one blank Insert record with bVisible
        // 1 and refCondicionIVA 0.
        dm.CargarCliente(id);
        QCOMPARE(dm.tbClientes.rowCount(), 1);
        QCOMPARE(dm.tbClientes.state(), MemTable::State::Insert);
        QVERIFY(dm.tbClientes.field("idCliente").isNull());
        QCOMPARE(dm.tbClientes.field("bVisible").asInteger(), 1);
        QCOMPARE(dm.tbClientes.field("refCondicionIVA").asInteger(), 0);
        // Saving it inserts a new row: seven seeded customers become eight.
        dm.GuardarCliente();
        QCOMPARE(fx->count("Clientes"), 8);
    }

    void searchesMatchWhatLikeMatches_data()
    {
        QTest::addColumn<int>("column"); // 0 name, 1 tax number, 2 document
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("expected");

        // jose matches only 602, JOSEFINA, because ASCII case folds but the é in 601 and 604 never
        // matches e. josé matches 601 only, as 604 is deleted, and JOSÉ finds nothing because É
        // does not fold to é.
        QTest::newRow("name, ASCII case ignored") << 0 << "jose" << QList<int>{602};
        QTest::newRow("name, accent same case") << 0 << "josé" << QList<int>{601};
        QTest::newRow("name, accented capital") << 0 << "JOSÉ" << QList<int>{};
        QTest::newRow("name, _ is a wildcard") << 0 << "P_rez" << QList<int>{601};
        // % acts as a wildcard after '100', so only 603's name matches.
        QTest::newRow("name, % in the text") << 0 << "100%" << QList<int>{603};
        QTest::newRow("name, empty text skips null names") << 0 << "" << QList<int>{601, 602, 603, 605, 606};
        QTest::newRow("name, quote") << 0 << "O'C" << QList<int>{605};
        // Only 606, whose name holds that text, matches, so the typed text stayed a pattern.
        QTest::newRow("name, injection text is data") << 0 << "%' OR 1=1 --" << QList<int>{606};
        // 604 also starts with 20- but is deleted; 602 starts with 27- and 603 has no tax number.
        QTest::newRow("tax number, deleted left out") << 1 << "20-" << QList<int>{601, 605, 606, 607};
        QTest::newRow("tax number, empty text skips null") << 1 << "" << QList<int>{601, 602, 605, 606, 607};
        QTest::newRow("document, fragment") << 2 << "1234" << QList<int>{601};
        QTest::newRow("document, only a deleted match") << 2 << "1111" << QList<int>{};
        QTest::newRow("document, empty text skips null") << 2 << "" << QList<int>{601, 603, 605, 606, 607};
    }
    void searchesMatchWhatLikeMatches()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QList<int>, expected);
        seedCustomers();
        TDM_Clientes dm;
        if (column == 0)
            dm.BuscarPorNombre(text);
        else if (column == 1)
            dm.BuscarPorCUIT(text);
        else
            dm.BuscarPorDocumento(text);
        QList<int> found = columnInts(dm.tbClientes, "idCliente");
        std::sort(found.begin(), found.end());
        QCOMPARE(found, expected);
        QCOMPARE(dm.tbClientes.state(), MemTable::State::Browse);
        // Still seven rows, so the search changed nothing stored.
        QCOMPARE(fx->count("Clientes"), 7);
    }

    void searchRowsCarryNoAddress()
    {
        seedCustomers();
        TDM_Clientes dm;
        dm.BuscarPorNombre("Pérez");
        QCOMPARE(dm.tbClientes.recordCount(), 1);
        QCOMPARE(dm.tbClientes.field("nombre").asString(), QStringLiteral("José Pérez"));
        // Search rows leave domicilio null even though 601 stores 'Mitre 100'.
        QVERIFY(dm.tbClientes.field("domicilio").isNull());
    }

    void deleteCustomerIsSoftAndTouchesNothingElse()
    {
        seedCustomers();
        TDM_Clientes dm;
        dm.CargarCliente(601);
        // BorrarCliente only sets the customer's bvisible to 0.
        dm.BorrarCliente(601);
        QCOMPARE(fx->scalar("SELECT bvisible FROM Clientes WHERE idCliente = 601"), QStringLiteral("0"));
        // Vehicles 1 to 4 and the three live contacts of 601 stay visible.
        QCOMPARE(fx->scalar("SELECT count(*) FROM Vehiculos WHERE refPropietario = 601 AND bvisible = 1"),
                 QStringLiteral("4"));
        QCOMPARE(fx->scalar("SELECT count(*) FROM Contactos WHERE refCliente = 601 AND bvisible = 1"),
                 QStringLiteral("3"));
        QCOMPARE(dm.tbClientes.field("bVisible").asInteger(), 1); // memory untouched
        QCOMPARE(dm.tbClientes.state(), MemTable::State::Edit);
        // A later empty-name search leaves out the deleted customer.
        dm.BuscarPorNombre("");
        QVERIFY(!columnInts(dm.tbClientes, "idCliente").contains(601));
    }

    void fiscalConditions()
    {
        TDM_Clientes dm;
        // The fixture's four conditions are listed in this order.
        dm.ListarCondicionesIVA();
        QCOMPARE(columnTexts(dm.tbCondicionIVA, "condicionIVA"),
                 (QStringList{"Consumidor Final", "Responsable Inscripto", "Monotributista", "Exento"}));

        // Names are stored as given: not trimmed, empty allowed.
        dm.AgregarCondicionIVA("  Exterior ");
        dm.AgregarCondicionIVA("");
        // The new conditions are stored with keys above 4 and bvisible 1.
        QCOMPARE(fx->rows("SELECT condicionIVA, bvisible FROM CondicionIVA WHERE idCondicionIVA > 4"),
                 (QStringList{"  Exterior |1", "|1"}));
        // Adding a condition leaves the list with all six rows, in Browse.
        QCOMPARE(dm.tbCondicionIVA.recordCount(), 6);
        QCOMPARE(dm.tbCondicionIVA.state(), MemTable::State::Browse);

        // Renaming updates condition 2 in place, so the count stays 6 and the list shows the new
        // name.
        dm.ModificarCondicionIVA(2, "RI");
        QCOMPARE(fx->scalar("SELECT condicionIVA FROM CondicionIVA WHERE idCondicionIVA = 2"), QStringLiteral("RI"));
        QCOMPARE(fx->count("CondicionIVA"), 6);
        QVERIFY(columnTexts(dm.tbCondicionIVA, "condicionIVA").contains("RI"));

        dm.BorrarCondicionIVA(3);
        QCOMPARE(fx->scalar("SELECT bvisible FROM CondicionIVA WHERE idCondicionIVA = 3"), QStringLiteral("0"));
        QCOMPARE(dm.tbCondicionIVA.recordCount(), 6); // the list is reloaded by the caller
        dm.ListarCondicionesIVA();
        QVERIFY(!columnInts(dm.tbCondicionIVA, "idCondicionIVA").contains(3));

        // The whole list is written back as it stands.
        dm.tbCondicionIVA.first();
        dm.tbCondicionIVA.setValue("condicionIVA", QStringLiteral("CF"));
        // GuardarCondicionIVA writes the edited first row as an update, not a new row.
        dm.GuardarCondicionIVA();
        QCOMPARE(fx->scalar("SELECT condicionIVA FROM CondicionIVA WHERE idCondicionIVA = 1"), QStringLiteral("CF"));
        QCOMPARE(fx->count("CondicionIVA"), 6);

        // Deleted condition 3 still loads, in Edit state.
        dm.CargarCondicionIVA(3);
        QCOMPARE(dm.tbCondicionIVA.state(), MemTable::State::Edit);
        QCOMPARE(dm.tbCondicionIVA.field("bVisible").asInteger(), 0);
    }

    void renamingAMissingConditionStoresNothing_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("empty list's key") << 0;
        QTest::newRow("negative") << -1;
        QTest::newRow("no such row") << 999;
    }
    void renamingAMissingConditionStoresNothing()
    {
        QFETCH(int, id);
        TDM_Clientes dm;
        dm.ListarCondicionesIVA();
        // Renaming a key that has no row throws Error and stores nothing.
        QVERIFY_THROWS_EXCEPTION(Error, dm.ModificarCondicionIVA(id, "Nueva"));
        QCOMPARE(fx->count("CondicionIVA"), 4);
        // The window's list still shows the stored conditions, none of them being edited.
        QCOMPARE(dm.tbCondicionIVA.recordCount(), 4);
        QCOMPARE(dm.tbCondicionIVA.state(), MemTable::State::Browse);
        // A later write-back of the list stores no blank condition either.
        dm.GuardarCondicionIVA();
        QCOMPARE(fx->count("CondicionIVA"), 4);
    }

    void renamingADeletedConditionKeepsItDeleted()
    {
        fx->exec("UPDATE CondicionIVA SET bvisible = 0 WHERE idCondicionIVA = 4");
        TDM_Clientes dm;
        // Renaming deleted condition 4 stores the new name but keeps bvisible 0.
        dm.ModificarCondicionIVA(4, "Exenta");
        QCOMPARE(fx->rows("SELECT condicionIVA, bvisible FROM CondicionIVA WHERE idCondicionIVA = 4"),
                 QStringList{"Exenta|0"});
        // The deleted condition is absent from tbCondicionIVA afterwards.
        QVERIFY(!columnInts(dm.tbCondicionIVA, "idCondicionIVA").contains(4));
    }

    // The customer editor only calls it for a customer never stored; whatever
    // else stands in the table must not pick up another row's key.
    void guardarClienteNuevoNeverTakesAnotherRowsKey_data()
    {
        QTest::addColumn<QString>("start"); // "empty" or "stored"
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("name601");
        // With an empty table GuardarClienteNuevo returns 0 and stores nothing. With customer 601
        // loaded it returns 601 and updates that row in place to 'José P.'.
        QTest::newRow("empty table") << "empty" << 0 << "José Pérez";
        QTest::newRow("stored customer") << "stored" << 601 << "José P.";
    }
    void guardarClienteNuevoNeverTakesAnotherRowsKey()
    {
        QFETCH(QString, start);
        QFETCH(int, expected);
        QFETCH(QString, name601);
        seedCustomers();
        TDM_Clientes dm;
        // The connection's last insert is a customer of its own.
        TDM_Clientes other;
        other.NuevoCliente();
        other.tbClientes.setValue("nombre", QStringLiteral("Otro"));
        // Customer 'Otro' is inserted after the seven seeded ones, so its key is above 607.
        const int otherId = other.GuardarClienteNuevo();
        QVERIFY(otherId > 607);

        if (start == "stored") {
            dm.CargarCliente(601);
            dm.tbClientes.setValue("nombre", QStringLiteral("José P."));
        }
        QCOMPARE(dm.GuardarClienteNuevo(), expected);
        // Eight rows: the seven seeded customers and 'Otro', whose name is unchanged.
        QCOMPARE(fx->count("Clientes"), 8); // seven seeded and the other one: nothing inserted
        QCOMPARE(fx->scalar("SELECT nombre FROM Clientes WHERE idCliente = 601"), name601);
        QCOMPARE(fx->scalar(QStringLiteral("SELECT nombre FROM Clientes WHERE idCliente = %1").arg(otherId)),
                 QStringLiteral("Otro"));
        if (expected > 0) {
            QCOMPARE(dm.tbClientes.field("idCliente").asInteger(), expected);
            QCOMPARE(dm.tbClientes.state(), MemTable::State::Edit);
        } else {
            // With nothing loaded, the table stays empty rather than picking up a stored row.
            QVERIFY(dm.tbClientes.isEmpty());
        }
    }
};

QTEST_MAIN(TestDmClientes)
#include "test_dmclientes.moc"
