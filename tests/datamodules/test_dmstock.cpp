// The stock that amount lines draw, moved by the work-order data module when a
// line is stored: two editors saving the same line one after the other, and
// failures that must leave both the line and the stock as they were. The
// stock is read through a connection of its own, as another program sees it.
#include "dmfixture.h"
#include "dmordenesTrabajo.h"
#include "errors.h"

#include <QtTest>

namespace {

// Article 1 draws line 10 (3 units) of order 1; article 2 draws nothing.
// Both started with 1000 units.
const QString kSeed = QStringLiteral(
    "INSERT INTO OrdenesDeTrabajo (idOrdenDeTrabajo, nroOrden, refCliente, bvisible) VALUES (1, 1, 0, 1);"
    "INSERT INTO Articulos (idArticulo, codigo, descripcion, stockActual, stockMinimo, costo, preciopublico,"
    " bvisible) VALUES (1, 'FIL-100', 'Filtro de aceite', 997, 0, 5.5, 9.75, 1),"
    " (2, 'PAS-200', 'Pastilla de freno', 1000, 0, 20, 35, 1);"
    "INSERT INTO OrdenesDeTrabajoMontos (idOTMonto, refOT, codigo, descripcion, cantidad, precioPublico,"
    " precioCosto, precioTotal, bvisible, precioCostoTotal, refArticulo) VALUES"
    " (10, 1, 'FIL-100', 'Filtro de aceite', 3, 9.75, 5.5, 29.25, 1, 16.5, 1)");

// An edit of line 10 in one editor: the article it draws (0 none) and its quantity.
struct Edit {
    int articulo;
    double cantidad;
};

} // namespace

Q_DECLARE_METATYPE(Edit)

class TestDmStock : public QObject {
    Q_OBJECT
    std::unique_ptr<DmFixture> fx;

    QString stocks() const
    {
        return fx->scalar("SELECT group_concat(s, ' ') FROM (SELECT idArticulo || '=' || printf('%g', stockActual)"
                          " AS s FROM Articulos ORDER BY idArticulo)");
    }
    // What the stocks must be: the 1000 each article started with, less what
    // the stored lines draw from it.
    QString stocksTheLinesLeave() const
    {
        return fx->scalar("SELECT group_concat(s, ' ') FROM (SELECT idArticulo || '=' || printf('%g', 1000 - IfNull("
                          "(SELECT sum(cantidad) FROM OrdenesDeTrabajoMontos WHERE refArticulo = idArticulo), 0))"
                          " AS s FROM Articulos ORDER BY idArticulo)");
    }
    static void apply(TDM_OrdenesTrabajo& dm, const Edit& edit)
    {
        MemTable& linea = dm.tbOTMontos;
        linea.edit();
        linea.setValue(QStringLiteral("cantidad"), edit.cantidad);
        linea.setValue(QStringLiteral("refArticulo"), edit.articulo > 0 ? QVariant(edit.articulo) : QVariant());
    }

private slots:
    void init()
    {
        fx = std::make_unique<DmFixture>();
        fx->exec(kSeed);
    }
    void cleanup() { fx.reset(); }

