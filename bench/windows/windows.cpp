// bench_windows: times, on a large database (see bench_generate), the article
// list as the user meets it, each step beside the raw statement that reads the
// same rows through the sqlite3 C API:
//  - opening the list: its creation, which lists every live article, its first
//    show and paint;
//  - each filter applied with "Aplicar filtro" in the open list, grid repainted:
//    by code, by description, and "Sin Filtrar".
//
//   bench_windows DATABASE.db [RUNS]
#include "benchsupport.h"
#include "dbgrid.h"
#include "dmarticulos.h"
#include "frm_listadoarticulos.h"
#include "rawsql.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bench::Row;
using bench::Statement;

template <class T>
T* child(QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        throw std::runtime_error(std::string("the article list has no ") + name);
    return found;
}

int shownRows(QWidget& list)
{
    return child<DBGrid>(list, "RxDBGrid1")->visibleRowCount();
}

int run(int& argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: bench_windows DATABASE.db [RUNS]\n");
        return 2;
    }
    const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 9;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Environment env(argc, argv, QString::fromLocal8Bit(argv[1]));
    const bench::RawDatabase db(env.databaseCopy());

    std::printf("bench_windows on %s (%lld articles), median of %d runs\n", argv[1],
                bench::scalar(db, "SELECT count(*) FROM Articulos"), runs);
    bool allMet = true;
    constexpr double kTarget = 2.0;

    // The statements the list runs, taken from its data module.
    const TDM_Articulos statements;
    Statement todos(db, statements.qTodosLosArticulos.sql());
    std::vector<Row> rows;

    // Opening ---------------------------------------------------------------------------
    std::unique_ptr<TfrmListadoArticulos> list;
    {
        // A closed list is freed before the next one opens; freeing is not timed on either side.
        const bench::Side ours{[&] { list.reset(); }, [&] {
                                   list = std::make_unique<TfrmListadoArticulos>();
                                   list->show();
                                   QApplication::processEvents();
                               }};
        const bench::Side bare{[&] { rows.clear(); }, [&] { todos.readAll(rows); }};
        const bench::Timing t = bench::compare(runs, ours, bare);
        if (shownRows(*list) != int(rows.size()))
            throw std::runtime_error("the list and the raw statement read different rows");
        allMet &= bench::report(QStringLiteral("opening the list (%1 articles)").arg(rows.size()), t, kTarget);
    }

    // Filters in the open list ---------------------------------------------------------------
    struct Filter {
        const char* option;
        QString text;
        const SqlQuery& query;
        const char* param; // null: no parameter
    };
    const Filter filters[] = {
        {"rbcodigo", QStringLiteral("BAT"), statements.qFiltrarCodigo, ":codigo"},
        {"rbDescripcion", QStringLiteral("aceite"), statements.qFiltrarDescripcion, ":descripcion"},
        {"rbSinFiltro", QString(), statements.qTodosLosArticulos, nullptr},
    };
    auto* apply = child<QAbstractButton>(*list, "BitBtn1");
    for (const Filter& f : filters) {
        child<QAbstractButton>(*list, f.option)->click();
        child<QLineEdit>(*list, "edFiltro")->setText(f.text);
        Statement raw(db, f.query.sql());
        const int key = f.param ? raw.param(f.param) : 0;
        const std::string text = f.text.toStdString();
        const bench::Side ours{{}, [&] {
                                   apply->click();
                                   QApplication::processEvents();
                               }};
        const bench::Side bare{{}, [&] {
                                   rows.clear(); // as the list's refill empties its table
                                   if (key)
                                       bench::bindText(raw, key, text);
                                   raw.readAll(rows);
                               }};
        const bench::Timing t = bench::compare(runs, ours, bare);
        if (shownRows(*list) != int(rows.size()))
            throw std::runtime_error("the filtered list and the raw statement read different rows");
        const QString what = f.param ? QStringLiteral("filter %1 \"%2\" (%3 found)").arg(QLatin1String(f.option), f.text)
                                     : QStringLiteral("filter %1 (%2 found)").arg(QLatin1String(f.option));
        allMet &= bench::report(what.arg(rows.size()), t, kTarget);
    }
    list.reset();
    return allMet ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runGuarded("bench_windows", run, argc, argv);
}
