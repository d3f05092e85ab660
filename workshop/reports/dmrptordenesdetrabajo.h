#pragma once

#include "dmclientes.h"
#include "dmmarcasmodelos.h"
#include "dmordenesTrabajo.h"
#include "dmvehiculos.h"
#include "memtable.h"
#include "reportmodule.h"

// One work order printed on one of its five sheets: the order, its customer,
// vehicle, make and model flattened into a one-row print record, the visible
// amount lines for the sheets that list them, and the print logo.
class TDM_rptOrdenesDeTrabajo : public ReportModule {
    Q_OBJECT
public:
    // Needs the global data module connected (raises Error otherwise).
    explicit TDM_rptOrdenesDeTrabajo(QObject* parent = nullptr);
    ~TDM_rptOrdenesDeTrabajo() override;

    // Each prints the stored order with that key on its sheet to the output
    // (ReportModule::Salida). Raise Error for a missing or damaged template, a
    // logo that is not a picture, or a database failure.
    void ImprimirIngreso(int idOT, Salida salida);
    void ImprimirUsoInterno(int idOT, Salida salida);
    void ImprimirSoloMontos(int idOT, Salida salida);
    void ImprimirEgresoSinMontos(int idOT, Salida salida);
    void ImprimirEgreso(int idOT, Salida salida);

    // The print record of the order, read afresh from the database.
    void LlenarDatosOT(int idOT);
    // The order's visible amount lines.
    void CargarMontos(int idOT);

    MemTable tbOT;
    MemTable tbOTMontos;

private:
    void Imprimir(const QString& plantilla, int idOT, bool conMontos, Salida salida);

    TDM_OrdenesTrabajo DMOT;
    TDM_Vehiculos DMV;
    TDM_MarcasModelos DMMM;
    TDM_Clientes DMC;
};
