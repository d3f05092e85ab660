// The customer and vehicle searches, driven through their controls; and every
// list window acting on what its grid shows.
#include "dbgrid.h"
#include "dmfixture.h"
#include "frm_buscarCliente.h"
#include "frm_buscarvehiculo.h"
#include "frm_condicionfiscalabm.h"
#include "frm_listadoMarcasModelos.h"
#include "frm_listadoarticulos.h"
#include "frm_ordentrabajoae.h"
#include "frm_ordentrabajobuscar.h"
#include "frm_tiposcontactoabm.h"
#include "frm_vehiculosae.h"
#include "frm_vehiculoscliente.h"
#include "dateedit.h"
#include "radiogroup.h"
#include "scriptedprompts.h"
#include "windowdriver.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QtTest>

namespace {

using driver::keysListed;

// Fills the base fixture with the rows the searches run on: five customers, three vehicles and
// five work orders. Live named customers are 1, 2 and 5, because 3 is deleted and 4 has no name,
// so the customer search opens on {1, 2, 5}. Open live orders are 10, 12 and 14, because 11 has a
// leaving date and 13 is deleted, so the order search opens on {10, 12, 14}.
void seed(DmFixture& fx)
{
    // Each odd customer row has a case to test. Customer 2's NULL CUIT is left out of an empty
    // CUIT search. Customer 4's NULL name is left out of name and owner searches. Customer 5's
    // quote and percent sign test texts that look like SQL. Customer 3 is deleted but still owns
    // vehicle 3 and order 14.
    fx.exec("INSERT INTO Clientes (idCliente, nombre, cuit, documento, bvisible) VALUES"
            " (1, 'José Pérez', '20-12345678-9', '12345678', 1),"
            " (2, 'Josefina Ruiz', NULL, '87654321', 1),"
            " (3, 'Pérez Borrado', '20-1', '1', 0),"
            " (4, NULL, '20-4', '4', 1),"
            " (5, 'O''Connor 100%', '30-5', '5', 1);"
            "INSERT INTO Vehiculos (idVehiculo, refModelo, patente, modelo, refPropietario, bvisible) VALUES"
            " (1, 1, 'AB123CD', 2019, 1, 1), (2, 14, 'XY987ZW', 2015, 2, 1), (3, 14, 'GOL000', 2010, 3, 0);"
            // Orders: open ones (10, 12, 14 of a deleted customer and vehicle), a closed one (11), a
            // deleted one (13). The fixture's clock says 5 March 2024.
            "INSERT INTO OrdenesDeTrabajo (idOrdenDeTrabajo, nroOrden, refVehiculo, refCliente, ingFecha, egresoFecha,"
            " bVisible) VALUES"
            " (10, 100, 1, 1, '2024-03-01', NULL, 1),"
            " (11, 101, 1, 1, '2024-02-20', '2024-03-04', 1),"
            " (12, 102, 2, 2, '2024-03-05', NULL, 1),"
            " (13, 103, 2, 2, '2024-03-05', NULL, 0),"
            " (14, 104, 3, 3, '2023-12-24', NULL, 1)");
}

// Articles, and an order (20) with three amount lines and three pictures, for the list windows.
void seedLists(DmFixture& fx)
{
    // Seeds the list windows' rows on top of seed(): three articles, and order 20 with three
    // amount lines and three pictures. The text "filtro" matches two of the three rows in each
    // group, so a quick filter on it shows some rows but not all. The picture bytes are
    // placeholders, only there to fill the column.
    fx.exec("INSERT INTO Articulos (idArticulo, codigo, descripcion, stockActual, stockMinimo, costo, preciopublico,"
            " bvisible) VALUES (1, 'B-01', 'Bujía', 20, 0, 1500, 2500, 1), (2, 'F-01', 'Filtro de aceite', 5, 0,"
            " 900, 1800, 1), (3, 'F-02', 'Filtro de aire', 7, 0, 800, 1600, 1);"
            "INSERT INTO OrdenesDeTrabajo (idOrdenDeTrabajo, nroOrden, refVehiculo, refCliente, ingFecha, bVisible)"
            " VALUES (20, 200, 1, 1, '2024-03-01', 1);"
            "INSERT INTO OrdenesDeTrabajoMontos (idOTMonto, refOT, codigo, descripcion, cantidad, precioPublico,"
            " precioCosto, precioTotal, precioCostoTotal, bVisible, refArticulo) VALUES"
            " (200, 20, 'MO', 'Mano de obra', 1, 100, 0, 100, 0, 1, NULL),"
            " (201, 20, 'F-01', 'Filtro de aceite', 1, 1800, 900, 1800, 900, 1, NULL),"
            " (202, 20, 'F-02', 'Filtro de aire', 1, 1600, 800, 1600, 800, 1, NULL);"
            "INSERT INTO ImagenesOT (idImagenOT, refOT, imagen, texto) VALUES"
            " (30, 20, X'FFD8', 'Frente'), (31, 20, X'FFD8', 'Filtro viejo'), (32, 20, X'FFD8', 'Filtro nuevo')");
}

// A list window as the table of list windows below drives it.
struct ListWindow {
    std::function<int()> open;  // runs the entry point; the chosen key (-1 or 0: none)
    // Object name of the DBGrid child the test looks up inside the opened dialog.
    QString grid;
    QString key;                // the key field of the grid's rows
    // Read before and after a press; a key missing afterwards counts as removed by that press.
    QString liveKeys;           // the live keys in the database
    int column = 0;             // a quick filter on this column ...
    QString some;               // ... with this text shows some rows, not all
    std::function<void(QDialog&)> prepare; // before the grid holds rows
    std::function<void(ScriptedPrompts&, QDialog&)> refill; // fills the list again, or adds a row to it
};

// Maps a window's name, as used in the data table, to how the test opens, filters, fills and
// refills it. Each entry's refill is the control that reloads its grid: a search button, a New
// that adds a row, or a confirmed delete that drops one. After it runs, the test checks which row
// the grid highlights under the active filter.
ListWindow listWindow(const QString& name)
{
    // Builds a refill that only presses the named button, for windows whose search button reloads
    // the grid.
    const auto click = [](const char* button) {
        return [button](ScriptedPrompts&, QDialog& w) { driver::click(w, QString::fromLatin1(button)); };
    };
    // Builds a refill that queues a Yes and then presses the button, so a delete that asks for
    // confirmation goes through and changes the list.
    const auto answered = [](const char* button) {
        return [button](ScriptedPrompts& prompts, QDialog& w) {
            prompts.answerYes();
            driver::click(w, QString::fromLatin1(button));
        };
    };
    // Used as prepare for windows whose grid already holds rows when it opens.
    const auto none = [](QDialog&) {};
    if (name == "artículos")
        return {[] { return TfrmListadoArticulos::Elegir(nullptr); }, "RxDBGrid1", "idArticulo",
                "SELECT idArticulo FROM Articulos WHERE bVisible = 1", 1, "filtro", none, click("BitBtn1")};
    if (name == "clientes")
        return {[] { return TfrmBuscarCliente::Elegir(nullptr); }, "RxDBGrid1", "idCliente",
                "SELECT idCliente FROM Clientes WHERE bVisible = 1", 0, "jos", none, click("btnBuscar")};
    if (name == "órdenes")
        return {[] { return TfrmOrdenTrabajoBuscar::Elegir(nullptr); }, "RxDBGrid1", "idOrdenDeTrabajo",
                "SELECT idOrdenDeTrabajo FROM OrdenesDeTrabajo WHERE bVisible = 1", 0, "10", none,
                click("btnBuscar")};
    // The vehicle search opens with an empty grid. Its prepare therefore presses btnCliente, which
    // searches with empty text and lists every live vehicle, as
    // vehicleSearchStartsEmptyAndFindsByEachCriterion shows. Without it, the check that the grid
    // holds more than one row would fail.
    if (name == "vehículos")
        return {[] { return TfrmBuscarVehiculo::Elegir(nullptr); }, "RxDBGrid1", "idVehiculo",
                "SELECT idVehiculo FROM Vehiculos WHERE bVisible = 1", 2, "AB1",
                [](QDialog& w) { driver::click(w, "btnCliente"); }, click("btnCliente")};
    // Editar returns a bool here; int() turns it into 0 or 1 so it fits open's chosen-key
    // contract.
    if (name == "tipos de contacto")
        return {[] { return int(TfrmTiposContactoABM::Editar(nullptr)); }, "RxDBGrid1", "idTipoContacto",
                "SELECT idTipoContacto FROM TiposContactos WHERE bVisible = 1", 0, "E", none,
                [](ScriptedPrompts& prompts, QDialog& w) {
                    prompts.answerText(QStringLiteral("Otro")); // a new type, not shown by the filter
                    driver::click(w, "btnMontoNuevo");
                }};
    if (name == "condiciones fiscales")
        return {[] { return int(TfrmCondicionesFiscales::Editar(nullptr)); }, "RxDBGrid1", "idCondicionIVA",
                "SELECT idCondicionIVA FROM CondicionIVA WHERE bVisible = 1", 0, "sponsable", none,
                [](ScriptedPrompts& prompts, QDialog& w) {
                    // A new fiscal condition whose name does not contain "sponsable", so the
                    // filtered grid does not show it after the refill.
                    prompts.answerText(QStringLiteral("Zeta"));
                    driver::click(w, "btnivaNuevo");
                }};
    if (name == "marcas y modelos")
        return {[] { return TfrmListadoMarcasModelos::Elegir(nullptr); }, "RxDBGrid1", "idModeloVehiculo",
                "SELECT idModeloVehiculo FROM ModelosVehiculos WHERE bVisible = 1", 0, "Ford", none,
                click("btnBuscar")};
    // Both amount lines and pictures open the order editor on order 20 from seedLists. Each drives
    // a different grid inside it.
    if (name == "montos")
        return {[] { return int(TfrmOrdenDeTrabajoAE::Editar(nullptr, 20)); }, "grdMontos", "idOTMonto",
                "SELECT idOTMonto FROM OrdenesDeTrabajoMontos WHERE bVisible = 1", 1, "filtro", none,
                answered("btnMontoBorrar")};
    // No bVisible condition here, since the picture rows were seeded without one.
    if (name == "imágenes")
        return {[] { return int(TfrmOrdenDeTrabajoAE::Editar(nullptr, 20)); }, "grdImagenes", "idImagenOT",
                "SELECT idImagenOT FROM ImagenesOT", 0, "filtro", none, answered("btnEliminarImg")};
    // An unknown name records a failure. The empty ListWindow returned holds no callables and must
    // not be driven.
    QTest::qFail("no such list window", __FILE__, __LINE__);
    return {};
}

// The key of the row the grid highlights; fails the test when it highlights none
// or the table stands elsewhere.
int highlightedKey(DBGrid* grid, const QString& key)
{
    // Three checks must all pass. The current index is valid, its row is selected, and the grid's
    // current record equals the table's recNo. A highlight that drifted from the table's position
    // fails the test instead of returning a key.
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid() || !grid->selectionModel()->isRowSelected(current.row(), QModelIndex())
        || grid->currentRecord() != grid->table()->recNo()) {
        QTest::qFail("the grid highlights no row, or not the table's", __FILE__, __LINE__);
        return -1;
    }
    // Reads the key field from the table at the grid's current record, so the value is that of the
    // row the clerk sees highlighted.
    return grid->table()->valueAt(grid->currentRecord(), grid->table()->fieldIndex(key)).toInt();
}

