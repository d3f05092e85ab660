/*
 * Checks TDM_BuscarOT, whose search methods each refill tbOT with the orders matching one
 * criterion. init seeds six orders before every test. The tests compare the sorted ids, the query
 * plan of the module's SQL, and the name and date columns each row carries. Throughout, deleted
 * orders are left out, while orders of deleted customers or vehicles stay in.
 */
#include "dmbuscarot.h"
#include "dmfixture.h"

#include <QtTest>

class TestDmBuscarOT : public QObject {
    Q_OBJECT

    std::unique_ptr<DmFixture> fx;

    // Orders 1-6: open and closed ones, a deleted order, a deleted customer's
    // order, an order without vehicle and one of a deleted vehicle.
    void seed()
    {
        // Order 6 reuses number 101. Orders 4 and 6 belong to deleted customer 2 and deleted
        // vehicle 2. Order 5 has refVehiculo 0, and 3 is the deleted order.
        fx->exec("INSERT INTO Clientes (idCliente, nombre, bvisible) VALUES (1, 'Gómez', 1), (2, 'Pérez', 0);"
                 "INSERT INTO Vehiculos (idVehiculo, refModelo, patente, modelo, refPropietario, bvisible) VALUES"
                 " (1, 1, 'AA111AA', 2010, 1, 1), (2, 14, 'BB222BB', 2012, 2, 0);"
                 "INSERT INTO OrdenesDeTrabajo (idOrdenDeTrabajo, nroOrden, refVehiculo, refCliente, ingFecha,"
                 " egresoFecha, bVisible) VALUES"
                 " (1, 101, 1, 1, '2024-03-01', NULL, 1),"
                 " (2, 102, 1, 1, '2024-03-05', '2024-03-10', 1),"
                 " (3, 103, 1, 1, '2024-03-05', NULL, 0),"
                 " (4, 104, 2, 2, '2024-02-20', NULL, 1),"
                 " (5, 105, 0, 1, '2024-03-06', '2024-03-06', 1),"
                 " (6, 101, 2, 2, '2024-03-07', NULL, 1)");
    }
    static QList<int> ids(TDM_BuscarOT& dm)
    {
        // The ids are sorted because the searches return rows in no defined order.
        QList<int> found = columnInts(dm.tbOT, "idOrdenDeTrabajo");
        std::sort(found.begin(), found.end());
        return found;
    }

private slots:
    void init()
    {
        fx = std::make_unique<DmFixture>();
        seed();
    }
    void cleanup() { fx.reset(); }

    void searches()
    {
        TDM_BuscarOT dm;
        // Open orders are those with a null egresoFecha: 1, 4 and 6. Order 3 is also open but is
        // deleted.
        dm.BuscarSinEgreso();
        QCOMPARE(ids(dm), (QList<int>{1, 4, 6}));
        dm.BuscarPorNumero(101); // numbers are not unique
        QCOMPARE(ids(dm), (QList<int>{1, 6}));
        dm.BuscarPorNumero(103); // deleted
        QCOMPARE(ids(dm), QList<int>{});
        dm.BuscarPorCliente(2); // a deleted customer's orders
        QCOMPARE(ids(dm), (QList<int>{4, 6}));
        // Vehicle 1 has orders 1, 2 and 3; the deleted 3 is dropped.
        dm.BuscarPorVehiculo(1);
        QCOMPARE(ids(dm), (QList<int>{1, 2}));
    }

