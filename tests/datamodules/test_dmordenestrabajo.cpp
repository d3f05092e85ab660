/*
 * Exercises the work order data module: order headers, their amount lines and their pictures, on a
 * fixture database that init rebuilds for each test. Most tests seed two orders through
 * seedOrders, drive a load, new, save or delete method, then check the memory table's state and
 * fields or query the database directly. A new order's number is the larger of the highest stored
 * number plus one and a floor kept in the general configuration, and numbering or loading an order
 * writes that floor back at once. Saves aimed at deleted orders or pictures must raise Error,
 * leave no transaction open and store nothing.
 */
#include "dmclientes.h"
#include "dmfixture.h"
#include "dmordenesTrabajo.h"
#include "errors.h"

#include <QtTest>

namespace {
// Configuration key holding the lowest number the next new order may take.
const QString kFloor = QStringLiteral("ULTIMAORDENTRABAJO");

int configFloor()
{
    // Reads the stored floor, passing -999 as the fallback argument.
    return DM_General->configXML.getValue(kFloor, -999);
}
} // namespace

class TestDmOrdenesTrabajo : public QObject {
    Q_OBJECT

    std::unique_ptr<DmFixture> fx;

    // Order 1 (number 12) with two live lines, a deleted one and a picture;
    // order 2 (number 30, deleted) with one line.
    void seedOrders()
    {
        fx->exec(QStringLiteral(
            "INSERT INTO OrdenesDeTrabajo (idOrdenDeTrabajo, nroOrden, refVehiculo, refCliente, ingFecha, ingHora,"
            " ingKm, ingAndando, ingGrua, entregaDocumentacion, entregaLlaves, entregaCasco, solicitudServicio,"
            " egresoFecha, bvisible) VALUES"
            " (1, 12, 7, 3, '2024-01-15', '09:05:00', 120500.5, 1, 0, 1, 1, 0, 'Ruido en el tren delantero', NULL, 1),"
            " (2, 30, 0, 0, '2024-02-01', '18:00:00', 0, 0, 1, 0, 0, 0, NULL, '2024-02-10', 0);"
            "INSERT INTO OrdenesDeTrabajoMontos (idOTMonto, refOT, codigo, descripcion, cantidad, precioPublico,"
            " precioCosto, precioTotal, bvisible, precioCostoTotal, refArticulo) VALUES"
            " (10, 1, 'PAS-1', 'Pastillas', 2, 10.50, 7, 0, 1, 0, NULL),"
            " (11, 1, '', 'Mano de obra', 1, 100, 80, 0, 1, 0, NULL),"
            " (12, 1, 'X', 'Anulado', 5, 1000, 900, 5000, 0, 4500, NULL),"
            " (13, 2, 'Y', 'De otra orden', 3, 50, 40, 150, 1, 120, NULL);"
            "INSERT INTO ImagenesOT (idImagenOT, refOT, imagen, texto) VALUES (20, 1, x'FFD8FF00', 'Frente');"));
    }

private slots:
    void init() { fx = std::make_unique<DmFixture>(); }
    void cleanup() { fx.reset(); }

    void nextNumberTakesMaximumOrFloor_data()
    {
        QTest::addColumn<QString>("orders");
        QTest::addColumn<int>("floor"); // -1: key absent
        QTest::addColumn<int>("expected");

        // With no rows and no floor, numbering starts at 1.
        QTest::newRow("empty table, no floor") << QString() << -1 << 1;
        QTest::newRow("empty table, floor 7") << QString() << 7 << 7;
        // The larger of maximum plus one and the floor wins. With maximum 41, floor 41 gives 42,
        // floor 50 gives 50, and floor 42 gives 42.
        QTest::newRow("maximum 41, floor 41") << "(41, 1)" << 41 << 42;
        QTest::newRow("maximum 41, floor 50") << "(41, 1)" << 50 << 50;
        QTest::newRow("maximum 41, floor 42") << "(41, 1)" << 42 << 42;
        // Deleted orders still count toward the maximum, so a hidden 41 gives 42.
        QTest::newRow("deleted order holds the maximum") << "(10, 1), (41, 0)" << -1 << 42;
    }
    void nextNumberTakesMaximumOrFloor()
    {
        QFETCH(QString, orders);
        QFETCH(int, floor);
        QFETCH(int, expected);
        if (!orders.isEmpty())
            fx->exec("INSERT INTO OrdenesDeTrabajo (nroOrden, bvisible) VALUES " + orders);
        if (floor >= 0)
            DM_General->configXML.setValue(kFloor, floor);

        TDM_OrdenesTrabajo dm;
        dm.NuevaOT();
        QCOMPARE(dm.tbOrdenesDeTrabajo.field("nroOrden").asInteger(), expected);
        // The floor is stored at once, before anything is saved.
        QCOMPARE(configFloor(), expected);
    }

