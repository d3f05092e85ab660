/*
 * Exercises the vehicle make and model data module on a fixture database that init rebuilds for
 * each test. Most tests add makes and models through seedMakesAndModels, call one listing, filter,
 * load, delete or save method, then compare the key column of the resulting memory table with an
 * expected order, or query the database directly. fullList is the order that the unfiltered joined
 * list and the empty make filter must give. Deletes set bvisible to 0 rather than removing rows,
 * and the joined views drop models whose make is hidden or missing.
 */
#include "dmfixture.h"
#include "dmmarcasmodelos.h"
#include "errors.h"

#include <QtTest>

class TestDmMarcasModelos : public QObject {
    Q_OBJECT

    std::unique_ptr<DmFixture> fx;

    // On top of the starting makes and models: a make without models (20), a
    // deleted make with a live model (21/40), a deleted model (41), a model
    // without make (42), displacements 1598.5 and 1600.0 beside Ford's 1600,
    // an accented make (22) and a model name carrying SQL text (47).
    void seedMakesAndModels()
    {
        // The SQL runs through the fixture, not the module, so model 47's doubled quote is stored
        // as a single quote inside its name.
        fx->exec(QStringLiteral(
            "INSERT INTO MarcasVehiculos (idMarcaVehiculo, marca, bvisible) VALUES"
            " (20, 'Zanella', 1), (21, 'Gilera', 0), (22, 'Citroën', 1);"
            "INSERT INTO ModelosVehiculos (idModeloVehiculo, Modelo, cilindrada, refMarca, bvisible) VALUES"
            " (40, 'Smash', 110, 21, 1),"
            " (41, 'Ka', 1000, 1, 0),"
            " (42, 'Sin marca', 1600, NULL, 1),"
            " (43, 'Fiesta', 1598.5, 1, 1),"
            " (44, 'Fiesta Kinetic', 1600.0, 1, 1),"
            " (46, 'C3 Aircross', 1200, 22, 1),"
            " (47, 'Trend'' OR 1=1 --', 999, 22, 1);"));
    }

    // By make, model, displacement; ids of the starting models are those of the starting database.
    static QList<int> fullList()
    {
        // Sorted by make name, then model name, then displacement, so Ford's Fiesta at 1598.5
        // comes before the one at 1600. Deleted make 21's model 40, deleted model 41 and make-less
        // model 42 never appear.
        return {4, 6, 5,       // Chevrolet: Corsa, Cruze, Onix
                46, 47,        // Citroën
                13, 12,        // Fiat: Cronos, Palio
                43, 1, 44, 2, 3, // Ford: Fiesta 1598.5, Fiesta 1600, Fiesta Kinetic, Focus, Ranger
                18, 19,        // Honda
                10, 11,        // Peugeot
                7, 8, 9,       // Renault
                16, 17,        // Toyota
                15, 14};       // Volkswagen: Amarok, Gol
    }

private slots:
    void init() { fx = std::make_unique<DmFixture>(); }
    void cleanup() { fx.reset(); }

    void joinedListHoldsLiveModelsOfLiveMakesInOrder()
    {
        seedMakesAndModels();
        TDM_MarcasModelos dm;
        dm.ListarMarcasModelos();
        QCOMPARE(columnInts(dm.tbMarcasModelos, "idModeloVehiculo"), fullList());
        QCOMPARE(dm.tbMarcasModelos.state(), MemTable::State::Browse);
        QCOMPARE(dm.tbMarcasModelos.recNo(), 0);
        QCOMPARE(dm.tbMarcasModelos.field("Marca").asString(), QStringLiteral("Chevrolet"));
        QCOMPARE(dm.tbMarcasModelos.field("modelo").asString(), QStringLiteral("Corsa"));
        QCOMPARE(dm.tbMarcasModelos.field("refMarca").asInteger(), 2);
        // The display text of this displacement carries no decimal part.
        QCOMPARE(dm.tbMarcasModelos.field("cilindrada").displayText(), QStringLiteral("1400"));
    }

