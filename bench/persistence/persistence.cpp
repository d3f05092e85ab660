// bench_persistence: times, on a large database (see bench_generate),
//  (a) the copy-in of 100,000 amount lines into a memory table, and
//  (b) TDM_General::GuardarTabla of 1,000 amount lines (500 new, 500 updated),
// each beside the raw sqlite3 C API doing the same read or the same writes.
//
//   bench_persistence DATABASE.db [RUNS]
#include "benchsupport.h"
#include "dmGeneral.h"
#include "dmordenesTrabajo.h"
#include "errors.h"
#include "memtable.h"
#include "sqlquery.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Bound into LIMIT on both sides of the copy-in, so each side reads at most 100,000 amount lines.
constexpr int kCopyRows = 100000;
// With kFirstUpdated this fixes the updated keys at 1001 through 1500, both ends included.
constexpr int kSaveUpdates = 500;
constexpr int kSaveInserts = 500;
constexpr qint64 kFirstUpdated = 1001; // key of the first amount line that the saves update

// The statements of the work-order module for its amount lines.
const char* const kSelectLines = "SELECT * FROM OrdenesDeTrabajoMontos LIMIT :limite";
// Ordered by key, so both sides load the updated lines in the same order.
const char* const kSelectLineRange =
    "SELECT * FROM OrdenesDeTrabajoMontos WHERE idOTMonto BETWEEN :desde AND :hasta ORDER BY idOTMonto";
// Looks up one line by key to choose between update and insert. Its only parameter sits at
// position 1, which the raw body binds by position.
const char* const kSelOTMontos = "SELECT * FROM OrdenesDeTrabajoMontos WHERE idOTMonto = :idOTMonto";
// Both sides use this same statement text for new lines.
const char* const kInsOTMontos =
    "INSERT INTO OrdenesDeTrabajoMontos (idOTMonto, refOT, codigo, descripcion, cantidad, precioPublico, "
    "precioCosto, precioTotal, bVisible, precioCostoTotal, refArticulo) VALUES (:idOTMonto, :refOT, :codigo, "
    ":descripcion, :cantidad, :precioPublico, :precioCosto, :precioTotal, :bVisible, :precioCostoTotal, "
    ":refArticulo)";
// Matches rows on idOTMonto, so an updated line must carry its key.
const char* const kUpdOTMontos =
    "UPDATE OrdenesDeTrabajoMontos SET refOT = :refOT, codigo = :codigo, descripcion = :descripcion, "
    "cantidad = :cantidad, precioPublico = :precioPublico, precioCosto = :precioCosto, precioTotal = :precioTotal, "
    "bVisible = :bVisible, precioCostoTotal = :precioCostoTotal, refArticulo = :refArticulo "
    "WHERE idOTMonto = :idOTMonto";

// ---- the raw side ------------------------------------------------------------

struct RawLine {
    // Each field is optional so that an SQL NULL read by readLine keeps its nullness when bound
    // again.
    std::optional<qint64> idOTMonto, refOT;
    std::optional<std::string> codigo, descripcion;
    std::optional<double> cantidad, precioPublico, precioCosto, precioTotal;
    std::optional<qint64> bVisible;
    std::optional<double> precioCostoTotal;
    std::optional<qint64> refArticulo;
};

