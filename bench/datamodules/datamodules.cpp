// bench_datamodules: times, on a large database (see bench_generate), the data
// module operations that run on every screen, each beside the same statements
// run through the raw sqlite3 C API:
//  - TDM_OrdenesTrabajo::SiguienteNroOrden,
//  - TDM_OrdenesTrabajo::CargarOT + CargarMontosPorOT of one order,
//  - TDM_Clientes::BuscarPorNombre over all customers,
//  - TDM_Articulos::FiltrarPorDescripcion over all articles,
//  - the lists that read a whole table: TDM_Articulos::ListarArticulos (every
//    live article; target 1.3x) and TDM_BuscarOT::BuscarPorIngreso over a range
//    holding every order (target 0.9x), beside a raw read with the engine's defaults,
//  - TDM_BuscarOT's searches by customer, vehicle, intake and exit dates and the
//    open orders, first on the database as version 1 had it (without the
//    indexes of version 2), then after velmora_1_a_2.sql, which is timed.
// Under each line it prints the engine's query plan of the statements.
//
//   bench_datamodules DATABASE.db [RUNS]
#include "benchsupport.h"
#include "dmGeneral.h"
#include "dmarticulos.h"
#include "dmbuscarot.h"
#include "dmclientes.h"
#include "dmordenesTrabajo.h"
#include "errors.h"
#include "rawsql.h"
#include "sqlscript.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bench::Row;
using bench::Statement;
using bench::bindText;
using bench::printPlans;
using bench::scalar;

// The indexes that velmora_1_a_2.sql adds, taken away: the database as version 1 had it.
const char* const kVersion1 =
    "DROP INDEX IF EXISTS ixOrdenesCliente; DROP INDEX IF EXISTS ixOrdenesVehiculo;"
    " DROP INDEX IF EXISTS ixOrdenesIngreso; DROP INDEX IF EXISTS ixOrdenesEgreso;"
    " DROP INDEX IF EXISTS ixOrdenesSinEgreso; DROP INDEX IF EXISTS ixImagenesOT;"
    " CREATE INDEX ixImagenesOT ON ImagenesOT (refOT); PRAGMA user_version = 1;";

