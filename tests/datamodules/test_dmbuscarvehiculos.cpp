/*
 * Covers TDM_BuscarVehiculos, whose searches by make, model, plate, owner or id fill
 * tbBuscarVehiculo. Six vehicles are seeded before each test, and the cases compare sorted ids.
 * Deleted vehicles are never returned, while deleted makes, models and owners still are. A vehicle
 * without model drops out of make searches, and one whose owner row is absent drops out of owner
 * searches.
 */
#include "dmbuscarvehiculos.h"
#include "dmfixture.h"

#include <QtTest>

class TestDmBuscarVehiculos : public QObject {
    Q_OBJECT

    std::unique_ptr<DmFixture> fx;

    // Vehicles 1-6: live ones of live and deleted owners, makes and models,
    // one without model, one deleted, one with a plate holding a quote.
    void seed()
    {
        // Vehicle 2 uses deleted model 60 of deleted make 30 and belongs to deleted owner 2.
        // Vehicle 3 has refModelo 0, and 4 is deleted. Vehicle 5 points at owner 99, which has no
        // row, and 6's plate holds an underscore.
        fx->exec("INSERT INTO Clientes (idCliente, nombre, bvisible) VALUES (1, 'Gómez', 1), (2, 'Pérez Hnos', 0);"
                 "INSERT INTO MarcasVehiculos (idMarcaVehiculo, marca, bvisible) VALUES (30, 'Borrada', 0);"
                 "INSERT INTO ModelosVehiculos (idModeloVehiculo, Modelo, cilindrada, refMarca, bvisible) VALUES"
                 " (60, 'Viejo', 1000, 30, 0);"
                 "INSERT INTO Vehiculos (idVehiculo, refModelo, patente, modelo, refPropietario, bvisible) VALUES"
                 " (1, 1, 'AA111AA', 2010, 1, 1),"
                 " (2, 60, 'BB222BB', 1990, 2, 1),"
                 " (3, 0, '', 0, 1, 1),"
                 " (4, 2, 'CC333CC', 2015, 1, 0),"
                 " (5, 3, 'D''E 44', 2020, 99, 1),"
                 " (6, 14, 'aa_1', 2021, 1, 1)");
    }

private slots:
    void init()
    {
        fx = std::make_unique<DmFixture>();
        seed();
    }
    void cleanup() { fx.reset(); }

    void searches_data()
    {
        QTest::addColumn<int>("criterion"); // 0 make, 1 model, 2 plate, 3 owner
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("plate, empty text lists every live vehicle") << 2 << "" << QList<int>{1, 2, 3, 5, 6};
        QTest::newRow("make, empty text leaves out the vehicle without model") << 0 << "" << QList<int>{1, 2, 5, 6};
        QTest::newRow("owner, empty text leaves out the missing owner") << 3 << "" << QList<int>{1, 2, 3, 6};
        // Text matching follows LIKE: ASCII letters fold case, but accented capitals do not, and
        // quotes stay text.
        QTest::newRow("plate, other case") << 2 << "aa111" << QList<int>{1};
        QTest::newRow("plate, quote is data") << 2 << "D'E" << QList<int>{5};
        // _ matches one character, so A_1 hits both AA111AA and aa_1.
        QTest::newRow("plate, _ is a wildcard") << 2 << "A_1" << QList<int>{1, 6};
        // % alone matches exactly what the empty text matches.
        QTest::newRow("plate, % alone is like empty") << 2 << "%" << QList<int>{1, 2, 3, 5, 6};
        QTest::newRow("make, deleted make still found") << 0 << "borr" << QList<int>{2};
        QTest::newRow("model, deleted model still found") << 1 << "viejo" << QList<int>{2};
        QTest::newRow("owner, deleted owner still found") << 3 << "pérez" << QList<int>{2};
        QTest::newRow("owner, accented capital does not fold") << 3 << "PÉREZ" << QList<int>{};
        QTest::newRow("owner, injection text finds nothing") << 3 << "' OR 1=1 --" << QList<int>{};
    }
    void searches()
    {
        QFETCH(int, criterion);
        QFETCH(QString, text);
        QFETCH(QList<int>, expected);
        TDM_BuscarVehiculos dm;
        // Criterion 0 searches by make, 1 by model, 2 by plate and anything else by owner.
        switch (criterion) {
        case 0: dm.BuscarPorMarca(text); break;
        case 1: dm.BuscarPorModelo(text); break;
        case 2: dm.BuscarPorPatente(text); break;
        default: dm.BuscarPorPropietario(text); break;
        }
        QList<int> found = columnInts(dm.tbBuscarVehiculo, "idVehiculo");
        std::sort(found.begin(), found.end());
        QCOMPARE(found, expected);
    }

    void rowsCarryTheNames()
    {
        TDM_BuscarVehiculos dm;
        // Vehicle 2 shows the names of its deleted make, model and owner.
        dm.BuscarPorId(2);
        QCOMPARE(dm.tbBuscarVehiculo.recordCount(), 1);
        QCOMPARE(dm.tbBuscarVehiculo.field("Marca").asString(), QStringLiteral("Borrada"));
        QCOMPARE(dm.tbBuscarVehiculo.field("Modelo").asString(), QStringLiteral("Viejo"));
        QCOMPARE(dm.tbBuscarVehiculo.field("Patente").asString(), QStringLiteral("BB222BB"));
        QCOMPARE(dm.tbBuscarVehiculo.field("Propietario").asString(), QStringLiteral("Pérez Hnos"));
    }

    void aDeletedOrMissingKeyFindsNothing()
    {
        TDM_BuscarVehiculos dm;
        dm.BuscarPorId(1);
        QCOMPARE(dm.tbBuscarVehiculo.recordCount(), 1);
        // A search that finds nothing still clears the table rather than keeping the earlier row.
        dm.BuscarPorId(4); // deleted: the previous row is gone too
        QCOMPARE(dm.tbBuscarVehiculo.recordCount(), 0);
        dm.BuscarPorId(999);
        QCOMPARE(dm.tbBuscarVehiculo.recordCount(), 0);
    }
};

QTEST_MAIN(TestDmBuscarVehiculos)
#include "test_dmbuscarvehiculos.moc"
