// The vehicle search: a search by each criterion, from Enter in "Dato a buscar"
// to the grid filled, beside the statement that the search builds, run raw.
#include "dmbuscarvehiculos.h"
#include "frm_buscarvehiculo.h"
#include "radiogroup.h"
#include "windowbench.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <vector>

namespace windowbench {

bool buscarVehiculo(const bench::RawDatabase& db, int runs)
{
    std::printf("vehicle search (%lld vehicles)\n", bench::scalar(db, "SELECT count(*) FROM Vehiculos"));
    bool allMet = true;
    std::vector<bench::Row> rows;

    struct Criterion {
        int item; // of "rgCriterio"
        QString text;
        const char* what;
        void (TDM_BuscarVehiculos::*search)(const QString&);
    };
    const Criterion criteria[] = {
        {0, QStringLiteral("ford"), "by make", &TDM_BuscarVehiculos::BuscarPorMarca},
        {1, QStringLiteral("sport"), "by model", &TDM_BuscarVehiculos::BuscarPorModelo},
        {2, QStringLiteral("AB"), "by plate", &TDM_BuscarVehiculos::BuscarPorPatente},
        {2, QString(), "by plate, empty text", &TDM_BuscarVehiculos::BuscarPorPatente},
        {3, QStringLiteral("gonz"), "by owner", &TDM_BuscarVehiculos::BuscarPorPropietario},
    };
    TfrmBuscarVehiculo search;
    search.show();
    settle();
    auto* dato = child<QLineEdit>(search, "edDato");
    for (const Criterion& c : criteria) {
        // The statement the module builds for this criterion.
        TDM_BuscarVehiculos builder;
        (builder.*c.search)(QStringLiteral("-"));
        const QString sql = builder.qBuscar.sql();

        child<RadioGroup>(search, "rgCriterio")->button(c.item)->click();
        dato->setText(c.text);
        bench::Statement raw(db, sql);
        const int key = raw.param(":texto");
        const std::string text = c.text.toStdString();
        // Both sides drop the rows of the search before, which is the same search.
        const bench::Side bare{{}, [&] {
                                   rows.clear();
                                   bench::bindText(raw, key, text);
                                   raw.readAll(rows);
                               }};
        allMet &= compareToGrid(QStringLiteral("search %1 \"%2\"").arg(QLatin1String(c.what), c.text), runs, {},
                                [&] { pressEnter(dato); }, bare);
        if (rowsShown(search) != int(rows.size()))
            throw std::runtime_error("the search and the raw statement read different rows");
        std::printf("    %zu vehicles; plan: %s\n", rows.size(), bench::plan(db, sql).c_str());
    }
    return allMet;
}

} // namespace windowbench
