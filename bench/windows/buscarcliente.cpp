// The customer search: opening it (made and shown, which lists every customer
// that has a name) and a search by each criterion, from Enter in the search box
// to the grid filled, each beside the statement of its data module run raw.
#include "dmclientes.h"
#include "frm_buscarCliente.h"
#include "radiogroup.h"
#include "windowbench.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <memory>
#include <vector>

namespace windowbench {

bool buscarCliente(const bench::RawDatabase& db, int runs)
{
    const TDM_Clientes statements; // the texts the search's own module runs
    std::printf("customer search (%lld customers)\n", bench::scalar(db, "SELECT count(*) FROM Clientes"));
    bool allMet = true;
    std::vector<bench::Row> rows;

    // Opening: the search by name with an empty text ------------------------------------------
    {
        bench::Statement all(db, statements.qBuscarNombre.sql());
        const int key = all.param(":parametro");
        std::unique_ptr<TfrmBuscarCliente> search;
        const bench::Side bare{[&] { rows.clear(); }, [&] {
                                   bench::bindText(all, key, std::string());
                                   all.readAll(rows);
                               }};
        allMet &= compareToGrid(QStringLiteral("open the customer search"), runs, [&] { search.reset(); },
                                [&] {
                                    search = std::make_unique<TfrmBuscarCliente>();
                                    search->show();
                                },
                                bare);
        if (rowsShown(*search) != int(rows.size()))
            throw std::runtime_error("the search and the raw statement read different rows");
        std::printf("    %zu customers; plan: %s\n", rows.size(), bench::plan(db, statements.qBuscarNombre.sql()).c_str());
    }

    // A search by each criterion ------------------------------------------------------------
    struct Criterion {
        int item; // of "rgCriterio"
        QString text;
        const char* what;
        const SqlQuery& statement;
    };
    const Criterion criteria[] = {
        {0, QStringLiteral("gonz"), "by name", statements.qBuscarNombre},
        {1, QStringLiteral("20-3"), "by tax number", statements.qBuscarCUIT},
        {2, QStringLiteral("2345"), "by document", statements.qBuscarDocumento},
    };
    TfrmBuscarCliente search;
    search.show();
    settle();
    for (const Criterion& c : criteria) {
        child<RadioGroup>(search, "rgCriterio")->button(c.item)->click();
        allMet &= searchKeystroke(db, runs, search, child<QLineEdit>(search, "edBuscar"), QLatin1String(c.what), c.text,
                                  c.statement.sql(), ":parametro", "customers");
    }
    return allMet;
}

} // namespace windowbench