// Clicks the button, or triggers the action (a tool-bar or menu command), of that name.
void press(QWidget& w, const QString& name)
{
    // Actions are looked up first, so if a name is shared by an action and a button, the action is
    // triggered.
    if (auto* action = w.findChild<QAction*>(name))
        action->trigger();
    else
        driver::click(w, name);
}

// What a clerk's clicks leave time for: the event loop runs between them.
void betweenClicks()
{
    // Lets queued events run, as they would between a clerk's clicks, before the test inspects the
    // grid or table.
    QCoreApplication::processEvents();
}

// A choosing button may already have closed the dialog, so reject is only called when it is still
// showing.
void closeIfOpen(QDialog& w)
{
    if (w.isVisible())
        w.reject();
}

} // namespace

class TestBusquedas : public QObject {
    Q_OBJECT
    std::unique_ptr<DmFixture> fx;
    // Points at the prompts object that init installs for each test. Answers are queued on it
    // before a press, and errors shown are read from it afterwards.
    ScriptedPrompts* prompts = nullptr;

private slots:
    void init()
    {
        // A new fixture for every test, so rows inserted or tables renamed by one test do not
        // reach the next.
        fx = std::make_unique<DmFixture>();
        // The prompts are installed before seeding and before any window opens, so every prompt a
        // window shows meets the scripted answers.
        prompts = &ScriptedPrompts::install();
        seed(*fx);
    }
    // Drops the fixture after each test, including the extra rows each test adds.
    void cleanup() { fx.reset(); }

