// The vehicle search: a search by each criterion, from Enter in "Dato a buscar"
// to the grid filled, beside the statement that the search builds, run raw.
#include "dmbuscarvehiculos.h"
#include "frm_buscarvehiculo.h"
#include "radiogroup.h"
#include "windowbench.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace windowbench {

bool buscarVehiculo(const bench::RawDatabase& db, int runs)
{
    std::printf("vehicle search (%lld vehicles)\n", bench::scalar(db, "SELECT count(*) FROM Vehiculos"));
    bool allMet = true;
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
    for (const Criterion& c : criteria) {
        // The statement the module builds for this criterion.
        TDM_BuscarVehiculos builder;
        (builder.*c.search)(QStringLiteral("-"));
        child<RadioGroup>(search, "rgCriterio")->button(c.item)->click();
        allMet &= searchKeystroke(db, runs, search, child<QLineEdit>(search, "edDato"), QLatin1String(c.what), c.text,
                                  builder.qBuscar.sql(), ":texto", "vehicles");
    }
    return allMet;
}

} // namespace windowbench