    void filters_data()
    {
        QTest::addColumn<int>("kind"); // 0 make, 1 model
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("expected");

        // The make filter folds case, so FOR finds Ford's five models: 43, 1, 44, 2 and 3.
        QTest::newRow("make, other case") << 0 << "FOR" << QList<int>{43, 1, 44, 2, 3};
        QTest::newRow("make, empty text is the full list") << 0 << "" << fullList();
        QTest::newRow("make, accent same case") << 0 << "citroën" << QList<int>{46, 47};
        // Case folding reaches only unaccented letters. citroën matches the stored Citroën, but
        // CITROËN matches nothing.
        QTest::newRow("make, accented capital") << 0 << "CITROËN" << QList<int>{};
        QTest::newRow("make, deleted make") << 0 << "Gilera" << QList<int>{};
        QTest::newRow("model, other case") << 1 << "fiesta" << QList<int>{43, 1, 44};
        // The text keeps its pattern meaning: _ stands for any one character and % for any run of
        // characters.
        QTest::newRow("model, _ is a wildcard") << 1 << "_ol" << QList<int>{16, 14};
        QTest::newRow("model, % is a wildcard") << 1 << "F%a" << QList<int>{43, 1, 44};
        // The text is bound as data, so the quote and OR 1=1 match only model 47, whose stored
        // name holds that text.
        QTest::newRow("model, injection text is data") << 1 << "%' OR 1=1 --" << QList<int>{47};
        QTest::newRow("model, quote alone") << 1 << "'" << QList<int>{47};
        QTest::newRow("model, deleted model left out") << 1 << "Ka" << QList<int>{8}; // Kangoo, not Ka
        // Model 42 has no make, and the joined list needs a live make, so it is never found.
        QTest::newRow("model, model without make") << 1 << "Sin marca" << QList<int>{};
    }
    void filters()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QList<int>, expected);
        seedMakesAndModels();
        TDM_MarcasModelos dm;
        if (kind == 0)
            dm.FiltrarPorMarca(text);
        else
            dm.FiltrarPorModelo(text);
        QCOMPARE(columnInts(dm.tbMarcasModelos, "idModeloVehiculo"), expected);
        QCOMPARE(dm.tbMarcasModelos.state(), MemTable::State::Browse);
        // The 26 rows are the 19 starting models plus the 7 seeded ones. Filtering must not add or
        // remove rows.
        QCOMPARE(fx->count("ModelosVehiculos"), 26);
    }

    void displacementFilterComparesWholeNumbers_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QList<int>>("expected");
        // Only whole numbers are compared. 1600 matches Ford's 1600 and model 44's 1600.0, but not
        // 43's 1598.5. Model 42 is dropped for lacking a make.
        QTest::newRow("1600 matches 1600 and 1600.0") << 1600 << QList<int>{1, 44, 10, 11, 8, 9, 14};
        QTest::newRow("1598 is not 1598.5") << 1598 << QList<int>{};
        // Only 19 is listed. Model 40 has the same displacement but belongs to deleted make 21.
        QTest::newRow("deleted make's model") << 110 << QList<int>{19};
        QTest::newRow("0") << 0 << QList<int>{};
    }
    void displacementFilterComparesWholeNumbers()
    {
        QFETCH(int, value);
        QFETCH(QList<int>, expected);
        seedMakesAndModels();
        TDM_MarcasModelos dm;
        dm.FiltrarPorCilindrada(value);
        QCOMPARE(columnInts(dm.tbMarcasModelos, "idModeloVehiculo"), expected);
    }

    void makeAndModelOfOneModel_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("shown"); // empty: no row
        QTest::newRow("live model of live make") << 1 << "Ford Fiesta 1600";
        QTest::newRow("0") << 0 << "";
        QTest::newRow("-1") << -1 << "";
        QTest::newRow("no such model") << 999 << "";
        QTest::newRow("deleted model") << 41 << "";
        QTest::newRow("deleted make") << 40 << "";
        QTest::newRow("model without make") << 42 << "";
    }
    void makeAndModelOfOneModel()
    {
        QFETCH(int, id);
        QFETCH(QString, shown);
        seedMakesAndModels();
        TDM_MarcasModelos dm;
        dm.ListarMarcasModelos(); // the previous rows must go
        dm.CargarMarcaModelo(id);
        MemTable& mm = dm.tbMarcasModelos;
        // An id that is zero, negative, unknown or deleted, or whose make is deleted or missing,
        // leaves the joined table with no rows.
        QCOMPARE(mm.recordCount(), shown.isEmpty() ? 0 : 1);
        const QString text = mm.field("Marca").asString() + " " + mm.field("modelo").asString() + " " +
                             mm.field("cilindrada").displayText();
        // On an empty table each field reads empty, so the joined text trims to nothing, while the
        // displacement still reads 0 as a number.
        QCOMPARE(text.trimmed(), shown);
        if (shown.isEmpty())
            QCOMPARE(mm.field("cilindrada").asFloat(), 0.0);
        QCOMPARE(mm.state(), MemTable::State::Browse);
        // CargarMarcaModelo fills only the joined table. The make and model tables stay empty.
        QVERIFY(dm.tbMarcas.isEmpty());
        QVERIFY(dm.tbModelos.isEmpty());
    }

    void deletingAMakeHidesItsModelsButKeepsThemLive()
    {
        seedMakesAndModels();
        TDM_MarcasModelos dm;
        // BorrarMarca sets only the make's bvisible to 0. Its two models keep bvisible 1 but
        // disappear from the joined list and from CargarMarcaModelo.
        dm.BorrarMarca(7); // Toyota
        QCOMPARE(fx->scalar("SELECT bvisible FROM MarcasVehiculos WHERE idMarcaVehiculo = 7"), QStringLiteral("0"));
        QCOMPARE(fx->scalar("SELECT count(*) FROM ModelosVehiculos WHERE refMarca = 7 AND bvisible = 1"),
                 QStringLiteral("2"));
        dm.ListarMarcasModelos();
        QVERIFY(!columnInts(dm.tbMarcasModelos, "idModeloVehiculo").contains(16));
        dm.CargarMarcaModelo(16);
        QVERIFY(dm.tbMarcasModelos.isEmpty());

        dm.BorrarModelo(1);
        QCOMPARE(fx->scalar("SELECT bvisible FROM ModelosVehiculos WHERE idModeloVehiculo = 1"), QStringLiteral("0"));
    }

    void makeListHasLiveMakesByName()
    {
        seedMakesAndModels();
        TDM_MarcasModelos dm;
        dm.ListarMarcas();
        // A make without models is listed here though no joined list shows it.
        QCOMPARE(columnInts(dm.tbMarcas, "idMarcaVehiculo"), (QList<int>{2, 22, 5, 1, 8, 4, 3, 7, 6, 20}));
        QCOMPARE(dm.tbMarcas.state(), MemTable::State::Browse);
        QCOMPARE(dm.tbMarcas.field("Marca").asString(), QStringLiteral("Chevrolet"));
    }

    void blankMakeAndModelAreStoredWithDashes()
    {
        TDM_MarcasModelos dm;
        dm.NuevaMarca();
        QCOMPARE(dm.tbMarcas.state(), MemTable::State::Insert);
        // Saving the untouched new make stores - as its name.
        dm.GuardarMarca();
        dm.NuevoModelo();
        dm.GuardarModelo();
        // The starting makes end at key 8 and the starting models at 19, so these conditions pick
        // out only the rows just saved. The untouched model stores - with a NULL displacement and
        // make.
        QCOMPARE(fx->rows("SELECT marca, bvisible FROM MarcasVehiculos WHERE idMarcaVehiculo > 8"),
                 QStringList{"-|1"});
        QCOMPARE(fx->rows("SELECT Modelo, cilindrada, refMarca, bvisible FROM ModelosVehiculos"
                          " WHERE idModeloVehiculo > 19"),
                 QStringList{"-|NULL|NULL|1"});
    }

    void loadsByKey_data()
    {
        QTest::addColumn<bool>("model");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("visible");
        QTest::newRow("make") << false << 3 << true << 1;
        QTest::newRow("deleted make") << false << 21 << true << 0;
        QTest::newRow("missing make") << false << 0 << false << 1;
        QTest::newRow("model") << true << 7 << true << 1;
        QTest::newRow("deleted model") << true << 41 << true << 0;
        QTest::newRow("missing model") << true << 999 << false << 1;
    }
    void loadsByKey()
    {
        QFETCH(bool, model);
        QFETCH(int, id);
        QFETCH(bool, found);
        QFETCH(int, visible);
        seedMakesAndModels();
        TDM_MarcasModelos dm;
        MemTable& table = model ? dm.tbModelos : dm.tbMarcas;
        const QString key = model ? "idModeloVehiculo" : "idMarcaVehiculo";
        const QString name = model ? "modelo" : "Marca";
        const QString sqlTable = model ? "ModelosVehiculos" : "MarcasVehiculos";
        if (model)
            dm.CargarModelo(id);
        else
            dm.CargarMarca(id);
        // Found and missing keys both leave exactly one row. A missing key opens a new record in
        // Insert with a null key and bVisible 1.
        QCOMPARE(table.rowCount(), 1);
        QCOMPARE(table.recordCount(), found ? 1 : 0); // the new record is not counted until posted
        QCOMPARE(table.state(), found ? MemTable::State::Edit : MemTable::State::Insert);
        QCOMPARE(table.field(key).isNull(), !found);
        QCOMPARE(table.field("bVisible").asInteger(), visible);

        const int before = fx->count(sqlTable);
        table.setValue(name, QStringLiteral("Renombrado"));
        if (model)
            dm.GuardarModelo();
        else
            dm.GuardarMarca();
        // Saving a loaded record updates it in place, and saving a new one inserts exactly one
        // row.
        QCOMPARE(fx->count(sqlTable), found ? before : before + 1);
        // Saving writes the visibility back as loaded: a deleted row stays deleted.
        const QString row = found ? QString::number(id) : QStringLiteral("(SELECT max(%1) FROM %2)").arg(key, sqlTable);
        QCOMPARE(fx->scalar(QStringLiteral("SELECT bvisible FROM %1 WHERE %2 = %3").arg(sqlTable, key, row)),
                 QString::number(visible));
    }
};

QTEST_MAIN(TestDmMarcasModelos)
#include "test_dmmarcasmodelos.moc"
