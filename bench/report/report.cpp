// bench_report, on a large database (see bench_generate):
//  (a) memory: the "Todos los artículos" listing of 100,000 articles sent once to
//      a PDF file; the peak resident memory of the process, and how much it grew
//      per listed row over what the process held before (target 1 KB);
//  (b) time: the same listing of 20,000 articles, whole (query, copy into the
//      listing table, template, preparation, export) beside the raw sqlite3 C
//      API reading the same rows, then its two engine steps alone: preparing the
//      pages and writing the PDF. Prints pages per second.
// The copy of the database is topped up with live articles to 100,000; for the
// timing all but the first 20,000 are hidden again.
//
//   bench_report DATABASE.db [RUNS]
#include "benchsupport.h"
#include "dmGeneral.h"
#include "dmrptarticulos.h"
#include "errors.h"
#include "prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace {

constexpr int kArticles = 20000;
constexpr int kMemoryArticles = 100000;
constexpr double kTargetPagesPerSecond = 200;
constexpr double kTargetBytesPerRow = 1024;

const char* const kTodos = "select * from Articulos where (bVisible = 1) Order By codigo, Descripcion";

// Answers the PDF file dialog with a fixed path; nothing else is asked.
class FilePrompts : public QtPrompts {
public:
    explicit FilePrompts(QString path) : m_path(std::move(path)) {}
    QString saveFile(QWidget*, const FileRequest&) override { return m_path; }

private:
    QString m_path;
};

void topUp(SqlConnection& connection, int articles)
{
    SqlQuery count(connection, QStringLiteral("select count(*) from Articulos where bVisible = 1"));
    count.open();
    const int have = count.value(0).toInt();
    count.close();
    if (have >= articles)
        return;
    Transaction transaction(connection);
    SqlQuery insert(connection, QStringLiteral(
        "insert into Articulos (codigo, descripcion, stockActual, stockMinimo, costo, fechaCosto, bvisible, preciopublico) "
        "values (:codigo, :descripcion, :stock, :minimo, :costo, '2024-01-15', 1, :precio)"));
    for (int i = have; i < articles; ++i) {
        insert.setParam(QStringLiteral("codigo"), QStringLiteral("BR-%1").arg(i, 6, 10, QLatin1Char('0')));
        insert.setParam(QStringLiteral("descripcion"), QStringLiteral("Repuesto de banco número %1 para motores nafteros").arg(i));
        insert.setParam(QStringLiteral("stock"), double(i % 40));
        insert.setParam(QStringLiteral("minimo"), double(i % 7));
        insert.setParam(QStringLiteral("costo"), 100.0 + i % 997);
        insert.setParam(QStringLiteral("precio"), 180.0 + i % 1499);
        insert.exec();
    }
    transaction.commit();
}

// Hides every live article after the first `articles` of the listing's order.
void keepOnly(SqlConnection& connection, int articles)
{
    SqlQuery hide(connection, QStringLiteral(
        "update Articulos set bVisible = 0 where idArticulo in (select idArticulo from Articulos where bVisible = 1 "
        "order by codigo, Descripcion limit -1 offset :kept)"));
    hide.setParam(QStringLiteral("kept"), articles);
    hide.exec();
}

// The raw side: the same statement stepped with the C API, every column read.
long long rawQuery(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open the database copy");
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kTodos, -1, &stmt, nullptr);
    long long bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: bytes += sqlite3_column_int64(stmt, c) & 1; break;
            case SQLITE_FLOAT: bytes += sqlite3_column_double(stmt, c) > 0; break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: bytes += sqlite3_column_bytes(stmt, c); break;
            default: break;
            }
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return bytes;
}