    void discardedNewOrderGivesItsNumberAgain()
    {
        fx->exec("INSERT INTO OrdenesDeTrabajo (nroOrden, bvisible) VALUES (5, 1)");
        {
            TDM_OrdenesTrabajo first;
            first.NuevaOT();
            QCOMPARE(first.tbOrdenesDeTrabajo.field("nroOrden").asInteger(), 6);
        } // discarded unsaved
        TDM_OrdenesTrabajo dm;
        dm.NuevaOT();
        // The first module already stored floor 6, and the maximum is still 5, so the same number
        // 6 is offered again.
        QCOMPARE(dm.tbOrdenesDeTrabajo.field("nroOrden").asInteger(), 6);
        QCOMPARE(configFloor(), 6);

        dm.GuardarOT();
        dm.NuevaOT();
        // Once 6 is saved it is the maximum, so the next number is 7.
        QCOMPARE(dm.tbOrdenesDeTrabajo.field("nroOrden").asInteger(), 7);
    }

    void loadingAnOrderMovesTheFloorButKeepsItsNumber()
    {
        seedOrders(); // numbers 12 and 30 (deleted)
        DM_General->configXML.setValue(kFloor, 5);
        TDM_OrdenesTrabajo dm;
        dm.CargarOT(1);
        QCOMPARE(dm.tbOrdenesDeTrabajo.field("nroOrden").asInteger(), 12);
        // Loading counts deleted order 30 as the maximum and raises the floor from 5 to 31, while
        // the loaded order keeps its own number 12.
        QCOMPARE(configFloor(), 31);
        dm.NuevaOT();
        QCOMPARE(dm.tbOrdenesDeTrabajo.field("nroOrden").asInteger(), 31);
    }

    void loadReadsEveryColumnWithDatesAndTime()
    {
        seedOrders();
        TDM_OrdenesTrabajo dm;
        dm.CargarOT(2);
        MemTable& ot = dm.tbOrdenesDeTrabajo;
        QCOMPARE(ot.recordCount(), 1);
        QCOMPARE(ot.state(), MemTable::State::Edit);
        QCOMPARE(ot.field("idOrdenDeTrabajo").asInteger(), 2);
        QCOMPARE(ot.field("bVisible").asInteger(), 0); // a deleted order loads by its key
        QCOMPARE(ot.field("egresoFecha").asDate(), QDate(2024, 2, 10));

        dm.CargarOT(1);
        QCOMPARE(ot.field("nroOrden").asInteger(), 12);
        QCOMPARE(ot.field("refVehiculo").asInteger(), 7);
        QCOMPARE(ot.field("refCliente").asInteger(), 3);
        QCOMPARE(ot.field("ingFecha").asDate(), QDate(2024, 1, 15));
        QCOMPARE(ot.field("ingHora").asTime(), QTime(9, 5));
        QCOMPARE(ot.field("ingKm").asFloat(), 120500.5);
        QCOMPARE(ot.field("ingAndando").asInteger(), 1);
        QCOMPARE(ot.field("entregaDocumentacion").asInteger(), 1);
        QCOMPARE(ot.field("solicitudServicio").asString(), QStringLiteral("Ruido en el tren delantero"));
        // Reloading into the same table replaces order 2's exit date with order 1's NULL instead
        // of keeping the old value.
        QVERIFY(ot.field("egresoFecha").isNull());
        QVERIFY(ot.field("InformeTecnico").isNull());
    }