    void eachSearchReadsTheOrdersThroughAnIndex_data()
    {
        QTest::addColumn<int>("criterion");
        QTest::addColumn<QString>("index");
        QTest::newRow("number") << 0 << "ixOrdenesNro";
        QTest::newRow("customer") << 1 << "ixOrdenesCliente";
        QTest::newRow("vehicle") << 2 << "ixOrdenesVehiculo";
        QTest::newRow("intake dates") << 3 << "ixOrdenesIngreso";
        QTest::newRow("exit dates") << 4 << "ixOrdenesEgreso";
        QTest::newRow("no exit date") << 5 << "ixOrdenesSinEgreso";
    }
    void eachSearchReadsTheOrdersThroughAnIndex()
    {
        QFETCH(int, criterion);
        QFETCH(QString, index);
        TDM_BuscarOT dm;
        const QDate desde(2024, 3, 1), hasta(2024, 3, 31);
        // The criterion numbers follow the data rows above, each search paired with the index its
        // plan must use.
        switch (criterion) {
        case 0: dm.BuscarPorNumero(101); break;
        case 1: dm.BuscarPorCliente(1); break;
        case 2: dm.BuscarPorVehiculo(1); break;
        case 3: dm.BuscarPorIngreso(desde, hasta); break;
        case 4: dm.BuscarPorEgreso(desde, hasta); break;
        default: dm.BuscarSinEgreso(); break;
        }
        // No scan of the orders: at a million of them it takes a fifth of a second.
        const QString plan = fx->plan(dm.qBuscar.sql());
        // The plan must name the expected index, and any SCAN step fails the test.
        QVERIFY2(plan.contains(QStringLiteral("USING INDEX %1 (").arg(index)), qPrintable(plan));
        QVERIFY2(!plan.contains(QLatin1String("SCAN")), qPrintable(plan));
    }

    void dateRanges_data()
    {
        QTest::addColumn<bool>("egreso");
        QTest::addColumn<QDate>("desde");
        QTest::addColumn<QDate>("hasta");
        QTest::addColumn<QList<int>>("expected");
        // Both ends of a range are included. For example, 1 to 6 March takes orders 1, 2 and 5 and
        // leaves order 4 of 20 February out. A start after the end finds nothing.
        QTest::newRow("intake, one day") << false << QDate(2024, 3, 5) << QDate(2024, 3, 5) << QList<int>{2};
        QTest::newRow("intake, both ends included") << false << QDate(2024, 3, 1) << QDate(2024, 3, 6)
                                                     << QList<int>{1, 2, 5};
        QTest::newRow("intake, inverted") << false << QDate(2024, 3, 6) << QDate(2024, 3, 1) << QList<int>{};
        QTest::newRow("exit, one day") << true << QDate(2024, 3, 6) << QDate(2024, 3, 6) << QList<int>{5};
        // Even a 2000–2099 range returns only orders with an exit date; open orders never appear.
        QTest::newRow("exit, open orders never") << true << QDate(2000, 1, 1) << QDate(2099, 1, 1)
                                                  << QList<int>{2, 5};
    }
    void dateRanges()
    {
        QFETCH(bool, egreso);
        QFETCH(QDate, desde);
        QFETCH(QDate, hasta);
        QFETCH(QList<int>, expected);
        TDM_BuscarOT dm;
        if (egreso)
            dm.BuscarPorEgreso(desde, hasta);
        else
            dm.BuscarPorIngreso(desde, hasta);
        QCOMPARE(ids(dm), expected);
    }

    void rowsCarryNamesAndDates()
    {
        TDM_BuscarOT dm;
        // Order 104 is on vehicle 2, model 14, which gives make Volkswagen and model Gol. The name
        // of deleted customer 2 still comes through.
        dm.BuscarPorNumero(104);
        QCOMPARE(dm.tbOT.recordCount(), 1);
        QCOMPARE(dm.tbOT.field("nroOrden").asInteger(), 104);
        QCOMPARE(dm.tbOT.field("marca").asString(), QStringLiteral("Volkswagen"));
        QCOMPARE(dm.tbOT.field("modelo").asString(), QStringLiteral("Gol"));
        QCOMPARE(dm.tbOT.field("patente").asString(), QStringLiteral("BB222BB"));
        QCOMPARE(dm.tbOT.field("Propietario").asString(), QStringLiteral("Pérez"));
        QCOMPARE(dm.tbOT.field("ingFecha").asDate(), QDate(2024, 2, 20));
        QVERIFY(dm.tbOT.field("egresoFecha").isNull());

        // Order 105 has no vehicle, so its marca is empty while its exit date is still read.
        dm.BuscarPorNumero(105); // no vehicle: empty names
        QCOMPARE(dm.tbOT.field("marca").asString(), QString());
        QCOMPARE(dm.tbOT.field("egresoFecha").asDate(), QDate(2024, 3, 6));
    }
};

QTEST_MAIN(TestDmBuscarOT)
#include "test_dmbuscarot.moc"
