// The work-order search: opening it (made and shown, which lists every live
// order without exit date), the same search again in the open window ("Buscar"
// of its page) and a search by a range of intake dates, grid repainted, each
// beside the raw statement the data module builds.
#include "dateedit.h"
#include "dbgrid.h"
#include "dmbuscarot.h"
#include "frm_ordentrabajobuscar.h"
#include "radiogroup.h"
#include "windowbench.h"

#include <QAbstractButton>
#include <memory>
#include <vector>

namespace windowbench {

namespace {

int shownRows(QWidget& search)
{
    return child<DBGrid>(search, "RxDBGrid1")->visibleRowCount();
}

} // namespace

bool ordenes(const bench::RawDatabase& db, int runs)
{
    using bench::Row;
    using bench::Statement;
    std::printf("work-order search (%lld orders)\n", bench::scalar(db, "SELECT count(*) FROM OrdenesDeTrabajo"));
    bool allMet = true;

    // The statements as the search's data module builds them.
    TDM_BuscarOT statements;
    statements.BuscarSinEgreso();
    Statement abiertas(db, statements.qBuscar.sql());
    const QDate desde(2023, 1, 1), hasta(2023, 3, 31);
    statements.BuscarPorIngreso(desde, hasta);
    Statement porFechas(db, statements.qBuscar.sql());
    std::vector<Row> rows;

    std::unique_ptr<TfrmOrdenTrabajoBuscar> search;
    {
        const bench::Side ours{[&] { search.reset(); }, [&] {
                                   search = std::make_unique<TfrmOrdenTrabajoBuscar>();
                                   search->show();
                                   settle();
                               }};
        const bench::Side bare{[&] { rows.clear(); }, [&] { abiertas.readAll(rows); }};
        const bench::Timing t = bench::compare(runs, ours, bare);
        if (shownRows(*search) != int(rows.size()))
            throw std::runtime_error("the search and the raw statement read different orders");
        // Through an index the statement takes a few milliseconds, less than making
        // and laying out the window: the opening's ratio is printed, the search's is the target.
        bench::report(QStringLiteral("opening the search: orders without exit date (%1 found)").arg(rows.size()), t, 0);
        auto* buscar = child<QAbstractButton>(*search, "btnBuscarBlanco");
        const bench::Side again{{}, [&] { buscar->click(); }};
        const bench::Side bareAgain{{}, [&] {
                                        rows.clear(); // as the search empties its table first
                                        abiertas.readAll(rows);
                                    }};
        allMet &= bench::report(QStringLiteral("  the same search again (\"Buscar\"), up to the grid"),
                                bench::compare(runs, again, bareAgain), kTarget);
        bench::report(QStringLiteral("  painted"), bench::compare(runs, {{}, [&] {
                                                                       buscar->click();
                                                                       settle();
                                                                   }},
                                                                   bareAgain),
                      0);
        if (shownRows(*search) != int(rows.size()))
            throw std::runtime_error("the search again and the raw statement read different orders");
    }
    {
        child<RadioGroup>(*search, "rgCriterio")->button(3)->click();
        child<DateEdit>(*search, "edFechaIni")->setDate(desde);
        child<DateEdit>(*search, "edFechaFin")->setDate(hasta);
        auto* buscar = child<QAbstractButton>(*search, "btnBuscarFechas");
        const bench::Side ours{{}, [&] {
                                   buscar->click();
                                   settle();
                               }};
        const bench::Side bare{{}, [&] {
                                   rows.clear(); // as the search empties its table first
                                   porFechas.readAll(rows);
                               }};
        const bench::Timing t = bench::compare(runs, ours, bare);
        if (shownRows(*search) != int(rows.size()))
            throw std::runtime_error("the date search and the raw statement read different orders");
        allMet &= bench::report(QStringLiteral("intake dates %1 - %2 (%3 found)")
                                    .arg(desde.toString(QStringLiteral("dd/MM/yyyy")),
                                         hasta.toString(QStringLiteral("dd/MM/yyyy")))
                                    .arg(rows.size()),
                                t, kTarget);
    }
    search.reset();
    return allMet;
}

} // namespace windowbench
