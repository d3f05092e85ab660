/*
 * Exercises the article module TDM_Articulos: creating, loading, editing, soft-deleting, listing
 * and filtering articles, and moving stock. Each test gets a new DmFixture from init, seeds it
 * through seedArticles where needed, and calls the module's methods in the order a window would.
 * The results are checked two ways: tbArticulos is examined for row count, state and field values,
 * and the stored rows are read back through the fixture as pipe-joined text. Together these pin
 * what the window sees and what reaches the database.
 */
#include "dmarticulos.h"
#include "dmfixture.h"
#include "errors.h"
#include "samplearticles.h"

#include <QtTest>

// Each test starts from a DmFixture made in init and released in cleanup, and reaches the database
// only through fx.
class TestDmArticulos : public QObject {
    Q_OBJECT

    std::unique_ptr<DmFixture> fx;

    // The sample catalogue and one amount line drawing article 1.
    void seedArticles()
    {
        // The amount line is appended to the catalogue SQL so that both run in one exec. It draws
        // 2 units of article 1, which deleting that article must leave as it is.
        fx->exec(sampleArticlesSql() +
                 QStringLiteral("INSERT INTO OrdenesDeTrabajoMontos (idOTMonto, refOT, codigo, cantidad, bvisible,"
                                " refArticulo) VALUES (1, 1, 'FIL-100', 2, 1, 1);"));
    }

private slots:
    void init() { fx = std::make_unique<DmFixture>(); }
    void cleanup() { fx.reset(); }

    // A record saved without edits stores '-' in the text columns, 0 in the numbers, NULL in notas
    // and 1 in bvisible, and fechaCosto comes out as 2024-03-05.
    void blankArticleIsStoredWithDashesAndDefaults()
    {
        TDM_Articulos dm;
        dm.NuevoArticulo();
        QCOMPARE(dm.tbArticulos.state(), MemTable::State::Insert);
        dm.GuardarArticulo();
        QCOMPARE(fx->rows("SELECT codigo, descripcion, stockActual, stockMinimo, costo, fechaCosto, notas,"
                          " bvisible, preciopublico FROM Articulos"),
                 QStringList{"-|-|0|0|0|2024-03-05|NULL|1|0"});
        // The in-memory key stays null after the save, so the new row's id is not read back into
        // tbArticulos.
        QVERIFY(dm.tbArticulos.field("idArticulo").isNull());
        QCOMPARE(dm.tbArticulos.state(), MemTable::State::Browse);
    }

    void loadEditAndSaveUpdatesTheRow()
    {
        seedArticles();
        TDM_Articulos dm;
        // Loading an existing key leaves exactly one row, in Edit state rather than Browse.
        dm.CargarArticulo(1);
        MemTable& t = dm.tbArticulos;
        QCOMPARE(t.recordCount(), 1);
        QCOMPARE(t.state(), MemTable::State::Edit);
        QCOMPARE(t.field("codigo").asString(), QStringLiteral("FIL-100"));
        QCOMPARE(t.field("fechaCosto").asDate(), QDate(2024, 1, 31));
        QCOMPARE(t.field("precioPublico").asFloat(), 9.75);
        QCOMPARE(t.field("Notas").asString(), QStringLiteral("Marca Wega"));

        // 3.125 is exact in binary floating point, so it comes back as the text '3.125'. Clearing
        // Notas must store NULL rather than an empty string.
        t.setValue("stockMinimo", 3.125);
        t.setValue("fechaCosto", QDate(2024, 4, 1));
        t.field("Notas").clear();
        dm.GuardarArticulo();
        QCOMPARE(fx->rows("SELECT codigo, stockMinimo, fechaCosto, notas FROM Articulos WHERE idArticulo = 1"),
                 QStringList{"FIL-100|3.125|2024-04-01|NULL"});
        // Still seven rows: the save updated article 1 instead of inserting a copy.
        QCOMPARE(fx->count("Articulos"), 7);
    }