    // Both editors opened the line while it drew 3 of article 1; the second
    // saves after the first. Each save takes back what the line holds as
    // stored at that moment, so the stock always matches the stored line.
    void twoEditorsSaveTheSameLine_data()
    {
        QTest::addColumn<Edit>("first");
        QTest::addColumn<Edit>("second");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("line"); // quantity|article as stored at the end
        QTest::newRow("both 3 to 5") << Edit{1, 5} << Edit{1, 5} << "1=995 2=1000" << "5|1";
        QTest::newRow("3 to 5, then 3 to 4") << Edit{1, 5} << Edit{1, 4} << "1=996 2=1000" << "4|1";
        QTest::newRow("3 to 5, then saved at 3") << Edit{1, 5} << Edit{1, 3} << "1=997 2=1000" << "3|1";
        QTest::newRow("3 to 1, then 3 to 5") << Edit{1, 1} << Edit{1, 5} << "1=995 2=1000" << "5|1";
        QTest::newRow("first swaps the article, second 3 to 5")
            << Edit{2, 3} << Edit{1, 5} << "1=995 2=1000" << "5|1";
        QTest::newRow("first 3 to 5, second swaps the article")
            << Edit{1, 5} << Edit{2, 3} << "1=1000 2=997" << "3|2";
        QTest::newRow("both swap the article") << Edit{2, 3} << Edit{2, 4} << "1=1000 2=996" << "4|2";
        QTest::newRow("first leaves no article, second 3 to 4")
            << Edit{0, 3} << Edit{1, 4} << "1=996 2=1000" << "4|1";
        QTest::newRow("first swaps, second leaves no article")
            << Edit{2, 6} << Edit{0, 2} << "1=1000 2=1000" << "2|NULL";
    }
    void twoEditorsSaveTheSameLine()
    {
        QFETCH(Edit, first);
        QFETCH(Edit, second);
        QFETCH(QString, stock);
        QFETCH(QString, line);
        TDM_OrdenesTrabajo uno, otro;
        uno.CargarMonto(10);
        otro.CargarMonto(10);
        apply(uno, first);
        uno.AjustarStockYGuardarMonto();
        QCOMPARE(stocks(), stocksTheLinesLeave());
        apply(otro, second);
        otro.AjustarStockYGuardarMonto();
        QCOMPARE(stocks(), stock);
        QCOMPARE(stocks(), stocksTheLinesLeave());
        QCOMPARE(fx->rows("SELECT printf('%g', cantidad), ifnull(refArticulo, 'NULL') FROM OrdenesDeTrabajoMontos"),
                 QStringList{line});
    }

    // A new line takes its whole quantity; stored again unchanged it moves nothing more.
    void newLineTakesItsQuantityOnce()
    {
        TDM_OrdenesTrabajo dm;
        dm.NuevoMonto(1);
        apply(dm, Edit{2, 4});
        dm.AjustarStockYGuardarMonto();
        QCOMPARE(stocks(), QStringLiteral("1=997 2=996"));
        const int id = fx->scalar("SELECT max(idOTMonto) FROM OrdenesDeTrabajoMontos").toInt();
        dm.CargarMonto(id);
        dm.AjustarStockYGuardarMonto();
        QCOMPARE(stocks(), QStringLiteral("1=997 2=996"));
        QCOMPARE(stocks(), stocksTheLinesLeave());
    }

    // Whatever fails, the stock move or the line's own save, neither is stored.
    void aFailureStoresNeitherLineNorStock_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("stock move refused") << "BEFORE UPDATE ON Articulos";
        QTest::newRow("line refused") << "BEFORE UPDATE ON OrdenesDeTrabajoMontos";
    }
    void aFailureStoresNeitherLineNorStock()
    {
        QFETCH(QString, trigger);
        fx->exec(QStringLiteral("CREATE TRIGGER falla %1 BEGIN SELECT RAISE(ABORT, 'sin lugar'); END").arg(trigger));
        TDM_OrdenesTrabajo dm;
        dm.CargarMonto(10);
        apply(dm, Edit{2, 5});
        try {
            dm.AjustarStockYGuardarMonto();
            QFAIL("the save must fail");
        } catch (const Error& e) {
            QCOMPARE(e.message(), QStringLiteral("Error Grabar Datos - sin lugar"));
        }
        QCOMPARE(stocks(), QStringLiteral("1=997 2=1000"));
        QCOMPARE(fx->rows("SELECT printf('%g', cantidad), refArticulo FROM OrdenesDeTrabajoMontos"),
                 QStringList{"3|1"});
        QCOMPARE(DM_General->cnxBase.transactionDepth(), 0);

        fx->exec("DROP TRIGGER falla");
        dm.AjustarStockYGuardarMonto();
        QCOMPARE(stocks(), QStringLiteral("1=1000 2=995"));
    }
};

QTEST_MAIN(TestDmStock)
#include "test_dmstock.moc"
