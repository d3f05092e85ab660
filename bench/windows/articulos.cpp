// The article list: opening it (its creation lists every live article, then its
// first show and paint) and each filter applied with "Aplicar filtro" in the open
// list, grid repainted: by code, by description and "Sin Filtrar".
#include "dbgrid.h"
#include "dmarticulos.h"
#include "frm_listadoarticulos.h"
#include "windowbench.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <memory>
#include <vector>

namespace windowbench {

namespace {

int shownRows(QWidget& list)
{
    return child<DBGrid>(list, "RxDBGrid1")->visibleRowCount();
}

} // namespace

bool articulos(const bench::RawDatabase& db, int runs)
{
    using bench::Row;
    using bench::Statement;
    std::printf("article list (%lld articles)\n", bench::scalar(db, "SELECT count(*) FROM Articulos"));
    bool allMet = true;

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
    return allMet;
}

} // namespace windowbench