// The work-order search's statements, timed without the indexes of version 2,
// then with them after the upgrade script has built them (its time printed).
bool buscarOT(const bench::RawDatabase& db, int runs, double target)
{
    TDM_BuscarOT search;
    const qint64 orders = scalar(db, "SELECT count(*) FROM OrdenesDeTrabajo");
    const qint64 middle = scalar(db, "SELECT max(idOrdenDeTrabajo) / 2 FROM OrdenesDeTrabajo");
    // The customer and the vehicle of the first order from the middle of the table that has one.
    const auto ofMiddleOrder = [&](const char* column) {
        return int(scalar(db, qPrintable(QStringLiteral("SELECT %1 FROM OrdenesDeTrabajo WHERE idOrdenDeTrabajo >= %2"
                                                        " AND %1 > 0 ORDER BY idOrdenDeTrabajo LIMIT 1")
                                             .arg(QLatin1String(column))
                                             .arg(middle))));
    };
    const int customer = ofMiddleOrder("refCliente");
    const int vehicle = ofMiddleOrder("refVehiculo");
    const QDate from(2023, 1, 1), to(2023, 1, 31);
    struct Case {
        QString what;
        std::function<void()> run;
    };
    const std::vector<Case> cases{
        {QStringLiteral("BuscarSinEgreso (opening the search)"), [&] { search.BuscarSinEgreso(); }},
        {QStringLiteral("BuscarPorCliente(%1)").arg(customer), [&] { search.BuscarPorCliente(customer); }},
        {QStringLiteral("BuscarPorVehiculo(%1)").arg(vehicle), [&] { search.BuscarPorVehiculo(vehicle); }},
        {QStringLiteral("BuscarPorIngreso, January 2023"), [&] { search.BuscarPorIngreso(from, to); }},
        {QStringLiteral("BuscarPorEgreso, January 2023"), [&] { search.BuscarPorEgreso(from, to); }},
    };
    const auto timeAll = [&](bool indexed) {
        std::vector<bench::Timing> timings;
        for (const Case& c : cases) {
            c.run();
            const QString sql = search.qBuscar.sql();
            std::vector<Row> rows;
            const bench::Side ours{{}, c.run};
            // The search builds its statement anew each time: so does the raw side.
            const bench::Side bare{{}, [&] {
                                       rows.clear(); // as the module's refresh empties its table
                                       Statement raw(db, sql);
                                       raw.readAll(rows);
                                   }};
            // A search that reads a few rows through an index is timed many times a run.
            const int repeat = indexed && search.tbOT.recordCount() < 100 ? 200 : 1;
            timings.push_back(bench::compare(runs, ours, bare, repeat));
            if (search.tbOT.recordCount() != int(rows.size()))
                throw std::runtime_error("the search and the raw statement found different orders");
        }
        return timings;
    };

    SqlConnection& connection = DM_General->cnxBase;
    connection.execute(QString::fromLatin1(kVersion1));
    std::printf("work-order search over %lld orders, without the indexes of version 2:\n", orders);
    const std::vector<bench::Timing> before = timeAll(false);
    for (size_t i = 0; i < cases.size(); ++i) {
        cases[i].run();
        bench::report(QStringLiteral("  %1 (%2 found)").arg(cases[i].what).arg(search.tbOT.recordCount()), before[i],
                      0);
        std::printf("    plan: %s\n", bench::plan(db, search.qBuscar.sql()).c_str());
    }

    // The upgrade, as dravonel runs it: its script, statement by statement.
    SqlScript upgrade;
    upgrade.loadFromFile(QStringLiteral(TALLER_UPGRADE_SQL));
    std::vector<double> builds;
    for (int i = 0; i < std::max(1, std::min(runs, 3)); ++i) {
        if (i > 0)
            connection.execute(QString::fromLatin1(kVersion1));
        QElapsedTimer timer;
        timer.start();
        upgrade.execute(connection);
        builds.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(builds.begin(), builds.end());
    if (connection.userVersion() != 2)
        throw std::runtime_error("the upgrade did not reach version 2");
    std::printf("velmora_1_a_2.sql on %lld orders: %.0f ms (median of %zu)\n", orders, builds[builds.size() / 2],
                builds.size());

    std::printf("the same with the indexes:\n");
    const std::vector<bench::Timing> after = timeAll(true);
    bool met = true;
    for (size_t i = 0; i < cases.size(); ++i) {
        cases[i].run();
        met &= bench::report(QStringLiteral("  %1 (%2 found)").arg(cases[i].what).arg(search.tbOT.recordCount()),
                             after[i], target);
        std::printf("    plan: %s\n    raw without the indexes %.3f ms: %.1fx faster\n",
                    bench::plan(db, search.qBuscar.sql()).c_str(), before[i].raw,
                    before[i].raw / std::max(after[i].raw, 1e-9));
    }
    return met;
}

int run(int& argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: bench_datamodules DATABASE.db [RUNS]\n");
        return 2;
    }
    const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 9;
    bench::Environment env(argc, argv, QString::fromLocal8Bit(argv[1]));

    const bench::RawDatabase db(env.databaseCopy());

    std::printf("bench_datamodules on %s, median of %d runs\n", argv[1], runs);
    bool allMet = true;
    constexpr double kTarget = 2.0;

    TDM_OrdenesTrabajo ordenes;
    TDM_Clientes clientes;
    TDM_Articulos articulos;

    // SiguienteNroOrden ---------------------------------------------------------------
    {
        Statement maxima(db, ordenes.qMaximaOT.sql());
        qint64 rawResult = 0;
        const bench::Side ours{{}, [&] { ordenes.SiguienteNroOrden(); }};
        const bench::Side bare{{}, [&] {
                                   sqlite3_reset(maxima);
                                   if (sqlite3_step(maxima) == SQLITE_ROW)
                                       rawResult = sqlite3_column_int64(maxima, 0);
                                   sqlite3_reset(maxima);
                               }};
        const bench::Timing t = bench::compare(runs, ours, bare, 2000);
        if (rawResult + 1 != ordenes.SiguienteNroOrden())
            throw std::runtime_error("SiguienteNroOrden disagrees with the raw maximum");
        allMet &= bench::report(QStringLiteral("SiguienteNroOrden"), t, kTarget);
        printPlans(db, {&ordenes.qMaximaOT});
    }

    // CargarOT + CargarMontosPorOT -------------------------------------------------------
    {
        // An order from the middle of the table with a few live lines.
        const qint64 id = scalar(db, "SELECT refOT FROM OrdenesDeTrabajoMontos WHERE bVisible = 1 AND refOT >= "
                                     "(SELECT max(idOrdenDeTrabajo) / 2 FROM OrdenesDeTrabajo) "
                                     "GROUP BY refOT HAVING count(*) >= 4 ORDER BY refOT LIMIT 1");
        if (id == 0)
            throw std::runtime_error("the database has no order with four lines");

        // Loading an order also computes the next number (its append handler),
        // so the raw side runs that statement too.
        Statement order(db, ordenes.ordenes.select.sql());
        Statement maxima(db, ordenes.qMaximaOT.sql());
        Statement lines(db, ordenes.qMontosPorOT.sql());
        const int orderKey = order.param(":idOrdenDeTrabajo");
        const int linesKey = lines.param(":refOT");
        std::vector<Row> orderRows, lineRows;
        qint64 maximum = 0;

        const bench::Side ours{{}, [&] {
                                   ordenes.CargarOT(int(id));
                                   ordenes.CargarMontosPorOT(int(id));
                               }};
        const bench::Side bare{{}, [&] {
                                   orderRows.clear();
                                   lineRows.clear();
                                   sqlite3_bind_int64(order, orderKey, id);
                                   order.readAll(orderRows);
                                   sqlite3_reset(maxima);
                                   if (sqlite3_step(maxima) == SQLITE_ROW)
                                       maximum = sqlite3_column_int64(maxima, 0);
                                   sqlite3_reset(maxima);
                                   sqlite3_bind_int64(lines, linesKey, id);
                                   lines.readAll(lineRows);
                               }};
        const bench::Timing t = bench::compare(runs, ours, bare, 500);
        if (ordenes.tbOTMontos.recordCount() != int(lineRows.size()) || orderRows.size() != 1 || maximum == 0)
            throw std::runtime_error("the two sides loaded different rows");
        allMet &= bench::report(
            QStringLiteral("CargarOT + CargarMontosPorOT (order %1, %2 lines)").arg(id).arg(lineRows.size()), t,
            kTarget);
        printPlans(db, {&ordenes.ordenes.select, &ordenes.qMontosPorOT});
    }

    // Customer search by a name fragment ----------------------------------------------------
    {
        const QString fragment = QStringLiteral("gonz");
        const std::string fragmentUtf8 = fragment.toStdString();
        Statement search(db, clientes.qBuscarNombre.sql());
        const int textKey = search.param(":parametro");
        std::vector<Row> rows;
        const bench::Side ours{{}, [&] { clientes.BuscarPorNombre(fragment); }};
        const bench::Side bare{{}, [&] {
                                   rows.clear(); // as the module's refresh empties its table
                                   bench::bindText(search, textKey, fragmentUtf8);
                                   search.readAll(rows);
                               }};
        const bench::Timing t = bench::compare(runs, ours, bare);
        if (clientes.tbClientes.recordCount() != int(rows.size()))
            throw std::runtime_error("the two sides found different customers");
        allMet &= bench::report(QStringLiteral("BuscarPorNombre(\"%1\") over %2 customers (%3 found)")
                                    .arg(fragment)
                                    .arg(scalar(db, "SELECT count(*) FROM Clientes"))
                                    .arg(rows.size()),
                                t, kTarget);
        printPlans(db, {&clientes.qBuscarNombre});
    }

    // Article filter --------------------------------------------------------------------
    {
        const QString fragment = QStringLiteral("aceite");
        const std::string fragmentUtf8 = fragment.toStdString();
        Statement filter(db, articulos.qFiltrarDescripcion.sql());
        const int textKey = filter.param(":descripcion");
        std::vector<Row> rows;
        const bench::Side ours{{}, [&] { articulos.FiltrarPorDescripcion(fragment); }};
        const bench::Side bare{{}, [&] {
                                   rows.clear(); // as the module's refresh empties its table
                                   bench::bindText(filter, textKey, fragmentUtf8);
                                   filter.readAll(rows);
                               }};
        const bench::Timing t = bench::compare(runs, ours, bare);
        if (articulos.tbArticulos.recordCount() != int(rows.size()))
            throw std::runtime_error("the two sides found different articles");
        allMet &= bench::report(QStringLiteral("FiltrarPorDescripcion(\"%1\") over %2 articles (%3 found)")
                                    .arg(fragment)
                                    .arg(scalar(db, "SELECT count(*) FROM Articulos"))
                                    .arg(rows.size()),
                                t, kTarget);
        printPlans(db, {&articulos.qFiltrarDescripcion});
    }

    // The lists that read a whole table ---------------------------------------------------
    // The raw side keeps the engine's defaults (its connection sets no pragma).
    {
        Statement list(db, articulos.qTodosLosArticulos.sql());
        std::vector<Row> rows;
        const bench::Side ours{{}, [&] { articulos.ListarArticulos(); }};
        const bench::Side bare{{}, [&] {
                                   rows.clear();
                                   list.readAll(rows);
                               }};
        const bench::Timing t = bench::compare(runs, ours, bare);
        if (articulos.tbArticulos.recordCount() != int(rows.size()))
            throw std::runtime_error("the two sides listed different articles");
        allMet &= bench::report(QStringLiteral("ListarArticulos, every live article (%1)").arg(rows.size()), t, 1.3);
        printPlans(db, {&articulos.qTodosLosArticulos});
    }
    {
        TDM_BuscarOT search;
        const auto every = [&] { search.BuscarPorIngreso(QDate(1900, 1, 1), QDate(2999, 12, 31)); };
        every();
        Statement raw(db, search.qBuscar.sql());
        std::vector<Row> rows;
        const bench::Side ours{{}, every};
        const bench::Side bare{{}, [&] {
                                   rows.clear();
                                   raw.readAll(rows);
                               }};
        const bench::Timing t = bench::compare(runs, ours, bare);
        if (search.tbOT.recordCount() != int(rows.size()))
            throw std::runtime_error("the search and the raw statement found different orders");
        allMet &= bench::report(QStringLiteral("BuscarPorIngreso, every order (%1 found)").arg(rows.size()), t, 0.9);
        std::printf("    plan: %s\n", bench::plan(db, search.qBuscar.sql()).c_str());
    }

    allMet &= buscarOT(db, runs, kTarget);
    return allMet ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runGuarded("bench_datamodules", run, argc, argv);
}
