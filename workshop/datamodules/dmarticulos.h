#pragma once

#include "keyedtable.h"
#include "memtable.h"
#include "sqlquery.h"

#include <QObject>

// The article catalogue: one article being edited, or the list of live
// articles (whole or filtered) for the article list and picker.
class TDM_Articulos : public QObject {
    Q_OBJECT
public:
    // Needs the global data module connected (raises Error otherwise).
    explicit TDM_Articulos(QObject* parent = nullptr);
    ~TDM_Articulos() override;

    // Stock as it is shown and printed: up to three decimals, none when whole.
    static inline const QString formatoStock = QStringLiteral("#############.###");

    void DataModuleCreate(); // the memory table starts open and empty
    void tbArticulosAfterInsert(MemTable& table);

    void NuevoArticulo();
    // A key that no article has leaves one new record with the defaults.
    void CargarArticulo(int id);
    // Raises Error("Error Grabar Datos - ...") after rolling back.
    void GuardarArticulo();
    void BorrarArticulo(int id); // soft delete
    void ListarArticulos();      // live articles by description
    void SinFiltro();
    // The text is bound as it comes; "%" and "_" in it act as LIKE wildcards.
    void FiltrarPorCodigo(const QString& texto);
    void FiltrarPorDescripcion(const QString& texto);
    // Loads the article and adds cantidad to its stock in memory; the caller
    // saves. Raises Error when no article has that key, leaving the table
    // empty, so that no blank article can be saved in its place.
    void SumarStock(int id, double cantidad);

    MemTable tbArticulos;

    KeyedTable articulos;
    SqlQuery qTodosLosArticulos;
    SqlQuery qFiltrarCodigo;
    SqlQuery qFiltrarDescripcion;

private:
    void declareFields();
};