    // What a window does with the buttons that act on a row, for a grid that shows no
    // row, and for a grid filled again under a filter: the highlighted row, always.
    void listWindowsActOnWhatTheGridShows_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("acts"); // "chooses", "deletes", or "" for a change or an export
        QTest::addColumn<bool>("asks");    // a Yes is asked for first
        // Only delete rows set asks, because only those buttons wait for a Yes. Rows with an empty
        // acts are checked only in the filtered-to-nothing phase.
        QTest::newRow("article list, OK") << "artículos" << "btnOK" << "chooses" << false;
        QTest::newRow("article list, delete") << "artículos" << "artDelete" << "deletes" << true;
        QTest::newRow("customer search, OK") << "clientes" << "btnOK" << "chooses" << false;
        QTest::newRow("order search, OK") << "órdenes" << "btnOK" << "chooses" << false;
        QTest::newRow("vehicle search, OK") << "vehículos" << "btnOK" << "chooses" << false;
        QTest::newRow("contact types, delete") << "tipos de contacto" << "btnMontoBorrar" << "deletes" << true;
        QTest::newRow("contact types, change") << "tipos de contacto" << "btnMontoEdit" << "" << false;
        QTest::newRow("fiscal conditions, delete") << "condiciones fiscales" << "btnivaBorrar" << "deletes" << true;
        QTest::newRow("make and model list, OK") << "marcas y modelos" << "btnOK" << "chooses" << false;
        QTest::newRow("make and model list, delete") << "marcas y modelos" << "btnDelVehiculo" << "deletes" << true;
        QTest::newRow("make and model list, change") << "marcas y modelos" << "btnEditVehiculo" << "" << false;
        QTest::newRow("amount lines, delete") << "montos" << "btnMontoBorrar" << "deletes" << true;
        QTest::newRow("amount lines, change") << "montos" << "btnMontoEdit" << "" << false;
        QTest::newRow("pictures, delete") << "imágenes" << "btnEliminarImg" << "deletes" << true;
        QTest::newRow("pictures, change") << "imágenes" << "btnModificarImg" << "" << false;
        QTest::newRow("pictures, export") << "imágenes" << "btnExportarImg" << "" << false;
    }
    // Runs in two phases for each row. First the grid is filtered to nothing, and the button must
    // change no live row and choose no key. Then, for choosing and deleting buttons, the grid is
    // filtered to some rows and refilled, and the button must act on exactly the highlighted row.
    void listWindowsActOnWhatTheGridShows()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, acts);
        QFETCH(bool, asks);
        seedLists(*fx);
        const ListWindow list = listWindow(window);

        // Filtered to nothing: the table stands on no record, and the button acts on none.
        driver::whenShown<QDialog>([&](QDialog& w) {
            // For the vehicle search, this is what fills the grid.
            list.prepare(w);
            auto* grid = driver::child<DBGrid>(w, list.grid);
            // More than one row is required, so filtering to nothing is a real change from a grid
            // with a current record.
            QVERIFY(grid->visibleRowCount() > 1);
            const QStringList before = fx->rows(list.liveKeys);
            // A quick filter on column 0 that matches no row in any of the lists.
            grid->setQuickFilter(0, QStringLiteral("no hay tal cosa"));
            betweenClicks();
            // A recNo of -1 means the table stands on no record once the grid shows nothing.
            QCOMPARE(grid->table()->recNo(), -1);
            if (asks && window != "marcas y modelos") // that list asks nothing when it shows no row
                prompts->answerYes();
            press(w, button);
            betweenClicks();
            // No live key disappeared, whatever the button is.
            QCOMPARE(fx->rows(list.liveKeys), before);
            // Each queued Yes must have been taken, and none may be left over to answer a later
            // prompt.
            QCOMPARE(prompts->pendingAnswers(), 0);
            closeIfOpen(w);
        });
        // A result of -1 or 0 means no key was chosen from the empty grid.
        QVERIFY(list.open() <= 0);
        QVERIFY(prompts->errors().isEmpty());
        // Change and export buttons have no single key outcome to compare, so they stop after the
        // empty phase.
        if (acts.isEmpty())
            return;

        // Filtered to some rows, then filled again: the highlighted row is the one acted on.
        int highlighted = -1;
        // Filled with the keys that vanished from liveKeys during the press.
        QStringList removed;
        driver::whenShown<QDialog>([&](QDialog& w) {
            list.prepare(w);
            auto* grid = driver::child<DBGrid>(w, list.grid);
            const int all = grid->visibleRowCount();
            // The filter is set before the refill, so the refill happens under the filter. The
            // next check ensures it hides some rows but not all, e.g. "jos" on the customer list
            // keeps 1 and 2 out of 1, 2 and 5.
            grid->setQuickFilter(list.column, list.some);
            QVERIFY(grid->visibleRowCount() > 0 && grid->visibleRowCount() < all);
            betweenClicks();
            // Reloads or changes the list while the filter stays on. The highlight read next must
            // be a row the grid still shows.
            list.refill(*prompts, w);
            betweenClicks();
            const QStringList before = fx->rows(list.liveKeys);
            // Taken before the press, because a delete removes the row it would read.
            highlighted = highlightedKey(grid, list.key);
            // The Yes is queued only for buttons that ask; a stray answer would fail the
            // pending-answer checks of other scenarios.
            if (asks)
                prompts->answerYes();
            press(w, button);
            // Compares the live keys before the press with those after it, so every key the press
            // removed ends up in removed.
            for (const QString& key : before)
                if (!fx->rows(list.liveKeys).contains(key))
                    removed << key;
            closeIfOpen(w);
        });
        // Runs the handler registered above while the window is open, then returns the key the
        // window chose.
        const int chosen = list.open();
        // A real row must have been highlighted, since every seeded key is positive.
        QVERIFY(highlighted > 0);
        // A choosing window must return the highlighted key. A deleting window must have removed
        // that key and no other, compared as text because liveKeys yields strings.
        if (acts == "chooses")
            QCOMPARE(chosen, highlighted);
        else
            QCOMPARE(removed, QStringList{QString::number(highlighted)});
        QVERIFY(prompts->errors().isEmpty());
    }

    // A clerk filters a grid, changes a row so the filter hides it, then acts; or
    // filters a picker to nothing and presses OK. Nothing is ever done to a row
    // the grid does not show, and a filter never passes for an empty list.
    void windowsActOnlyOnWhatTheClerkSees_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("outcome");
        // The contact types: "Celular 2" (5) is renamed "Teléfono" out of the filter; the
        // grid then highlights CELULAR (3), or nothing; OK stores the list.
        const QString live = "1 TELEFONO|2 EMAIL|%1|4 WHATSAPP|5 Teléfono|6 Celular 3";
        // Filter "cel" shows types 3, 5 and 6. Renaming 5 hides it, and the grid must then stand
        // on a row it shows, CELULAR (3). Borrar then deletes 3.
        QTest::newRow("contact types, a rename hides the row, then Borrar")
            << "tipos" << "cel" << "btnMontoBorrar" << live.arg("").replace("||", "|");
        QTest::newRow("contact types, a rename hides the row, then Modificar")
            << "tipos" << "cel" << "btnMontoEdit" << live.arg("3 Otro");
        // Filter "celular 2" shows only type 5. Once the rename hides it, the grid shows nothing,
        // so neither Borrar nor Modificar may touch type 3.
        QTest::newRow("contact types, a rename hides the last row shown, then Borrar")
            << "tipos" << "celular 2" << "btnMontoBorrar" << live.arg("3 CELULAR");
        QTest::newRow("contact types, a rename hides the last row shown, then Modificar")
            << "tipos" << "celular 2" << "btnMontoEdit" << live.arg("3 CELULAR");
        // The pickers: OK on a grid filtered to nothing leaves the picker open (then
        // Cancelar); the order or vehicle keeps what it had when it is stored.
        QTest::newRow("vehicle picker of the order editor, filtered to nothing")
            << "vehículo de la orden" << "zzz" << "btnOK" << "abierto|refVehiculo 1";
        QTest::newRow("make and model picker of the vehicle editor, filtered to nothing")
            << "modelo del vehículo" << "zzz" << "btnOK" << "abierto|refModelo 1";
        // Customer 1 owns vehicles 1 and 4 (XY111AA, inserted below). Filter "XY" shows only 4,
        // and OK returns it.
        QTest::newRow("vehicle picker, a filter showing a row") << "vehículos del cliente" << "XY" << "btnOK" << "4";
        // After Escape the test clicks vehicle 1's row and presses OK, so the picker must return
        // 1.
        QTest::newRow("vehicle picker, filtered to nothing, then Esc") << "vehículos del cliente" << "zzz" << "Escape"
                                                                        << "1";
        // A list that is truly empty keeps its own OK: the picker closes with "none".
        QTest::newRow("vehicle picker, a customer without vehicles") << "vehículos del cliente" << "" << "btnOK"
                                                                     << "0";
        // The model search finds nothing, and OK closes the picker with -1.
        QTest::newRow("make and model picker, a search finding nothing") << "modelos" << "" << "btnOK" << "-1";
    }
    void windowsActOnlyOnWhatTheClerkSees()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, filter);
        QFETCH(QString, button);
        QFETCH(QString, outcome);
        // Adds contact types 5 and 6 beside the fixture's own, and vehicle 4 for customer 1. The
        // outcome strings above are built on these rows.
        fx->exec("INSERT INTO TiposContactos (idTipoContacto, tipoContacto, bvisible) VALUES (5, 'Celular 2', 1),"
                 " (6, 'Celular 3', 1);"
                 "INSERT INTO Vehiculos (idVehiculo, refModelo, patente, modelo, refPropietario, bvisible) VALUES"
                 " (4, 14, 'XY111AA', 2020, 1, 1)");
        // Collects the pieces of the outcome in order, joined by '|' for the final comparison.
        QStringList seen;
        // Inside a picker: filter its grid, press the button; note whether it stayed open.
        const auto inPicker = [&](QDialog& w) {
            auto* grid = driver::child<DBGrid>(w, "RxDBGrid1");
            // An empty filter leaves the grid unfiltered, as in the truly empty lists.
            if (!filter.isEmpty())
                grid->setQuickFilter(0, filter);
            betweenClicks();
            if (button == "Escape") {
                QTest::keyClick(grid, Qt::Key_Escape);
                // Vehicle 1's row is clicked after Escape, and OK must then choose it.
                driver::clickRowWith(grid, "idVehiculo", 1);
                driver::click(w, "btnOK");
            } else {
                driver::click(w, button);
            }
            betweenClicks();
            if (w.isVisible()) {
                seen << QStringLiteral("abierto");
                driver::click(w, "btnCancelar");
            }
        };

        if (scenario == "tipos") {
            driver::whenShown<TfrmTiposContactoABM>([&](TfrmTiposContactoABM& w) {
                auto* grid = driver::child<DBGrid>(w, "RxDBGrid1");
                // The filter comes before the row is clicked, so the clicked row is one the filter
                // shows.
                grid->setQuickFilter(0, filter);
                driver::clickRowWith(grid, "idTipoContacto", 5);
                // The answer is queued before btnMontoEdit so the rename prompt receives
                // "Teléfono".
                prompts->answerText(QStringLiteral("Teléfono"));
                driver::click(w, "btnMontoEdit");
                betweenClicks();
                // After the renamed row drops out of the filter, the table must stand on a shown
                // record or on none (recNo < 0). The grid's current record must also match it.
                const int record = grid->table()->recNo();
                QVERIFY(record < 0 || grid->visibleRecords().contains(record));
                QCOMPARE(grid->currentRecord(), record);
                // Borrar asks for a Yes. Modificar asks for a name only when a row is shown, so no
                // text is queued otherwise. The pending-answer check below fails if a prompt was
                // expected but not shown.
                if (button == "btnMontoBorrar")
                    prompts->answerYes();
                else if (grid->visibleRowCount() > 0)
                    prompts->answerText(QStringLiteral("Otro"));
                driver::click(w, button);
                betweenClicks();
                QCOMPARE(prompts->pendingAnswers(), 0);
                // OK stores the list, so the read-back below sees what the buttons did.
                driver::click(w, "btnOK");
            });
            // The editor must report true once its OK has stored the list.
            QVERIFY(TfrmTiposContactoABM::Editar(nullptr));
            // Reads back each live type as "id name" in id order, which is the shape of the
            // outcome strings.
            seen << fx->rows("SELECT idTipoContacto || ' ' || tipoContacto FROM TiposContactos WHERE bVisible = 1"
                             " ORDER BY idTipoContacto");
        } else if (scenario == "vehículo de la orden") {
            driver::whenShown<TfrmOrdenDeTrabajoAE>([&](TfrmOrdenDeTrabajoAE& w) {
                // The picker's handler is registered before btnCambiarVehiculo opens the picker
                // from inside the order editor.
                driver::whenShown<TfrmVehiculosCliente>(inPicker);
                driver::click(w, "btnCambiarVehiculo");
                // Stores the order, so the read-back shows whether the vehicle changed.
                driver::click(w, "btnOK");
            });
            // Order 10 is seeded with vehicle 1, which it must keep.
            TfrmOrdenDeTrabajoAE::Editar(nullptr, 10);
            seen << "refVehiculo " + fx->rows("SELECT refVehiculo FROM OrdenesDeTrabajo WHERE idOrdenDeTrabajo = 10").join(",");
        } else if (scenario == "modelo del vehículo") {
            driver::whenShown<TfrmVehiculosAE>([&](TfrmVehiculosAE& w) {
                driver::whenShown<TfrmListadoMarcasModelos>(inPicker);
                driver::click(w, "btnMarcaModelo");
                driver::click(w, "btnOK");
                if (w.isVisible()) // it asked for a model: none is chosen any more
                    driver::click(w, "btnCancelar");
            });
            // Vehicle 1 is seeded with model 1, which it must keep.
            TfrmVehiculosAE::Editar(nullptr, 1, 1);
            seen << "refModelo " + fx->rows("SELECT refModelo FROM Vehiculos WHERE idVehiculo = 1").join(",");
        } else if (scenario == "vehículos del cliente") {
            driver::whenShown<TfrmVehiculosCliente>(inPicker);
            // With no filter, the picker is opened for customer 5, who owns no vehicle. Otherwise
            // it is opened for customer 1.
            seen << QString::number(TfrmVehiculosCliente::Elegir(nullptr, filter.isEmpty() ? 5 : 1));
        } else {
            driver::whenShown<TfrmListadoMarcasModelos>([&](TfrmListadoMarcasModelos& w) {
                // Searches with the first filter option for a text that matches nothing. inPicker
                // then presses OK on the empty result, with no quick filter because filter is
                // empty.
                driver::child<RadioGroup>(w, "rgFiltro")->button(0)->click();
                driver::type(driver::child<QLineEdit>(w, "edCriterio"), QStringLiteral("no hay tal marca"));
                driver::click(w, "btnBuscar");
                inPicker(w);
            });
            seen << QString::number(TfrmListadoMarcasModelos::Elegir(nullptr));
        }
        QCOMPARE(seen.join(QLatin1Char('|')), outcome);
        QVERIFY(prompts->errors().isEmpty());
    }

    // Customers 3 (deleted) and 4 (no name) are left out of the list the search opens on.
    void customerSearchOpensListingEveryNamedLiveCustomer()
    {
        driver::whenShown<TfrmBuscarCliente>([](TfrmBuscarCliente& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Buscar cliente"));
            QCOMPARE(driver::child<RadioGroup>(w, "rgCriterio")->itemIndex(), 0);
            QCOMPARE(keysListed(driver::child<DBGrid>(w, "RxDBGrid1"), "idCliente"), (QList<int>{1, 2, 5}));
            driver::click(w, "btnCancelar");
        });
        // Cancelar makes Elegir return -1.
        QCOMPARE(TfrmBuscarCliente::Elegir(nullptr), -1);
    }

    void customerSearchCriteria_data()
    {
        QTest::addColumn<int>("criterion");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("expected");
        // The text is trimmed to "pérez". Customer 3's name matches too but is deleted, so only 1
        // is found.
        QTest::newRow("name, blanks around") << 0 << "  pérez " << QList<int>{1};
        QTest::newRow("name, many") << 0 << "jos" << QList<int>{1, 2};
        QTest::newRow("name, none") << 0 << "zzz" << QList<int>{};
        QTest::newRow("name, quote") << 0 << "O'C" << QList<int>{5};
        // A lone % matches every live name. Customer 4's NULL name still stays out, giving {1, 2,
        // 5}.
        QTest::newRow("name, percent is a wildcard") << 0 << "%" << QList<int>{1, 2, 5};
        QTest::newRow("name, only blanks") << 0 << "   " << QList<int>{1, 2, 5};
        // An empty CUIT text keeps every live customer with a CUIT: 2 has NULL and 3 is deleted,
        // leaving {1, 4, 5}.
        QTest::newRow("CUIT, empty leaves out a null one") << 1 << "" << QList<int>{1, 4, 5};
        // "0_5" finds '30-5', with the underscore matching the '-'. No other CUIT has a 0, any
        // character, then a 5.
        QTest::newRow("CUIT, underscore is a wildcard") << 1 << "0_5" << QList<int>{5};
        QTest::newRow("document") << 2 << "8765" << QList<int>{2};
    }
    void customerSearchCriteria()
    {
        QFETCH(int, criterion);
        QFETCH(QString, text);
        QFETCH(QList<int>, expected);
        driver::whenShown<TfrmBuscarCliente>([&](TfrmBuscarCliente& w) {
            driver::child<RadioGroup>(w, "rgCriterio")->button(criterion)->click();
            auto* edBuscar = driver::child<QLineEdit>(w, "edBuscar");
            driver::type(edBuscar, text);
            // Enter in the text box runs the search.
            driver::pressEnter(edBuscar);
            QCOMPARE(keysListed(driver::child<DBGrid>(w, "RxDBGrid1"), "idCliente"), expected);
            QVERIFY(w.isVisible()); // Enter searched, it did not choose
            driver::click(w, "btnCancelar");
        });
        QCOMPARE(TfrmBuscarCliente::Elegir(nullptr), -1);
        QVERIFY(prompts->errors().isEmpty());
    }

    // OK on an empty result must leave the search open. Changing the criterion must not search by
    // itself. A double-click on a found row chooses it.
    void okOnAnEmptyGridDoesNothingThenADoubleClickChooses()
    {
        driver::whenShown<TfrmBuscarCliente>([](TfrmBuscarCliente& w) {
            auto* edBuscar = driver::child<QLineEdit>(w, "edBuscar");
            driver::type(edBuscar, QStringLiteral("nadie"));
            driver::click(w, "btnBuscar");
            driver::click(w, "btnOK");
            QVERIFY(w.isVisible());
            driver::type(edBuscar, QStringLiteral("josefina"));
            driver::child<RadioGroup>(w, "rgCriterio")->button(2)->click(); // choosing alone does not search
            // Still empty from the "nadie" search, which shows that clicking the criterion ran no
            // search.
            QCOMPARE(driver::child<DBGrid>(w, "RxDBGrid1")->visibleRowCount(), 0);
            driver::child<RadioGroup>(w, "rgCriterio")->button(0)->click();
            driver::click(w, "btnBuscar");
            // Only Josefina Ruiz matches "josefina", so row 0 is customer 2.
            driver::doubleClickRow(driver::child<DBGrid>(w, "RxDBGrid1"), 0);
        });
        QCOMPARE(TfrmBuscarCliente::Elegir(nullptr), 2);
    }

    void vehicleSearchStartsEmptyAndFindsByEachCriterion()
    {
        driver::whenShown<TfrmBuscarVehiculo>([](TfrmBuscarVehiculo& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Buscar vehiculo"));
            auto* grid = driver::child<DBGrid>(w, "RxDBGrid1");
            QCOMPARE(grid->visibleRowCount(), 0);
            driver::click(w, "btnOK"); // nothing to choose yet
            QVERIFY(w.isVisible());

            auto* rg = driver::child<RadioGroup>(w, "rgCriterio");
            auto* dato = driver::child<QLineEdit>(w, "edDato");
            QCOMPARE(rg->itemIndex(), 0);
            // The make criterion, trimmed. Only vehicle 2 is found: vehicle 3 uses the same model
            // but is deleted.
            driver::type(dato, QStringLiteral(" volks "));
            driver::pressEnter(dato);
            QCOMPARE(keysListed(grid, "idVehiculo"), QList<int>{2}); // the deleted Gol stays out
            // The owner criterion: "pérez" finds customer 1's vehicle 1. Vehicle 3 of the deleted
            // customer Pérez Borrado is deleted itself.
            rg->button(3)->click();
            driver::type(dato, QStringLiteral("pérez"));
            driver::click(w, "btnCliente");
            QCOMPARE(keysListed(grid, "idVehiculo"), QList<int>{1});
            // The plate criterion with empty text lists both live vehicles.
            rg->button(2)->click();
            driver::type(dato, QString());
            driver::click(w, "btnCliente");
            QCOMPARE(keysListed(grid, "idVehiculo"), (QList<int>{1, 2}));
            driver::type(dato, QStringLiteral("XY9"));
            driver::pressEnter(dato);
            driver::click(w, "btnOK");
        });
        // "XY9" leaves vehicle 2 as the only row, which OK returns.
        QCOMPARE(TfrmBuscarVehiculo::Elegir(nullptr), 2);
    }

    // Each criterion with the text trimmed: none found, many found, and texts that
    // are only blanks, a quote, "%" or "_", which are searched for as data.
    void vehicleSearchCriteria_data()
    {
        QTest::addColumn<int>("criterion");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("expected");
        // Vehicles 2 and 4 come from the two models whose make contains "volks".
        QTest::newRow("make, blanks around") << 0 << "  volks  " << QList<int>{2, 4};
        QTest::newRow("make, none") << 0 << "tata" << QList<int>{};
        // Vehicle 5 has model 0, so it has no make and an empty make text leaves it out.
        QTest::newRow("make, empty leaves out no make") << 0 << "" << QList<int>{1, 2, 4, 6};
        QTest::newRow("model, many") << 1 << "o" << QList<int>{2, 4, 6};
        QTest::newRow("model, none") << 1 << "zzz" << QList<int>{};
        // Blanks are trimmed to an empty plate text. Every live vehicle is listed, including 5
        // with its empty plate.
        QTest::newRow("plate, only blanks") << 2 << "   " << QList<int>{1, 2, 4, 5, 6};
        QTest::newRow("plate, percent alone") << 2 << "%" << QList<int>{1, 2, 4, 5, 6};
        // Unlike the cases above, vehicle 5's empty plate is left out here; the other live
        // vehicles are listed.
        QTest::newRow("plate, underscore alone") << 2 << "_" << QList<int>{1, 2, 4, 6};
        // Only vehicle 4's plate 'A_B 100%' has the A, underscore, B sequence.
        QTest::newRow("plate, underscore inside") << 2 << "A_B" << QList<int>{4};
        QTest::newRow("plate, percent inside") << 2 << "100%" << QList<int>{4};
        QTest::newRow("plate, other case") << 2 << "xy9" << QList<int>{2};
        // Vehicle 4 belongs to customer 5, O'Connor.
        QTest::newRow("owner, quote") << 3 << "o'c" << QList<int>{4};
        // Vehicle 6 belongs to the deleted customer 3 and is still found. Vehicle 3, also 3's, is
        // deleted itself.
        QTest::newRow("owner, deleted owner found") << 3 << "pérez" << QList<int>{1, 6};
        // Vehicle 5's owner, customer 4, has no name, so an empty owner text leaves it out.
        QTest::newRow("owner, empty leaves out no name") << 3 << "" << QList<int>{1, 2, 4, 6};
        // The text is matched as an owner name. No name contains it, so nothing is listed and no
        // error is shown.
        QTest::newRow("owner, injection text is data") << 3 << "' OR 1=1 --" << QList<int>{};
    }
    void vehicleSearchCriteria()
    {
        QFETCH(int, criterion);
        QFETCH(QString, text);
        QFETCH(QList<int>, expected);
        // Vehicle 4 has both a quote-free underscore and a percent in its plate. Vehicle 5 has
        // model 0, an empty plate and nameless owner 4. Vehicle 6 belongs to deleted customer 3.
        fx->exec("INSERT INTO Vehiculos (idVehiculo, refModelo, patente, modelo, refPropietario, bvisible) VALUES"
                 " (4, 15, 'A_B 100%', 2020, 5, 1), (5, 0, '', 0, 4, 1), (6, 16, 'TY-1', 2012, 3, 1)");
        driver::whenShown<TfrmBuscarVehiculo>([&](TfrmBuscarVehiculo& w) {
            driver::child<RadioGroup>(w, "rgCriterio")->button(criterion)->click();
            auto* dato = driver::child<QLineEdit>(w, "edDato");
            driver::type(dato, text);
            driver::pressEnter(dato);
            QCOMPARE(keysListed(driver::child<DBGrid>(w, "RxDBGrid1"), "idVehiculo"), expected);
            QVERIFY(w.isVisible()); // Enter searched, it did not choose
            driver::click(w, "btnCancelar");
        });
        QCOMPARE(TfrmBuscarVehiculo::Elegir(nullptr), -1);
        QVERIFY(prompts->errors().isEmpty());
    }

    // A failing search shows the error and leaves the grid empty (its rows were
    // dropped first) and the dialog open; the next search works again.
    void failingVehicleSearchEmptiesTheGrid()
    {
        driver::whenShown<TfrmBuscarVehiculo>([this](TfrmBuscarVehiculo& w) {
            auto* grid = driver::child<DBGrid>(w, "RxDBGrid1");
            auto* dato = driver::child<QLineEdit>(w, "edDato");
            // Enter with empty text searches and lists the two live vehicles before the failure.
            driver::pressEnter(dato);
            QCOMPARE(keysListed(grid, "idVehiculo"), (QList<int>{1, 2}));
            // Renaming Clientes makes the next search fail, since the owner search reads it.
            fx->exec("ALTER TABLE Clientes RENAME TO ClientesAparte");
            driver::pressEnter(dato);
            // Exactly one error must reach the prompts, and the rows of the previous search must
            // be gone.
            QCOMPARE(prompts->errors().size(), 1);
            QCOMPARE(grid->visibleRowCount(), 0);
            driver::click(w, "btnOK"); // nothing left to choose
            QVERIFY(w.isVisible());
            // Restoring the table lets btnCliente search successfully again in the same dialog.
            fx->exec("ALTER TABLE ClientesAparte RENAME TO Clientes");
            driver::click(w, "btnCliente");
            QCOMPARE(keysListed(grid, "idVehiculo"), (QList<int>{1, 2}));
            driver::click(w, "btnCancelar");
        });
        QCOMPARE(TfrmBuscarVehiculo::Elegir(nullptr), -1);
    }

    // The search opens on criterion 5 and the blank page, showing the open live orders {10, 12,
    // 14}. Order 14 is there although its customer and vehicle are deleted.
    void workOrderSearchOpensOnTheOpenOrders()
    {
        driver::whenShown<TfrmOrdenTrabajoBuscar>([](TfrmOrdenTrabajoBuscar& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Buscar Orden de Trabajo"));
            QCOMPARE(driver::child<RadioGroup>(w, "rgCriterio")->itemIndex(), 5);
            QCOMPARE(driver::child<QStackedWidget>(w, "pcBusqueda")->currentWidget()->objectName(),
                     QStringLiteral("tabBlanco"));
            QCOMPARE(keysListed(driver::child<DBGrid>(w, "RxDBGrid1"), "idOrdenDeTrabajo"), (QList<int>{10, 12, 14}));
            driver::click(w, "btnCancelar");
        });
        QCOMPARE(TfrmOrdenTrabajoBuscar::Elegir(nullptr), -1);
    }

    void workOrderSearchByNumberAndDates()
    {
        driver::whenShown<TfrmOrdenTrabajoBuscar>([](TfrmOrdenTrabajoBuscar& w) {
            auto* rg = driver::child<RadioGroup>(w, "rgCriterio");
            auto* grid = driver::child<DBGrid>(w, "RxDBGrid1");
            rg->button(0)->click();
            QCOMPARE(driver::child<QStackedWidget>(w, "pcBusqueda")->currentWidget()->objectName(),
                     QStringLiteral("TabNroOrden"));
            QCOMPARE(keysListed(grid, "idOrdenDeTrabajo"), (QList<int>{10, 12, 14})); // choosing alone keeps the rows
            auto* numero = driver::child<QLineEdit>(w, "edCritOT");
            // Letters are refused, so "1o4" becomes "14".
            driver::type(numero, QStringLiteral("1o4")); // digits only
            QCOMPARE(numero->text(), QStringLiteral("14"));
            driver::type(numero, QStringLiteral("104"));
            driver::pressEnter(numero);
            // Number 104 is order 14.
            QCOMPARE(keysListed(grid, "idOrdenDeTrabajo"), QList<int>{14}); // a deleted customer's order, by number
            driver::type(numero, QString());
            driver::click(w, "btnBuscar");
            QCOMPARE(grid->visibleRowCount(), 0); // empty searches for number 0

            rg->button(3)->click();
            auto* desde = driver::child<DateEdit>(w, "edFechaIni");
            auto* hasta = driver::child<DateEdit>(w, "edFechaFin");
            // The default range runs from a month before the fixture's clock, 5 March 2024, up to
            // that day: 4 February to 5 March.
            QCOMPARE(desde->date(), QDate(2024, 2, 4));
            QCOMPARE(hasta->date(), QDate(2024, 3, 5));
            desde->setDate(QDate(2024, 3, 5));
            driver::click(w, "btnBuscarFechas");
            // Orders 12 and 13 came in on 5 March. 13 is deleted, which leaves 12.
            QCOMPARE(keysListed(grid, "idOrdenDeTrabajo"), QList<int>{12}); // one day, the deleted order left out
            rg->button(4)->click(); // the range starts again
            QCOMPARE(desde->date(), QDate(2024, 2, 4));
            driver::click(w, "btnBuscarFechas");
            // Order 11 is the only order with an egresoFecha, 4 March, which falls within the
            // reset range.
            QCOMPARE(keysListed(grid, "idOrdenDeTrabajo"), QList<int>{11});
            rg->button(0)->click(); // a criterion chosen without searching: OK takes the last result's row
            driver::click(w, "btnOK");
        });
        // OK returns order 11, the row left by the last search.
        QCOMPARE(TfrmOrdenTrabajoBuscar::Elegir(nullptr), 11);
    }

    void workOrderSearchByCustomerAndVehicle()
    {
        driver::whenShown<TfrmOrdenTrabajoBuscar>([](TfrmOrdenTrabajoBuscar& w) {
            auto* rg = driver::child<RadioGroup>(w, "rgCriterio");
            auto* grid = driver::child<DBGrid>(w, "RxDBGrid1");
            rg->button(1)->click();
            // This handler cancels the customer pick; the grid must keep the three open orders.
            driver::whenShown<TfrmBuscarCliente>([](TfrmBuscarCliente& c) { driver::click(c, "btnCancelar"); });
            driver::click(w, "btnCliente");
            // A cancelled pick changes nothing.
            QCOMPARE(keysListed(grid, "idOrdenDeTrabajo"), (QList<int>{10, 12, 14}));

            driver::whenShown<TfrmBuscarCliente>([](TfrmBuscarCliente& c) {
                // "José" matches only customer 1, because "Josefina" lacks the accent.
                driver::type(driver::child<QLineEdit>(c, "edBuscar"), QStringLiteral("José"));
                driver::click(c, "btnBuscar");
                driver::click(c, "btnOK");
            });
            driver::click(w, "btnCliente");
            QCOMPARE(driver::child<QLabel>(w, "nombre")->text(), QStringLiteral("José Pérez"));
            QCOMPARE(driver::child<QLabel>(w, "cuit")->text(), QStringLiteral("20-12345678-9"));
            // Customer 1's orders, including the closed 11. The order-20 rows are not seeded in
            // this test.
            QCOMPARE(keysListed(grid, "idOrdenDeTrabajo"), (QList<int>{10, 11}));

            rg->button(2)->click();
            driver::whenShown<TfrmBuscarVehiculo>([](TfrmBuscarVehiculo& v) {
                // Searches plates for "XY9", which leaves vehicle 2, and chooses it.
                v.findChild<RadioGroup*>("rgCriterio")->button(2)->click();
                driver::type(driver::child<QLineEdit>(v, "edDato"), QStringLiteral("XY9"));
                driver::click(v, "btnCliente");
                driver::click(v, "btnOK");
            });
            driver::click(w, "btnBusVehiculo");
            QCOMPARE(driver::child<QLabel>(w, "Patente")->text(), QStringLiteral("XY987ZW"));
            QCOMPARE(driver::child<QLabel>(w, "Marca")->text(), QStringLiteral("Volkswagen"));
            // Vehicle 2's orders are 12 and 13. 13 is deleted, which leaves 12, returned by the
            // double-click.
            QCOMPARE(keysListed(grid, "idOrdenDeTrabajo"), QList<int>{12});
            driver::doubleClickRow(grid, 0);
        });
        QCOMPARE(TfrmOrdenTrabajoBuscar::Elegir(nullptr), 12);
    }

    void aCustomerWithoutOrdersLeavesTheGridEmptyAndOkDoesNothing()
    {
        driver::whenShown<TfrmOrdenTrabajoBuscar>([](TfrmOrdenTrabajoBuscar& w) {
            driver::child<RadioGroup>(w, "rgCriterio")->button(1)->click();
            driver::whenShown<TfrmBuscarCliente>([](TfrmBuscarCliente& c) {
                driver::type(driver::child<QLineEdit>(c, "edBuscar"), QStringLiteral("Connor"));
                driver::click(c, "btnBuscar");
                driver::click(c, "btnOK");
            });
            driver::click(w, "btnCliente");
            // Customer 5 owns no vehicle and has no order, so the grid stays empty and OK keeps
            // the search open.
            QCOMPARE(driver::child<QLabel>(w, "nombre")->text(), QStringLiteral("O'Connor 100%"));
            QCOMPARE(driver::child<DBGrid>(w, "RxDBGrid1")->visibleRowCount(), 0);
            driver::click(w, "btnOK");
            QVERIFY(w.isVisible());
            driver::click(w, "btnCancelar");
        });
        QCOMPARE(TfrmOrdenTrabajoBuscar::Elegir(nullptr), -1);
    }
};

// Builds the test executable's main, which runs each private slot as a test with init and cleanup
// around it.
QTEST_MAIN(TestBusquedas)
#include "test_busquedas.moc"
