// The make/model list: opening it (the window made and shown, which fills it with
// every pair) and one filter keystroke (Enter in the criterion) by make, by model
// and by displacement. Each is timed twice: up to the grid (rows read, in the
// memory table and in the grid's model, which is what the target is about) and
// painted (the first paint after it, whose cost is Qt's text layout of the visible
// cells, whatever the number of rows). Under each operation it prints the
// engine's query plan.
#include "dmmarcasmodelos.h"
#include "frm_listadoMarcasModelos.h"
#include "radiogroup.h"
#include "windowbench.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace windowbench {

namespace {

struct Filter {
    int criterion; // item of "rgFiltro"
    QString text;
    const char* what;
    const SqlQuery& statement;
    bool asText; // else bound as a whole number
};

} // namespace

bool marcasModelos(const bench::RawDatabase& db, int runs)
{
    const TDM_MarcasModelos statements; // the texts the list's own module runs
    std::printf("make/model list\n");
    bool allMet = true;

    // Opening the list ------------------------------------------------------------------
    {
        bench::Statement all(db, statements.qTodasMarcasModelos.sql());
        std::vector<bench::Row> rows;
        std::unique_ptr<TfrmListadoMarcasModelos> list;
        const bench::Side bare{{}, [&] {
                                   rows.clear();
                                   all.readAll(rows);
                               }};
        allMet &= compareToGrid(QStringLiteral("open the make/model list"), runs, [&] { list.reset(); },
                              [&] {
                                  list = std::make_unique<TfrmListadoMarcasModelos>();
                                  list->show();
                              },
                              bare);
        if (rowsShown(*list) != int(rows.size()))
            throw std::runtime_error("the list and the raw statement read different rows");
        std::printf("    %zu pairs; plan: %s\n", rows.size(), bench::plan(db, statements.qTodasMarcasModelos.sql()).c_str());
    }

    // One filter keystroke ----------------------------------------------------------------
    TfrmListadoMarcasModelos list;
    list.show();
    settle();
    auto* criterio = list.findChild<QLineEdit*>(QStringLiteral("edCriterio"));
    auto* filtro = list.findChild<RadioGroup*>(QStringLiteral("rgFiltro"));
    const Filter filters[] = {
        {0, QStringLiteral("a"), "by make", statements.qFiltroMarca, true},
        {1, QStringLiteral("sport"), "by model", statements.qFiltroModelo, true},
        {2, QStringLiteral("1600"), "by displacement", statements.qFiltroCilindrada, false},
    };
    bench::Statement all(db, statements.qTodasMarcasModelos.sql());
    for (const Filter& f : filters) {
        bench::Statement raw(db, f.statement.sql());
        const int key = raw.param(":filtro");
        const std::string text = f.text.toStdString();
        std::vector<bench::Row> rows;
        // As the window, the raw side drops every pair it held before the key.
        const bench::Side bare{[&] {
                                   rows.clear();
                                   all.readAll(rows);
                               },
                               [&] {
                                   rows.clear();
                                   if (f.asText)
                                       bench::bindText(raw, key, text);
                                   else
                                       sqlite3_bind_int(raw, key, f.text.toInt());
                                   raw.readAll(rows);
                               }};
        allMet &= compareToGrid(QStringLiteral("filter keystroke %1 \"%2\"").arg(QLatin1String(f.what), f.text), runs,
                              [&] {
                                  // Every pair is shown before the key is pressed.
                                  filtro->button(3)->click();
                                  list.Filtrar();
                                  filtro->button(f.criterion)->click();
                                  criterio->setText(f.text);
                                  settle();
                              },
                              [&] { pressEnter(criterio); },
                              bare);
        if (rowsShown(list) != int(rows.size()))
            throw std::runtime_error("the filter and the raw statement read different rows");
        std::printf("    %zu pairs; plan: %s\n", rows.size(), bench::plan(db, f.statement.sql()).c_str());
    }
    return allMet;
}

} // namespace windowbench