// Owns one prepared statement and finalizes it when destroyed. Copying is deleted so that a
// statement cannot be finalized twice. The conversion operator lets it go straight into sqlite3_*
// calls.
class RawStatement {
public:
    RawStatement(sqlite3* db, const char* sql) : m_db(db)
    {
        // A length of -1 makes SQLite read the SQL up to its terminating NUL.
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~RawStatement() { sqlite3_finalize(m_stmt); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;
    operator sqlite3_stmt*() const { return m_stmt; }
    // Returns SQLITE_ROW or SQLITE_DONE only. Any other code, such as a busy or constraint error,
    // throws with the connection's message. The caller still resets the statement.
    int step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        return rc;
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

std::optional<qint64> readInt(sqlite3_stmt* s, int c)
{
    // The type is checked first because sqlite3_column_int64 returns 0 for NULL, which would hide
    // the NULL.
    return sqlite3_column_type(s, c) == SQLITE_NULL ? std::nullopt : std::optional<qint64>(sqlite3_column_int64(s, c));
}
std::optional<double> readReal(sqlite3_stmt* s, int c)
{
    return sqlite3_column_type(s, c) == SQLITE_NULL ? std::nullopt : std::optional<double>(sqlite3_column_double(s, c));
}
std::optional<std::string> readText(sqlite3_stmt* s, int c)
{
    if (sqlite3_column_type(s, c) == SQLITE_NULL)
        return std::nullopt;
    // The text is fetched before its byte count, the order SQLite asks for, and the explicit
    // length keeps any embedded NUL bytes.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
    return std::string(text, size_t(sqlite3_column_bytes(s, c)));
}

// Column order of SELECT * on OrdenesDeTrabajoMontos.
RawLine readLine(sqlite3_stmt* s)
{
    // Columns are read by position. A change in the table's column order would put values into the
    // wrong fields without any error.
    RawLine l;
    l.idOTMonto = readInt(s, 0);
    l.refOT = readInt(s, 1);
    l.codigo = readText(s, 2);
    l.descripcion = readText(s, 3);
    l.cantidad = readReal(s, 4);
    l.precioPublico = readReal(s, 5);
    l.precioCosto = readReal(s, 6);
    l.precioTotal = readReal(s, 7);
    l.bVisible = readInt(s, 8);
    l.precioCostoTotal = readReal(s, 9);
    l.refArticulo = readInt(s, 10);
    return l;
}

void bindInt(sqlite3_stmt* s, int i, const std::optional<qint64>& v)
{
    // A parameter index of 0 makes the bind fail with SQLITE_RANGE. The result is ignored, so a
    // field the statement lacks is simply skipped.
    v ? sqlite3_bind_int64(s, i, *v) : sqlite3_bind_null(s, i);
}
void bindReal(sqlite3_stmt* s, int i, const std::optional<double>& v)
{
    v ? sqlite3_bind_double(s, i, *v) : sqlite3_bind_null(s, i);
}
void bindText(sqlite3_stmt* s, int i, const std::optional<std::string>& v)
{
    // The generic save writes a null fixed-text field as "-"; the raw side does the same.
    if (v)
        sqlite3_bind_text(s, i, v->data(), int(v->size()), SQLITE_STATIC);
    else
        sqlite3_bind_text(s, i, "-", 1, SQLITE_STATIC);
}

// Parameter positions of a statement, looked up once after preparing it, as
// careful raw code does; 0 where the statement lacks the parameter.
struct LineParams {
    int idOTMonto, refOT, codigo, descripcion, cantidad, precioPublico, precioCosto, precioTotal, bVisible,
        precioCostoTotal, refArticulo;
    // Built once per statement, outside the timing, so the timed bodies never look parameters up
    // by name.
    explicit LineParams(sqlite3_stmt* s)
    {
        auto index = [s](const char* name) { return sqlite3_bind_parameter_index(s, name); };
        idOTMonto = index(":idOTMonto");
        refOT = index(":refOT");
        codigo = index(":codigo");
        descripcion = index(":descripcion");
        cantidad = index(":cantidad");
        precioPublico = index(":precioPublico");
        precioCosto = index(":precioCosto");
        precioTotal = index(":precioTotal");
        bVisible = index(":bVisible");
        precioCostoTotal = index(":precioCostoTotal");
        refArticulo = index(":refArticulo");
    }
};

// All eleven fields are bound. The same routine serves the insert and the update, each with its
// own positions.
void bindLine(sqlite3_stmt* s, const LineParams& p, const RawLine& l)
{
    bindInt(s, p.idOTMonto, l.idOTMonto);
    bindInt(s, p.refOT, l.refOT);
    bindText(s, p.codigo, l.codigo);
    bindText(s, p.descripcion, l.descripcion);
    bindReal(s, p.cantidad, l.cantidad);
    bindReal(s, p.precioPublico, l.precioPublico);
    bindReal(s, p.precioCosto, l.precioCosto);
    bindReal(s, p.precioTotal, l.precioTotal);
    bindInt(s, p.bVisible, l.bVisible);
    bindReal(s, p.precioCostoTotal, l.precioCostoTotal);
    bindInt(s, p.refArticulo, l.refArticulo);
}

// Used only for BEGIN and COMMIT around the raw save.
void rawExec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Returns 2 on a usage error, 1 when either targeted comparison misses its target, and 0
// otherwise. Thrown errors go up to runGuarded.
int run(int& argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: bench_persistence DATABASE.db [RUNS]\n");
        return 2;
    }
    // A RUNS argument that is not a number reads as 0 and is raised to 1. Without the argument, 9
    // runs are made.
    const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 9;
    // Must come before any use of DM_General, because the environment creates it and connects it
    // to the copied database.
    bench::Environment env(argc, argv, QString::fromLocal8Bit(argv[1]));
    SqlConnection& cnx = DM_General->cnxBase;

    // The raw side works on its own connection to the same file.
    sqlite3* raw = nullptr;
    // Without SQLITE_OPEN_CREATE the file must already exist. The raw side opens the same copy the
    // module uses, never the database given on the command line.
    if (sqlite3_open_v2(env.databaseCopy().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open the database copy");
    // Declared in the outer scope, so every RawStatement in the inner blocks is finalized before
    // the connection closes.
    struct Closer {
        sqlite3* db;
        ~Closer() { sqlite3_close_v2(db); }
    } closer{raw};

    std::printf("bench_persistence on %s, median of %d runs\n", argv[1], runs);
    // Only the two targeted comparisons feed this flag. The handler variant is reported for
    // information only.
    bool allMet = true;

    // (a) copy-in ---------------------------------------------------------------
    {
        // The work-order module's own amount-line table, first without its defaults handler.
        TDM_OrdenesTrabajo ordenes;
        MemTable& table = ordenes.tbOTMontos;
        // An empty handler, so this first timing measures the copy alone.
        table.setAfterInsert({});
        SqlQuery select(cnx, QString::fromLatin1(kSelectLines));
        select.setParam(QStringLiteral("limite"), kCopyRows);
        int loaded = 0;
        // The untimed setup calls Refrescar on the table before each run. The body closes the
        // query before opening it so that every run starts the query fresh. loaded keeps the count
        // from the last run.
        const bench::Side ours{[&] { DM_General->Refrescar(table); },
                               [&] {
                                   select.close();
                                   select.open();
                                   table.loadFrom(select);
                                   select.close();
                                   loaded = table.recordCount();
                               }};

        RawStatement rawSelect(raw, kSelectLines);
        std::vector<RawLine> rows;
        // Assigning a new vector also drops its capacity, so each run grows the vector from empty,
        // as the table does.
        const bench::Side bare{[&] { rows = std::vector<RawLine>(); },
                               [&] {
                                   sqlite3_reset(rawSelect);
                                   // :limite is the statement's only parameter, so it is bound at
                                   // position 1.
                                   sqlite3_bind_int(rawSelect, 1, kCopyRows);
                                   while (rawSelect.step() == SQLITE_ROW)
                                       rows.push_back(readLine(rawSelect));
                                   // Resetting after the last row ends the read on the raw
                                   // connection.
                                   sqlite3_reset(rawSelect);
                               }};
        const bench::Timing plain = bench::compare(runs, ours, bare);
        // Both sides must have read the same number of rows, checked on the last run of each.
        if (size_t(loaded) != rows.size())
            throw std::runtime_error("the two sides read a different number of rows");
        // The ratio of our time to the raw time is held against a target of 3.0.
        allMet &= bench::report(QStringLiteral("copy-in of %1 rows into a MemTable").arg(loaded), plain, 3.0);

        // The same with the module's after-insert handler, which runs for every copied row.
        table.setAfterInsert([&](MemTable& t) { ordenes.tbOTMontosAfterInsert(t); });
        // The raw side is unchanged, so only the cost of the handler for each row is added.
        const bench::Timing withDefaults = bench::compare(runs, ours, bare);
        // A target of 0 prints the ratio only, and the result is not counted in allMet.
        bench::report(QStringLiteral("  the same, with the line defaults handler"), withDefaults, 0);
    }

    // (b) GuardarTabla ------------------------------------------------------------
    {
        // A fresh module instance, so the table state from the copy-in does not carry over.
        TDM_OrdenesTrabajo ordenes;
        MemTable& table = ordenes.tbOTMontos;
        // All four queries are prepared once and reused on every run of the save.
        SqlQuery range(cnx, QString::fromLatin1(kSelectLineRange));
        SqlQuery sel(cnx, QString::fromLatin1(kSelOTMontos));
        SqlQuery ins(cnx, QString::fromLatin1(kInsOTMontos));
        SqlQuery upd(cnx, QString::fromLatin1(kUpdOTMontos));

        // 500 loaded lines changed as the amount-line editor changes them, then 500 new ones.
        auto prepareTable = [&] {
            DM_General->Refrescar(table);
            range.close();
            range.setParam(QStringLiteral("desde"), kFirstUpdated);
            range.setParam(QStringLiteral("hasta"), kFirstUpdated + kSaveUpdates - 1);
            range.open();
            table.loadFrom(range);
            range.close();
            // Exactly 500 lines must come back. A database with fewer lines, or with gaps among
            // keys 1001 to 1500, stops the benchmark.
            if (table.recordCount() != kSaveUpdates)
                throw std::runtime_error("the database has too few amount lines");
            // Each loaded line gets one more unit, and both totals are recomputed. For example,
            // cantidad 3 and precioPublico 10 become cantidad 4 and precioTotal 40.
            for (table.first(); !table.eof(); table.next()) {
                const double quantity = table.field(QStringLiteral("cantidad")).asFloat() + 1;
                table.setValue(QStringLiteral("cantidad"), quantity);
                table.setValue(QStringLiteral("precioTotal"),
                               quantity * table.field(QStringLiteral("precioPublico")).asFloat());
                table.setValue(QStringLiteral("precioCostoTotal"),
                               quantity * table.field(QStringLiteral("precioCosto")).asFloat());
            }
            // The appended lines have no idOTMonto, so the save inserts them. Their codes run from
            // FAC-00000 to FAC-00499.
            for (int i = 0; i < kSaveInserts; ++i) {
                table.append();
                table.setValue(QStringLiteral("refOT"), 1 + i);
                table.setValue(QStringLiteral("codigo"), QStringLiteral("FAC-%1").arg(i, 5, 10, QLatin1Char('0')));
                table.setValue(QStringLiteral("descripcion"), QStringLiteral("Filtro de aceite Fram p/ Ford Fiesta"));
                table.setValue(QStringLiteral("cantidad"), 2.0);
                table.setValue(QStringLiteral("precioPublico"), 8450.5);
                table.setValue(QStringLiteral("precioCosto"), 5200.0);
                table.setValue(QStringLiteral("precioTotal"), 16901.0);
                table.setValue(QStringLiteral("precioCostoTotal"), 10400.0);
                table.setValue(QStringLiteral("refArticulo"), 1 + i);
                table.post();
            }
        };
        const bench::Side ours{prepareTable,
                               [&] {
                                   DM_General->GuardarTabla(sel, ins, upd, table, QStringLiteral("idOTMonto"));
                               }};

        RawStatement rawRange(raw, kSelectLineRange);
        RawStatement rawSel(raw, kSelOTMontos);
        RawStatement rawIns(raw, kInsOTMontos);
        RawStatement rawUpd(raw, kUpdOTMontos);
        // Insert and update bind the same names, but each statement gets its own lookup.
        const LineParams insParams(rawIns), updParams(rawUpd);
        std::vector<RawLine> lines;
        // Mirrors prepareTable: the same key range, the same arithmetic and the same 500 new
        // lines, so both sides write the same data.
        auto prepareLines = [&] {
            lines.clear();
            sqlite3_reset(rawRange);
            // :desde and :hasta are the first and second parameters, in that order.
            sqlite3_bind_int64(rawRange, 1, kFirstUpdated);
            sqlite3_bind_int64(rawRange, 2, kFirstUpdated + kSaveUpdates - 1);
            while (rawRange.step() == SQLITE_ROW) {
                RawLine l = readLine(rawRange);
                // A NULL quantity is taken as 0, so it becomes 1, and a NULL price makes its total
                // 0.
                l.cantidad = l.cantidad.value_or(0) + 1;
                l.precioTotal = *l.cantidad * l.precioPublico.value_or(0);
                l.precioCostoTotal = *l.cantidad * l.precioCosto.value_or(0);
                lines.push_back(std::move(l));
            }
            sqlite3_reset(rawRange);
            for (int i = 0; i < kSaveInserts; ++i) {
                RawLine l;
                l.refOT = 1 + i;
                char code[16];
                // Gives the same zero-padded codes as the QString form in prepareTable. Sixteen
                // bytes holds "FAC-", five digits and the terminator.
                std::snprintf(code, sizeof code, "FAC-%05d", i);
                l.codigo = code;
                l.descripcion = "Filtro de aceite Fram p/ Ford Fiesta";
                l.cantidad = 2.0;
                l.precioPublico = 8450.5;
                l.precioCosto = 5200.0;
                l.precioTotal = 16901.0;
                l.precioCostoTotal = 10400.0;
                l.refArticulo = 1 + i;
                // New raw lines set bVisible to 1 explicitly. prepareTable sets no bVisible on its
                // new lines.
                l.bVisible = 1;
                lines.push_back(std::move(l));
            }
        };
        // All the writes share one transaction, as the save commits once at the end.
        const bench::Side bare{prepareLines, [&] {
                                   rawExec(raw, "BEGIN");
                                   for (const RawLine& l : lines) {
                                       sqlite3_reset(rawSel);
                                       // New lines have no key and look up key 0. They go to the
                                       // insert unless a line with key 0 exists.
                                       sqlite3_bind_int64(rawSel, 1, l.idOTMonto.value_or(0));
                                       const bool found = rawSel.step() == SQLITE_ROW;
                                       // Reset at once, so the lookup holds no read cursor during
                                       // the write that follows.
                                       sqlite3_reset(rawSel);
                                       RawStatement& statement = found ? rawUpd : rawIns;
                                       sqlite3_reset(statement);
                                       // The positions must belong to the chosen statement,
                                       // because the insert and the update number their parameters
                                       // differently.
                                       bindLine(statement, found ? updParams : insParams, l);
                                       statement.step();
                                       sqlite3_reset(statement);
                                   }
                                   rawExec(raw, "COMMIT");
                               }};
        // A save is short and its commit waits for the disk: more runs steady the median.
        const bench::Timing save = bench::compare(runs * 5, ours, bare);
        // A target ratio of 1.5, taken over five times the requested runs.
        allMet &= bench::report(QStringLiteral("GuardarTabla of %1 records (%2 new, %3 updated)")
                                    .arg(kSaveInserts + kSaveUpdates)
                                    .arg(kSaveInserts)
                                    .arg(kSaveUpdates),
                                save, 1.5);
    }
    return allMet ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // An error thrown by run is printed under this name and gives exit status 2.
    return bench::runGuarded("bench_persistence", run, argc, argv);
}