    void loadOfMissingKeyGivesFreshRecord_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("0") << 0;
        QTest::newRow("-1") << -1;
        QTest::newRow("no such row") << 999;
    }
    void loadOfMissingKeyGivesFreshRecord()
    {
        QFETCH(int, id);
        seedOrders();
        TDM_OrdenesTrabajo dm;
        // Zero, negative and unknown keys all open a new record in Insert, numbered 31, one past
        // the maximum 30 held by the deleted order.
        dm.CargarOT(id);
        MemTable& ot = dm.tbOrdenesDeTrabajo;
        QCOMPARE(ot.rowCount(), 1);
        QCOMPARE(ot.state(), MemTable::State::Insert);
        QVERIFY(ot.field("idOrdenDeTrabajo").isNull());
        QCOMPARE(ot.field("nroOrden").asInteger(), 31);
        QCOMPARE(ot.field("refCliente").asInteger(), 0);
        QCOMPARE(ot.field("bVisible").asInteger(), 1);
        QCOMPARE(ot.field("ingFecha").asDate(), QDate(2024, 3, 5));
        // The load stores nothing: only the two seeded orders exist.
        QCOMPARE(fx->count("OrdenesDeTrabajo"), 2);
    }

    void newOrderDefaultsAreStoredAsTextDates()
    {
        TDM_OrdenesTrabajo dm;
        dm.NuevaOT();
        MemTable& ot = dm.tbOrdenesDeTrabajo;
        QCOMPARE(ot.state(), MemTable::State::Insert);
        QVERIFY(ot.field("egresoFecha").isNull());
        QVERIFY(ot.field("entregaOtro").isNull());
        // Saving a never-touched new order on an empty table stores number 1, zero references,
        // zero kilometres and flags, date and time as text, and NULL for every optional column.
        const int id = dm.GuardarOT();

        QCOMPARE(fx->rows(QStringLiteral(
                     "SELECT nroOrden, refVehiculo, refCliente, ingFecha, ingHora, ingKm, ingAndando, ingGrua,"
                     " entregaDocumentacion, entregaLlaves, entregaCasco, entregaOtro, solicitudServicio,"
                     " detallesTrabajo, InformeTecnico, egresoFecha, bvisible FROM OrdenesDeTrabajo"
                     " WHERE idOrdenDeTrabajo = %1").arg(id)),
                 QStringList{"1|0|0|2024-03-05|14:30:07|0|0|0|0|0|0|NULL|NULL|NULL|NULL|NULL|1"});

        // Dates and times set as Qt values are written as text and read back as the same values.
        dm.CargarOT(id);
        ot.setValue("egresoFecha", QDate(2024, 3, 20));
        ot.setValue("ingHora", QTime(8, 0, 59));
        ot.setValue("InformeTecnico", QStringLiteral("Se cambió la bomba de agua"));
        QCOMPARE(dm.GuardarOT(), id);
        QCOMPARE(fx->rows(QStringLiteral("SELECT ingHora, egresoFecha, InformeTecnico FROM OrdenesDeTrabajo"
                                         " WHERE idOrdenDeTrabajo = %1").arg(id)),
                 QStringList{"08:00:59|2024-03-20|Se cambió la bomba de agua"});

        dm.CargarOT(id);
        QCOMPARE(ot.field("egresoFecha").asDate(), QDate(2024, 3, 20));
        QCOMPARE(ot.field("ingFecha").asDate(), QDate(2024, 3, 5));
    }

    void guardarOTReturnsTheInsertedKeyThenItsOwn()
    {
        seedOrders();
        TDM_OrdenesTrabajo dm;
        dm.NuevaOT();
        dm.tbOrdenesDeTrabajo.setValue("refCliente", 3);
        // GuardarOT returns the key the insert produced. Order 2 is the highest seeded key, so the
        // new key is above it.
        const int id = dm.GuardarOT();
        QVERIFY(id > 2);
        QCOMPARE(fx->scalar(QStringLiteral("SELECT nroOrden FROM OrdenesDeTrabajo WHERE idOrdenDeTrabajo = %1")
                                .arg(id)),
                 QStringLiteral("31"));
        // The memory record keeps its empty key after the insert.
        QVERIFY(dm.tbOrdenesDeTrabajo.field("idOrdenDeTrabajo").isNull());
        QCOMPARE(dm.tbOrdenesDeTrabajo.state(), MemTable::State::Browse);

        // RecargarOT loads the stored row, so the next save updates that key instead of inserting.
        dm.RecargarOT(id);
        dm.tbOrdenesDeTrabajo.setValue("ingKm", 5000);
        QCOMPARE(dm.GuardarOT(), id);
        QCOMPARE(fx->count("OrdenesDeTrabajo"), 3); // updated, not inserted again

        // Other inserts on the connection in between do not change a stored order's key.
        dm.CargarOT(1);
        dm.NuevoMonto(1);
        dm.GuardarMonto();
        TDM_Clientes clientes;
        clientes.NuevoCliente();
        QVERIFY(clientes.GuardarClienteNuevo() > 0);
        QCOMPARE(dm.GuardarOT(), 1);
    }

    void guardarOTWithNothingToSaveReturnsNoKey()
    {
        // Leaves a foreign key as the connection's last insert.
        TDM_Clientes clientes;
        clientes.NuevoCliente();
        QVERIFY(clientes.GuardarClienteNuevo() > 0);

        TDM_OrdenesTrabajo dm; // its order table starts empty
        // With no record to save, GuardarOT returns 0 rather than the customer key left as the
        // last insert, and writes no order.
        QCOMPARE(dm.GuardarOT(), 0);
        QCOMPARE(fx->count("OrdenesDeTrabajo"), 0);
    }

    void cargarOTPorNumeroTakesTheFirstRow()
    {
        seedOrders();
        fx->exec("INSERT INTO OrdenesDeTrabajo (idOrdenDeTrabajo, nroOrden, bvisible) VALUES (3, 77, 0), (4, 77, 1)");
        // Orders 3 and 4 share number 77. Without an ORDER BY the database decides which comes
        // first, so its own first match is the reference.
        const QString first = fx->scalar("SELECT idOrdenDeTrabajo FROM OrdenesDeTrabajo WHERE (nroOrden = 77)");

        TDM_OrdenesTrabajo dm;
        dm.CargarOTPorNumero(77);
        QCOMPARE(dm.tbOrdenesDeTrabajo.recordCount(), 1);
        // The loaded row is that same first match, whether or not it is deleted.
        QCOMPARE(dm.tbOrdenesDeTrabajo.field("idOrdenDeTrabajo").asString(), first);

        dm.CargarOTPorNumero(12);
        QCOMPARE(dm.tbOrdenesDeTrabajo.field("idOrdenDeTrabajo").asInteger(), 1);
        QCOMPARE(dm.tbOrdenesDeTrabajo.state(), MemTable::State::Edit);

        dm.CargarOTPorNumero(555);
        QCOMPARE(dm.tbOrdenesDeTrabajo.state(), MemTable::State::Insert);
        QVERIFY(dm.tbOrdenesDeTrabajo.field("idOrdenDeTrabajo").isNull());
        // Unknown number 555 opens a new record numbered 78, one past the highest stored number
        // 77.
        QCOMPARE(dm.tbOrdenesDeTrabajo.field("nroOrden").asInteger(), 78);
    }

    void deletesMarkOrdersAndLinesButRemovePictures()
    {
        seedOrders();
        TDM_OrdenesTrabajo dm;
        dm.BorrarOT(1);
        // BorrarOT marks only the order. Its two live lines keep bvisible 1, and its picture row
        // stays.
        QCOMPARE(fx->scalar("SELECT bvisible FROM OrdenesDeTrabajo WHERE idOrdenDeTrabajo = 1"), QStringLiteral("0"));
        QCOMPARE(fx->scalar("SELECT count(*) FROM OrdenesDeTrabajoMontos WHERE refOT = 1 AND bvisible = 1"),
                 QStringLiteral("2"));
        QCOMPARE(fx->count("ImagenesOT"), 1);

        dm.BorrarMonto(10);
        QCOMPARE(fx->scalar("SELECT bvisible FROM OrdenesDeTrabajoMontos WHERE idOTMonto = 10"), QStringLiteral("0"));

        // BorrarImagen removes the row only when the key and the order both match, and reports
        // whether it removed one.
        QVERIFY(!dm.BorrarImagen(20, 2)); // another order's key
        QCOMPARE(fx->count("ImagenesOT"), 1);
        QVERIFY(dm.BorrarImagen(20, 1));
        QCOMPARE(fx->count("ImagenesOT"), 0);

        // Keys that match nothing change nothing and raise nothing.
        dm.BorrarOT(999);
        dm.BorrarMonto(999);
        QVERIFY(!dm.BorrarImagen(999, 1));
        QCOMPARE(fx->scalar("SELECT count(*) FROM OrdenesDeTrabajo WHERE bvisible = 1"), QStringLiteral("0"));
        QCOMPARE(fx->scalar("SELECT count(*) FROM OrdenesDeTrabajoMontos WHERE bvisible = 1"), QStringLiteral("2"));
    }

    void totalsUseUnitPricesOfLiveLines()
    {
        seedOrders(); // stored line totals are deliberately 0
        TDM_OrdenesTrabajo dm;
        dm.CargarMontosPorOT(1);
        QCOMPARE(columnInts(dm.tbOTMontos, "idOTMonto"), (QList<int>{10, 11}));
        // Moving off the first line checks that computing the totals puts the current line back.
        dm.tbOTMontos.moveTo(1);
        double costos = -1, aCobrar = -1;
        dm.CalcularTotales(costos, aCobrar);
        QCOMPARE(costos, 94.0);
        QCOMPARE(aCobrar, 121.0);
        QCOMPARE(dm.tbOTMontos.recNo(), 1); // the grid's current line stays
        QVERIFY(!dm.tbOTMontos.eof());
    }

    void orderWithoutLinesShowsOneUnsavedLine()
    {
        seedOrders();
        fx->exec("INSERT INTO OrdenesDeTrabajo (idOrdenDeTrabajo, nroOrden, bvisible) VALUES (5, 40, 1)");
        TDM_OrdenesTrabajo dm;
        dm.CargarMontosPorOT(5);
        MemTable& m = dm.tbOTMontos;
        // An order with no lines gets one new record in Insert, with quantity 1 and unit price 0.
        QCOMPARE(m.state(), MemTable::State::Insert);
        QCOMPARE(m.recordCount(), 0); // the unsaved line is shown but not counted
        QCOMPARE(m.rowCount(), 1);
        QVERIFY(m.field("idOTMonto").isNull());
        QCOMPARE(m.field("cantidad").asFloat(), 1.0);
        QCOMPARE(m.field("precioPublico").asFloat(), 0.0);
        double costos = -1, aCobrar = -1;
        // The unsaved line adds 0 to both totals.
        dm.CalcularTotales(costos, aCobrar);
        QCOMPARE(costos, 0.0);
        QCOMPARE(aCobrar, 0.0);
        // The totals leave the unsaved line as it was: "Modificar" still finds no line.
        QCOMPARE(m.state(), MemTable::State::Insert);
        QCOMPARE(m.recordCount(), 0);
        QCOMPARE(m.rowCount(), 1);
        // Nothing was written for order 5.
        QCOMPARE(fx->scalar("SELECT count(*) FROM OrdenesDeTrabajoMontos WHERE refOT = 5"), QStringLiteral("0"));
    }

    void amountLineRoundTrip()
    {
        seedOrders();
        TDM_OrdenesTrabajo dm;
        dm.NuevoMonto(1);
        MemTable& m = dm.tbOTMontos;
        // NuevoMonto ties the line to the given order and leaves refArticulo null.
        QCOMPARE(m.field("refOT").asInteger(), 1);
        QVERIFY(m.field("refArticulo").isNull());
        m.setValue("descripcion", QStringLiteral("Alineación y balanceo"));
        m.setValue("cantidad", 1.5);
        m.setValue("precioPublico", 20.0);
        dm.GuardarMonto();

        // Code and description default to empty text, never null and never "-".
        const QStringList stored =
            fx->rows("SELECT idOTMonto, codigo, descripcion, cantidad, precioPublico, precioCosto, refArticulo, bvisible"
                     " FROM OrdenesDeTrabajoMontos WHERE refOT = 1 AND idOTMonto > 13");
        QCOMPARE(stored.size(), 1);
        const int id = stored.first().section('|', 0, 0).toInt();
        // The generated key is cut off. After it, the untouched code is stored as empty text, the
        // cost as 0, refArticulo as NULL and bvisible as 1.
        QCOMPARE(stored.first().section('|', 1), QStringLiteral("|Alineación y balanceo|1.5|20|0|NULL|1"));

        dm.CargarMonto(id);
        QCOMPARE(m.state(), MemTable::State::Edit);
        m.setValue("cantidad", 3);
        m.setValue("refArticulo", 8);
        dm.GuardarMonto();
        // cantidad reads back as the real value 3.0, joined to article key 8.
        QCOMPARE(fx->scalar(QStringLiteral("SELECT cantidad || '/' || refArticulo FROM OrdenesDeTrabajoMontos"
                                           " WHERE idOTMonto = %1").arg(id)),
                 QStringLiteral("3.0/8"));
        // The four seeded lines plus the new one: the second save updated it and did not insert
        // again.
        QCOMPARE(fx->count("OrdenesDeTrabajoMontos"), 5);
    }

    void failedLineSaveStoresNothing()
    {
        seedOrders();
        // The trigger aborts every insert into the lines table, so the save fails inside the
        // database.
        fx->exec("CREATE TRIGGER sinLugar BEFORE INSERT ON OrdenesDeTrabajoMontos"
                 " BEGIN SELECT RAISE(ABORT, 'sin lugar'); END;");
        TDM_OrdenesTrabajo dm;
        dm.NuevoMonto(1);
        dm.tbOTMontos.setValue("descripcion", QStringLiteral("Repuesto"));
        try {
            dm.GuardarMonto();
            QFAIL("the save should have failed");
        } catch (const Error& e) {
            // The message starts with the module's prefix and carries the database's own text.
            QVERIFY2(e.message().startsWith("Error Grabar Datos - "), qPrintable(e.message()));
            QVERIFY(e.message().contains("sin lugar"));
        }
        // The four seeded lines remain, and the memory record keeps the typed description.
        QCOMPARE(fx->count("OrdenesDeTrabajoMontos"), 4);
        QCOMPARE(dm.tbOTMontos.field("descripcion").asString(), QStringLiteral("Repuesto"));
    }

    void pictureRoundTripAndDescriptionRule_data()
    {
        QTest::addColumn<bool>("setText");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        // A description never set is stored as -, while one set to empty text is stored empty.
        QTest::newRow("never set") << false << QString() << "-";
        QTest::newRow("set empty") << true << "" << "";
        QTest::newRow("set") << true << "Lateral izquierdo" << "Lateral izquierdo";
    }
    void pictureRoundTripAndDescriptionRule()
    {
        QFETCH(bool, setText);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        seedOrders();
        const QByteArray jpeg = QByteArray::fromHex("FFD8FFE000104A46494600");
        TDM_OrdenesTrabajo dm;
        dm.NuevaImagen(1);
        dm.tbOTImg.setValue("imagen", jpeg);
        if (setText)
            dm.tbOTImg.setValue("texto", text);
        dm.GuardarImagen();
        QCOMPARE(fx->rows("SELECT hex(imagen), texto FROM ImagenesOT WHERE refOT = 1 AND idImagenOT <> 20"),
                 QStringList{"FFD8FFE000104A46494600|" + stored});

        dm.CargarImagenesPorOT(1);
        QCOMPARE(dm.tbOTImg.recordCount(), 2);
        // Row 1 is the new picture, after seeded picture 20, and its bytes read back unchanged.
        QCOMPARE(dm.tbOTImg.valueAt(1, dm.tbOTImg.fieldIndex("imagen")).toByteArray(), jpeg);
    }

    void pictureListReadsEachPictureWhenAsked()
    {
        seedOrders();
        fx->exec(QStringLiteral("INSERT INTO ImagenesOT (idImagenOT, refOT, imagen, texto) VALUES"
                                " (21, 1, x'FFD8FF01', 'Atrás'), (22, 2, x'FFD8FF02', 'Otra orden'),"
                                " (23, 1, x'FFD8FF03', NULL)"));
        TDM_OrdenesTrabajo dm;
        dm.CargarImagenesPorOT(1);
        // Keys and descriptions as ever, in the order the pictures were added.
        QCOMPARE(columnInts(dm.tbOTImg, "idImagenOT"), (QList<int>{20, 21, 23}));
        QCOMPARE(columnTexts(dm.tbOTImg, "texto"), (QStringList{"Frente", "Atrás", QString()}));
        QCOMPARE(columnInts(dm.tbOTImg, "refOT"), (QList<int>{1, 1, 1}));

        // Listed from the index alone: the rows that hold the pictures are not read.
        const QString plan = fx->plan(dm.qImagenesPorOT.sql());
        QVERIFY2(plan.contains(QLatin1String("USING COVERING INDEX ixImagenesOT")), qPrintable(plan));

        // The bytes come from the database when they are read, not from the load.
        fx->exec(QStringLiteral("UPDATE ImagenesOT SET imagen = x'FFD8FFAA' WHERE idImagenOT = 21"));
        const int imagen = dm.tbOTImg.fieldIndex("imagen");
        // Row 1 is picture 21, so it shows the bytes changed just now, not those present when the
        // list was loaded.
        QCOMPARE(dm.tbOTImg.valueAt(1, imagen).toByteArray(), QByteArray::fromHex("FFD8FFAA"));
        QCOMPARE(dm.tbOTImg.field("imagen").asBytes(), QByteArray::fromHex("FFD8FF00")); // the current one
        // LeerImagen returns a picture's bytes only when both its key and its order match.
        QCOMPARE(dm.LeerImagen(23, 1), QByteArray::fromHex("FFD8FF03"));
        QVERIFY(!dm.LeerImagen(99, 1));
        QVERIFY(!dm.LeerImagen(22, 1)); // another order's picture

        // Saving the list writes every picture back whole.
        dm.tbOTImg.moveTo(2);
        dm.tbOTImg.setValue("texto", QStringLiteral("Motor"));
        dm.GuardarImagen();
        // Picture 21 keeps the bytes changed directly in the database, and picture 23 gets its new
        // description.
        QCOMPARE(fx->rows("SELECT idImagenOT, hex(imagen), texto FROM ImagenesOT WHERE refOT = 1"),
                 (QStringList{"20|FFD8FF00|Frente", "21|FFD8FFAA|Atrás", "23|FFD8FF03|Motor"}));
    }

    // Order 2 was deleted (at another workstation, say): every road that
    // stores a line or a picture refuses it, and stores nothing, no stock move
    // included. A line of an order that was never stored is refused alike.
    void nothingIsStoredAgainstADeletedOrder_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<int>("clave"); // of the stored line or picture; 0 a new one
        QTest::addColumn<int>("orden");
        QTest::newRow("new line") << "GuardarMonto" << 0 << 2;
        QTest::newRow("new line drawing stock") << "AjustarStockYGuardarMonto" << 0 << 2;
        QTest::newRow("its stored line changed") << "AjustarStockYGuardarMonto" << 13 << 2;
        QTest::newRow("new picture") << "GuardarImagen" << 0 << 2;
        QTest::newRow("its stored picture described again") << "GuardarImagen" << 22 << 2;
        QTest::newRow("new line of an order never stored") << "AjustarStockYGuardarMonto" << 0 << 99;
    }
    void nothingIsStoredAgainstADeletedOrder()
    {
        QFETCH(QString, road);
        QFETCH(int, clave);
        QFETCH(int, orden);
        seedOrders();
        // Article 1 starts with stock 10, and the line below asks for 5 of it, so any stock move
        // that got through would change this figure.
        fx->exec("INSERT INTO ImagenesOT (idImagenOT, refOT, imagen, texto) VALUES (22, 2, x'FFD8FF02', 'Otra orden');"
                 "INSERT INTO Articulos (idArticulo, codigo, stockActual, bvisible) VALUES (1, 'FIL-100', 10, 1)");
        // A snapshot of every line, picture and stock figure, compared before and after the
        // refused save.
        const auto stored = [this] {
            return fx->rows("SELECT * FROM OrdenesDeTrabajoMontos") + fx->rows("SELECT * FROM ImagenesOT")
                   + fx->rows("SELECT stockActual FROM Articulos");
        };
        const QStringList before = stored();

        TDM_OrdenesTrabajo dm;
        if (road == "GuardarImagen") {
            // A stored picture of deleted order 2 still loads by key and order.
            if (clave)
                QVERIFY(dm.CargarImagen(clave, orden));
            else
                dm.NuevaImagen(orden);
            dm.tbOTImg.setValue("texto", QStringLiteral("Lateral"));
        } else {
            if (clave)
                dm.CargarMonto(clave);
            else
                dm.NuevoMonto(orden);
            dm.tbOTMontos.setValue("cantidad", 5.0);
            dm.tbOTMontos.setValue("refArticulo", 1);
        }
        try {
            if (road == "GuardarMonto")
                dm.GuardarMonto();
            else if (road == "AjustarStockYGuardarMonto")
                dm.AjustarStockYGuardarMonto();
            else
                dm.GuardarImagen();
            QFAIL("the save must be refused");
        } catch (const Error& e) {
            // Every road raises this same message.
            QCOMPARE(e.message(), QStringLiteral("Error Grabar Datos - El registro fue borrado en otra estación de "
                                                 "trabajo; no se guardó ningún cambio."));
        }
        // A depth of 0 means the failed save left no transaction open.
        QCOMPARE(DM_General->cnxBase.transactionDepth(), 0);
        QCOMPARE(stored(), before);
    }

    // Picture 20 is loaded to be described again; meanwhile another program
    // deletes it, and perhaps a picture of order 2 takes its key. The save
    // refuses: neither the deleted picture comes back nor the other order's is
    // overwritten.
    void aPictureDeletedWhileDescribedIsNotStored_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QStringList>("stored");
        const QString borrar = QStringLiteral("DELETE FROM ImagenesOT WHERE idImagenOT = 20;");
        QTest::newRow("deleted") << borrar << QStringList();
        QTest::newRow("key taken by another order")
            << borrar + "INSERT INTO ImagenesOT (idImagenOT, refOT, imagen, texto) VALUES (20, 2, x'FFD8FF02', 'Otra orden')"
            << QStringList{"20|2|FFD8FF02|Otra orden"};
    }
    void aPictureDeletedWhileDescribedIsNotStored()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QStringList, stored);
        seedOrders();
        TDM_OrdenesTrabajo dm;
        QVERIFY(dm.CargarImagen(20, 1));
        dm.tbOTImg.setValue("texto", QStringLiteral("Lateral"));
        // The deletion, and in the second data row also the insert, run through execElsewhere
        // while the module holds picture 20 in memory.
        fx->execElsewhere(elsewhere);
        QVERIFY_THROWS_EXCEPTION(Error, dm.GuardarImagen());
        QCOMPARE(DM_General->cnxBase.transactionDepth(), 0);
        // The table holds exactly what execElsewhere left: no rows, or order 2's picture
        // untouched.
        QCOMPARE(fx->rows("SELECT idImagenOT, refOT, hex(imagen), texto FROM ImagenesOT"), stored);
        // Loading it again finds no picture of order 1 with that key, and leaves nothing to store.
        QVERIFY(!dm.CargarImagen(20, 1));
        QCOMPARE(dm.tbOTImg.rowCount(), 0);
    }

    void orderWithoutPicturesWritesNothing()
    {
        seedOrders();
        TDM_OrdenesTrabajo dm;
        // Order 2 has no pictures, so the load opens an empty record in Insert with a null refOT.
        dm.CargarImagenesPorOT(2);
        QCOMPARE(dm.tbOTImg.state(), MemTable::State::Insert);
        QVERIFY(dm.tbOTImg.field("refOT").isNull());
        // The empty record nobody touched is dropped by the save.
        dm.GuardarImagen();
        // Only seeded picture 20 remains.
        QCOMPARE(fx->count("ImagenesOT"), 1);

        QVERIFY(dm.CargarImagen(20, 1));
        QCOMPARE(dm.tbOTImg.field("texto").asString(), QStringLiteral("Frente"));
        // Loading a stored picture puts the table in Edit, with that picture's description.
        QCOMPARE(dm.tbOTImg.state(), MemTable::State::Edit);
    }
};

QTEST_MAIN(TestDmOrdenesTrabajo)
#include "test_dmordenestrabajo.moc"
