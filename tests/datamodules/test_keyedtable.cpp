// The key of a table's current record, as windows read it to act on a row, and
// the save every keyed table shares.
#include "dmfixture.h"
#include "dmprecios.h"
#include "errors.h"

#include <QtTest>

class TestKeyedTable : public QObject {
    Q_OBJECT

    std::unique_ptr<DmFixture> fx;

private slots:
    void init() { fx = std::make_unique<DmFixture>(); }
    void cleanup() { fx.reset(); }

    void currentKey()
    {
        fx->exec("DELETE FROM ListasPrecios;"
                 "INSERT INTO ListasPrecios (idListaPrecio, nombreLista, ordenLista, bVisible) VALUES"
                 " (7, 'Mayorista', 1, 1), (9, 'Minorista', 2, 1)");
        TDM_Precios dm;
        QCOMPARE(dm.listas.claveActual(), 0); // an empty table

        dm.ListarListas();
        QCOMPARE(dm.listas.claveActual(), 7);
        dm.tbListasPrecios.next();
        QCOMPARE(dm.listas.claveActual(), 9);
        QCOMPARE(KeyedTable::claveActual(dm.tbListasPrecios, QStringLiteral("IDLISTAPRECIO")), 9); // any case

        dm.listas.nuevo(); // a record never stored has no key yet
        QCOMPARE(dm.listas.claveActual(), 0);

        QVERIFY_THROWS_EXCEPTION(FieldError, KeyedTable::claveActual(dm.tbListasPrecios, QStringLiteral("idNada")));
    }

    // Lists 7 and 9 are loaded (one by its key, or both by the list), renamed
    // here, and meanwhile something happens to them at another workstation;
    // then the save. A save never brings a deleted row back: it refuses, and
    // stores nothing of any record.
    void aSaveBringsNoDeletedRowBack_data()
    {
        QTest::addColumn<QString>("before"); // run before the load
        QTest::addColumn<int>("load");       // the key loaded; 0 loads the list
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("stored");
        const QString borrar9 = QStringLiteral("UPDATE ListasPrecios SET bVisible = 0 WHERE idListaPrecio = 9");
        QTest::newRow("deleted there while open here")
            << "" << 9 << borrar9 << true << QStringList{"7|Mayorista|1", "9|Minorista|0"};
        QTest::newRow("its row removed there")
            << "" << 9 << "DELETE FROM ListasPrecios WHERE idListaPrecio = 9" << true << QStringList{"7|Mayorista|1"};
        QTest::newRow("one of the list deleted there")
            << "" << 0 << borrar9 << true << QStringList{"7|Mayorista|1", "9|Minorista|0"};
        QTest::newRow("changed there, still live")
            << "" << 9 << "UPDATE ListasPrecios SET nombreLista = 'Otra' WHERE idListaPrecio = 9" << false
            << QStringList{"7|Mayorista|1", "9|Nueva 9|1"};
        QTest::newRow("deleted before it was loaded: changed, stays deleted")
            << borrar9 << 9 << "" << false << QStringList{"7|Mayorista|1", "9|Nueva 9|0"};
    }
    void aSaveBringsNoDeletedRowBack()
    {
        QFETCH(QString, before);
        QFETCH(int, load);
        QFETCH(QString, elsewhere);
        QFETCH(bool, refused);
        QFETCH(QStringList, stored);
        fx->exec("DELETE FROM ListasPrecios;"
                 "INSERT INTO ListasPrecios (idListaPrecio, nombreLista, ordenLista, bVisible) VALUES"
                 " (7, 'Mayorista', 1, 1), (9, 'Minorista', 2, 1)");
        if (!before.isEmpty())
            fx->exec(before);
        TDM_Precios dm;
        load ? dm.CargarLista(load) : dm.ListarListas();
        MemTable& t = dm.tbListasPrecios;
        for (t.first(); !t.eof(); t.next())
            t.setValue("nombreLista", QStringLiteral("Nueva %1").arg(dm.listas.claveActual()));
        if (!elsewhere.isEmpty())
            fx->execElsewhere(elsewhere);
        try {
            dm.GuardarListas();
            QVERIFY(!refused);
        } catch (const Error& e) {
            QVERIFY2(refused, qPrintable(e.message()));
            QCOMPARE(e.message(), QStringLiteral("Error Grabar Datos - El registro fue borrado en otra estación de "
                                                 "trabajo; no se guardó ningún cambio."));
        }
        QCOMPARE(DM_General->cnxBase.transactionDepth(), 0);
        QCOMPARE(fx->rows("SELECT idListaPrecio, nombreLista, bVisible FROM ListasPrecios ORDER BY idListaPrecio"),
                 stored);
    }
};

QTEST_MAIN(TestKeyedTable)
#include "test_keyedtable.moc"
