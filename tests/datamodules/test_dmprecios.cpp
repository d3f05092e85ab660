/*
 * Checks the price-list data module against the fixture's seeded lists: which lists the customer
 * selector gets and in what order, and that moving a list up or down when none is listed stores
 * nothing.
 */
#include "dmfixture.h"
#include "dmprecios.h"

#include <QtTest>

class TestDmPrecios : public QObject {
    Q_OBJECT

    std::unique_ptr<DmFixture> fx;

private slots:
    void init() { fx = std::make_unique<DmFixture>(); }
    void cleanup() { fx.reset(); }

    // What the customer editor's selector reads.
    void listarListasGivesEveryLiveListByOrder()
    {
        // List 1 is pushed to order 5 and a deleted list 4 is added with order 0, so the expected
        // 2, 3, 1 shows that order sorts the result and that deletion excludes a list even at the
        // lowest order.
        fx->exec("UPDATE ListasPrecios SET ordenLista = 5 WHERE idListaPrecio = 1;"
                 "INSERT INTO ListasPrecios VALUES (4, 'Borrada', 0, 0)");
        TDM_Precios dm;
        dm.ListarListas();
        QCOMPARE(columnInts(dm.tbListasPrecios, "idListaPrecio"), QList<int>({2, 3, 1}));
        QCOMPARE(columnTexts(dm.tbListasPrecios, "nombreLista"),
                 QStringList({"Mayorista", "Talleres amigos", "Lista general"}));
        QCOMPARE(dm.tbListasPrecios.recNo(), 0);
        QCOMPARE(dm.tbListasPrecios.state(), MemTable::State::Browse);
    }

    void movingAnEmptyListSavesNothing()
    {
        fx->exec("UPDATE ListasPrecios SET bVisible = 0");
        TDM_Precios dm;
        dm.ListarListas();
        dm.SubirLista();
        dm.BajarLista();
        QVERIFY(dm.tbListasPrecios.isEmpty());
        // The count and order sum stay at the seeded 3 and 6.
        QCOMPARE(fx->rows("SELECT count(*), sum(ordenLista) FROM ListasPrecios"), QStringList{"3|6"});
    }
};

QTEST_MAIN(TestDmPrecios)
#include "test_dmprecios.moc"
