// The key of a table's current record, as windows read it to act on a row.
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
};

QTEST_MAIN(TestKeyedTable)
#include "test_keyedtable.moc"
