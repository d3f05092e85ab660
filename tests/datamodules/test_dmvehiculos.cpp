/*
 * Checks the vehicle data module against a fresh fixture database for each test. It covers the
 * defaults a new record is stored with, and loading, saving and soft-deleting an existing row. It
 * also covers the blank record an unknown key gives.
 */
#include "dmfixture.h"
#include "dmvehiculos.h"
#include "errors.h"

#include <QtTest>

class TestDmVehiculos : public QObject {
    Q_OBJECT

    std::unique_ptr<DmFixture> fx;

private slots:
    void init() { fx = std::make_unique<DmFixture>(); }
    void cleanup() { fx.reset(); }

    void aNewVehicleIsStoredWithItsDefaults()
    {
        TDM_Vehiculos dm;
        dm.NuevoVehiculo();
        QCOMPARE(dm.tbVehiculos.state(), MemTable::State::Insert);
        dm.tbVehiculos.setValue("refModelo", 3);
        dm.tbVehiculos.setValue("refPropietario", 1);
        dm.tbVehiculos.post();
        dm.GuardarVehiculo();
        // Fields never set are stored with defaults: empty plate, chassis and engine, model 0,
        // notes NULL, visible, and color '-'.
        QCOMPARE(fx->rows("SELECT refModelo, patente, modelo, refPropietario, chasis, motor, notas, bvisible, color"
                          " FROM Vehiculos ORDER BY idVehiculo DESC LIMIT 1"),
                 QStringList{"3||0|1|||NULL|1|-"});
    }

    void loadSaveAndDelete()
    {
        // Row 90 starts deleted (bvisible 0), so the first save stores the plate change and keeps
        // it deleted.
        fx->exec("INSERT INTO Vehiculos (idVehiculo, refModelo, patente, modelo, refPropietario, chasis, motor, notas,"
                 " bvisible, color) VALUES (90, 2, 'AB123CD', 2019, 1, 'CH1', 'MO1', 'nota', 0, 'Rojo')");
        TDM_Vehiculos dm;
        dm.RecargarVehiculo(90); // deleted or not, it loads
        QCOMPARE(dm.tbVehiculos.state(), MemTable::State::Edit);
        QCOMPARE(dm.tbVehiculos.field("patente").asString(), QStringLiteral("AB123CD"));
        QCOMPARE(dm.tbVehiculos.field("modelo").asInteger(), 2019);
        QCOMPARE(dm.tbVehiculos.field("color").asString(), QStringLiteral("Rojo"));
        dm.tbVehiculos.setValue("patente", "AB124CD");
        dm.GuardarVehiculo(); // changed, and still deleted
        QCOMPARE(fx->scalar("SELECT patente || '|' || bvisible FROM Vehiculos WHERE idVehiculo = 90"),
                 QStringLiteral("AB124CD|0"));
        // A save brings no deleted row back.
        dm.tbVehiculos.setValue("patente", "AB125CD");
        // Setting bVisible to 1 on a row stored as deleted makes the save throw, and the stored
        // plate stays AB124CD.
        dm.tbVehiculos.setValue("bVisible", 1);
        QVERIFY_THROWS_EXCEPTION(Error, dm.GuardarVehiculo());
        QCOMPARE(fx->scalar("SELECT patente || '|' || bvisible FROM Vehiculos WHERE idVehiculo = 90"),
                 QStringLiteral("AB124CD|0"));
        // The row is made live first so the delete has something to remove; afterwards it remains
        // in the table with bvisible 0.
        fx->exec("UPDATE Vehiculos SET bvisible = 1 WHERE idVehiculo = 90");
        dm.BorrarVehiculo(90);
        QCOMPARE(fx->scalar("SELECT bvisible FROM Vehiculos WHERE idVehiculo = 90"), QStringLiteral("0"));
        QCOMPARE(fx->count("Vehiculos WHERE idVehiculo = 90"), 1);
    }

    void anUnknownKeyGivesABlankRecord_data()
    {
        QTest::addColumn<int>("key");
        // Key 0 and a key with no row both load exactly one blank record, not an empty table.
        QTest::newRow("no vehicle") << 0;
        QTest::newRow("missing key") << 9999;
    }
    void anUnknownKeyGivesABlankRecord()
    {
        QFETCH(int, key);
        TDM_Vehiculos dm;
        dm.RecargarVehiculo(key);
        QCOMPARE(dm.tbVehiculos.rowCount(), 1);
        QCOMPARE(dm.tbVehiculos.field("patente").asString(), QString());
        QCOMPARE(dm.tbVehiculos.field("modelo").asInteger(), 0);
        QCOMPARE(dm.tbVehiculos.field("refModelo").asInteger(), 0);
    }
};

QTEST_MAIN(TestDmVehiculos)
#include "test_dmvehiculos.moc"