    void loadOfMissingKeyGivesBlankRecord_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("0") << 0;
        QTest::newRow("-1") << -1;
        QTest::newRow("no such row") << 999;
    }
    // Key 0, a negative key and an absent key all give one blank record in Insert state, with the
    // same defaults a new article gets: bVisible 1 and fechaCosto 2024-03-05.
    void loadOfMissingKeyGivesBlankRecord()
    {
        QFETCH(int, id);
        seedArticles();
        TDM_Articulos dm;
        dm.CargarArticulo(id);
        QCOMPARE(dm.tbArticulos.rowCount(), 1);
        QCOMPARE(dm.tbArticulos.state(), MemTable::State::Insert);
        QVERIFY(dm.tbArticulos.field("idArticulo").isNull());
        QCOMPARE(dm.tbArticulos.field("bVisible").asInteger(), 1);
        QCOMPARE(dm.tbArticulos.field("fechaCosto").asDate(), QDate(2024, 3, 5));
    }

    void deletedArticleLoadsButLeavesTheLists()
    {
        seedArticles();
        TDM_Articulos dm;
        // Article 5 is seeded deleted, yet CargarArticulo still loads it with bVisible 0.
        dm.CargarArticulo(5);
        QCOMPARE(dm.tbArticulos.field("codigo").asString(), QStringLiteral("FIL-300"));
        QCOMPARE(dm.tbArticulos.field("bVisible").asInteger(), 0);

        // BorrarArticulo only sets bvisible to 0.
        dm.BorrarArticulo(1);
        QCOMPARE(fx->scalar("SELECT bvisible FROM Articulos WHERE idArticulo = 1"), QStringLiteral("0"));
        // The amount line that drew it is untouched.
        QCOMPARE(fx->rows("SELECT refArticulo, bvisible FROM OrdenesDeTrabajoMontos"), QStringList{"1|1"});
        // Once the article is deleted, listing leaves it out.
        dm.ListarArticulos();
        QVERIFY(!columnInts(dm.tbArticulos, "idArticulo").contains(1));
    }

    void fullListIsLiveArticlesByDescription()
    {
        seedArticles();
        TDM_Articulos dm;
        // Six of the seven sample articles appear; 5 is the deleted one.
        dm.ListarArticulos();
        // The database's text order: null first, then by bytes (digits, capitals, accented capitals).
        const QList<int> expected{4, 6, 3, 1, 2, 7};
        QCOMPARE(columnInts(dm.tbArticulos, "idArticulo"), expected);
        QCOMPARE(dm.tbArticulos.state(), MemTable::State::Browse);
        // Listing puts the cursor on the first row.
        QCOMPARE(dm.tbArticulos.recNo(), 0);

        // After a filter, SinFiltro must bring back the full list in the same order.
        dm.FiltrarPorCodigo("BUJ");
        dm.SinFiltro();
        QCOMPARE(columnInts(dm.tbArticulos, "idArticulo"), expected);
    }

    void filtersMatchWhatLikeMatches_data()
    {
        QTest::addColumn<bool>("byCode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("expected");

        // These rows follow the database's LIKE. ASCII letters match in either case, but accented
        // letters match only in the same case. % and _ in the typed text act as wildcards, and
        // quotes or SQL fragments are matched as text. An empty text matches every non-null value,
        // so article 4 (null) and the deleted 5 drop out.
        QTest::newRow("code, other case") << true << "fil" << QList<int>{1, 2};
        QTest::newRow("code, empty text skips null codes") << true << "" << QList<int>{1, 2, 3, 6, 7};
        QTest::newRow("code, % is a wildcard") << true << "%" << QList<int>{1, 2, 3, 6, 7};
        QTest::newRow("code, _ is a wildcard") << true << "FIL_1" << QList<int>{1};
        QTest::newRow("code, quote") << true << "O'B" << QList<int>{6};
        // Only article 7 matches, so the quote did not end the statement's string and the rest was
        // not run as SQL.
        QTest::newRow("code, injection text is data") << true << "%' OR 1=1 --" << QList<int>{7};
        QTest::newRow("code, no match") << true << "ZZZ" << QList<int>{};
        QTest::newRow("description, accented letter in other case") << false << "BUJÍ" << QList<int>{};
        QTest::newRow("description, accent same case") << false << "bujía" << QList<int>{3};
        QTest::newRow("description, accented capital") << false << "ñandú" << QList<int>{};
        QTest::newRow("description, accented capital same case") << false << "Ñandú" << QList<int>{7};
        // Only 1 matches: the ASCII case folds, and the deleted article is excluded.
        QTest::newRow("description, other case, deleted left out") << false << "FILTRO" << QList<int>{1};
        QTest::newRow("description, empty text skips null") << false << "" << QList<int>{1, 2, 3, 6, 7};
    }
    void filtersMatchWhatLikeMatches()
    {
        QFETCH(bool, byCode);
        QFETCH(QString, text);
        QFETCH(QList<int>, expected);
        seedArticles();
        TDM_Articulos dm;
        if (byCode)
            dm.FiltrarPorCodigo(text);
        else
            dm.FiltrarPorDescripcion(text);
        QList<int> found = columnInts(dm.tbArticulos, "idArticulo");
        std::sort(found.begin(), found.end()); // filtered lists come in no defined order
        QCOMPARE(found, expected);
        // recordCount must agree with the ids collected, so no extra rows hide in the table.
        QCOMPARE(dm.tbArticulos.recordCount(), int(expected.size()));
        QCOMPARE(dm.tbArticulos.state(), MemTable::State::Browse);
        QCOMPARE(fx->count("Articulos"), 7); // the statement was not changed into anything else
    }

    void sumarStockChangesMemoryUntilSaved()
    {
        seedArticles();
        TDM_Articulos dm;
        // SumarStock loads the article and adds the amount in memory only. Stock 1 plus -2.5 gives
        // -1.5 in tbArticulos, while the stored value stays 1 until GuardarArticulo.
        dm.SumarStock(1, -2.5);
        QCOMPARE(dm.tbArticulos.recordCount(), 1);
        QCOMPARE(dm.tbArticulos.state(), MemTable::State::Edit);
        QCOMPARE(dm.tbArticulos.field("stockActual").asFloat(), -1.5);
        QCOMPARE(dm.tbArticulos.field("codigo").asString(), QStringLiteral("FIL-100"));
        QCOMPARE(fx->scalar("SELECT stockActual FROM Articulos WHERE idArticulo = 1"), QStringLiteral("1"));

        // Saving writes the new stock and leaves the other columns of the row as they were.
        dm.GuardarArticulo();
        QCOMPARE(fx->rows("SELECT stockActual, codigo, descripcion, fechaCosto, notas FROM Articulos"
                          " WHERE idArticulo = 1"),
                 QStringList{"-1.5|FIL-100|Filtro de aceite|2024-01-31|Marca Wega"});
        QCOMPARE(fx->count("Articulos"), 7);
    }

    // An article editor open while another window or program moves the stock
    // (an amount line saved): saving the article keeps that move unless the
    // stock itself was typed over in the editor.
    void savingKeepsAStockMovedMeanwhileUnlessTypedOver_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<QString>("stored"); // stockActual, descripcion afterwards
        // Stock starts at 1 and the outside update takes 3, leaving -2. Editing only the
        // description keeps -2. Typing 50 stores 50. Typing 1, the value the editor loaded, counts
        // as untouched and keeps -2.
        QTest::newRow("description typed") << "descripcion" << QVariant(QStringLiteral("Filtro")) << "-2|Filtro";
        QTest::newRow("stock typed over") << "stockActual" << QVariant(50.0) << "50|Filtro de aceite";
        QTest::newRow("stock typed as it was") << "stockActual" << QVariant(1.0) << "-2|Filtro de aceite";
    }
    void savingKeepsAStockMovedMeanwhileUnlessTypedOver()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, typed);
        QFETCH(QString, stored);
        seedArticles();
        TDM_Articulos editor;
        editor.CargarArticulo(1); // stock 1
        // The stock moves outside this editor after it loaded the row.
        fx->execElsewhere(QStringLiteral("UPDATE Articulos SET stockActual = stockActual - 3 WHERE idArticulo = 1"));
        editor.tbArticulos.setValue(field, typed);
        editor.GuardarArticulo();
        QCOMPARE(fx->rows("SELECT stockActual, descripcion FROM Articulos WHERE idArticulo = 1"), QStringList{stored});
    }

    void sumarStockMovesADeletedArticle()
    {
        seedArticles();
        TDM_Articulos dm;
        // Deleted article 5 still has its stock moved, from 4 to 7, and bvisible stays 0.
        dm.SumarStock(5, 3);
        dm.GuardarArticulo();
        QCOMPARE(fx->rows("SELECT stockActual, bvisible FROM Articulos WHERE idArticulo = 5"), QStringList{"7|0"});
    }

    void sumarStockRefusesAMissingArticle_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("0") << 0;
        QTest::newRow("-1") << -1;
        QTest::newRow("no such row") << 999;
    }
    void sumarStockRefusesAMissingArticle()
    {
        QFETCH(int, id);
        seedArticles();
        TDM_Articulos dm;
        // A missing key throws Error and leaves tbArticulos empty.
        QVERIFY_THROWS_EXCEPTION(Error, dm.SumarStock(id, -1));
        QVERIFY(dm.tbArticulos.isEmpty());
        // The save that follows every stock change must not create an article.
        dm.GuardarArticulo();
        QCOMPARE(fx->count("Articulos"), 7);
    }
};

QTEST_MAIN(TestDmArticulos)
#include "test_dmarticulos.moc"
