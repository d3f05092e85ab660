#pragma once

#include "keyedtable.h"
#include "memtable.h"
#include "sqlquery.h"

#include <QObject>

// Vehicle makes and models: one make or model being edited, the list of live
// makes for a make lookup, and the joined make/model list (browse, filter,
// and the make and model of one vehicle).
class TDM_MarcasModelos : public QObject {
    Q_OBJECT
public:
    // Needs the global data module connected (raises Error otherwise).
    explicit TDM_MarcasModelos(QObject* parent = nullptr);
    ~TDM_MarcasModelos() override;

    void DataModuleCreate(); // loads nothing
    void tbMarcasAfterInsert(MemTable& table);
    void tbModelosAfterInsert(MemTable& table);

    // Makes. A key that no make has leaves one new record with the defaults.
    void NuevaMarca();
    void CargarMarca(int id);
    void GuardarMarca(); // raises Error("Error Grabar Datos - ...") after rolling back
    void BorrarMarca(int id); // soft delete; its models stay live
    void ListarMarcas();      // live makes by name

    // Models, likewise.
    void NuevoModelo();
    void CargarModelo(int id);
    void GuardarModelo();
    void BorrarModelo(int id);

    // The joined list holds only live models of live makes, by make, model and
    // displacement. Text filters are bound as they come; "%" and "_" in them
    // act as LIKE wildcards.
    void ListarMarcasModelos();
    void FiltrarPorMarca(const QString& texto);
    void FiltrarPorModelo(const QString& texto);
    void FiltrarPorCilindrada(int valor);
    // One row when the model and its make exist and are live; no row otherwise.
    void CargarMarcaModelo(int idModelo);

    MemTable tbMarcas;
    MemTable tbModelos;
    MemTable tbMarcasModelos;

    KeyedTable marcas;
    KeyedTable modelos;
    SqlQuery qTodasLasMarcas;
    SqlQuery qTodasMarcasModelos;
    SqlQuery qFiltroMarca;
    SqlQuery qFiltroModelo;
    SqlQuery qFiltroCilindrada;
    SqlQuery qMarcasPorModelo;

private:
    void declareFields();
};