int run(int& argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: bench_report DATABASE.db [RUNS]\n");
        return 2;
    }
    const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 5;
    bench::Environment env(argc, argv, QString::fromLocal8Bit(argv[1]));
    const QDir templates(QStringLiteral(TALLER_REPORTS_DIR));
    for (const QString& name : templates.entryList({QStringLiteral("*.lrf")}))
        QFile::copy(templates.filePath(name), name);
    const QString pdf = QDir::current().filePath(QStringLiteral("listado.pdf"));
    Prompts::install(std::make_unique<FilePrompts>(pdf));

    // Memory first, while nothing else has been through the process's heap.
    topUp(DM_General->cnxBase, kMemoryArticles);
    double memoryRows = 0;
    int memoryPages = 0;
    const long before = bench::statusKb("VmRSS");
    const auto started = std::chrono::steady_clock::now();
    {
        TDM_RptArticulos dm;
        dm.ListarTodos(TDM_RptArticulos::Salida::ArchivoPDF);
        memoryRows = dm.tbListArticulos.recordCount();
        memoryPages = dm.elReporte.pageCount();
    }
    const double memorySeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const long peak = bench::statusKb("VmHWM");
    const double bytesPerRow = memoryRows > 0 ? (peak - before) * 1024.0 / memoryRows : 0;
    keepOnly(DM_General->cnxBase, kArticles);

    int pages = 0;
    int rows = 0;
    bench::Side listing;
    listing.setup = [&] { QFile::remove(pdf); };
    listing.body = [&] {
        TDM_RptArticulos dm;
        dm.ListarTodos(TDM_RptArticulos::Salida::ArchivoPDF);
        pages = dm.elReporte.pageCount();
        rows = dm.tbListArticulos.recordCount();
    };
    bench::Side raw;
    raw.body = [&] {
        if (rawQuery(env.databaseCopy()) < 0)
            std::puts("");
    };
    const bench::Timing whole = bench::compare(runs, listing, raw);

    // The engine's two steps, on the listing already loaded.
    TDM_RptArticulos dm;
    dm.ListarTodos(TDM_RptArticulos::Salida::SinEmitir); // loads without emitting
    bench::Side prepare;
    prepare.body = [&] { dm.elReporte.prepareReport(); };
    bench::Side exportPdf;
    exportPdf.setup = [&] {
        if (dm.elReporte.pageCount() == 0)
            dm.elReporte.prepareReport();
    };
    exportPdf.body = [&] { dm.elReporte.exportToPdf(pdf); };
    const bench::Timing steps = bench::compare(runs, prepare, exportPdf);

    const double pagesPerSecond = whole.ours > 0 ? pages * 1000.0 / whole.ours : 0;
    std::printf("memory, %.0f rows listed, %d pages (%.0f pages/s): peak resident %.1f MB, %.1f MB before the listing\n",
                memoryRows, memoryPages, memoryPages / std::max(memorySeconds, 1e-9), peak / 1024.0, before / 1024.0);
    std::printf("  growth per listed row: %.0f bytes (target %.0f): %s\n", bytesPerRow, kTargetBytesPerRow,
                bytesPerRow <= kTargetBytesPerRow ? "met" : "NOT met");
    std::printf("time, rows listed: %d, pages: %d, PDF size: %.1f MB\n", rows, pages, QFileInfo(pdf).size() / 1048576.0);
    bench::report(QStringLiteral("listing to PDF vs raw query"), whole, 0);
    std::printf("  prepare: %.1f ms (%.0f pages/s)   PDF export: %.1f ms (%.0f pages/s)\n", steps.ours,
                pages * 1000.0 / std::max(steps.ours, 1e-9), steps.raw, pages * 1000.0 / std::max(steps.raw, 1e-9));
    std::printf("whole listing: %.0f pages per second (target %.0f): %s\n", pagesPerSecond, kTargetPagesPerSecond,
                pagesPerSecond >= kTargetPagesPerSecond ? "met" : "NOT met");
    return pagesPerSecond >= kTargetPagesPerSecond && bytesPerRow <= kTargetBytesPerRow ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runGuarded("bench_report", run, argc, argv);
}
