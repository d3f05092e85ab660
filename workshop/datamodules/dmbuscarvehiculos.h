#pragma once

#include "memtable.h"
#include "sqlquery.h"

#include <QObject>
#include <QStringList>

// The vehicle search: live vehicles by make, model, plate or owner name, or by
// key, with the names of their make, model and owner (deleted ones included).
class TDM_BuscarVehiculos : public QObject {
    Q_OBJECT
public:
    // Needs the global data module connected (raises Error otherwise).
    explicit TDM_BuscarVehiculos(QObject* parent = nullptr);
    ~TDM_BuscarVehiculos() override;

    // Starts the statement from its base lines.
    void ArmarConsulta();
    // Runs the statement into tbBuscarVehiculo (emptied first), left on its first row.
    void Ejecutar();

    // The text is bound as a parameter; "%" and "_" in it act as LIKE wildcards.
    void BuscarPorMarca(const QString& texto);
    void BuscarPorModelo(const QString& texto);
    void BuscarPorPatente(const QString& texto);
    void BuscarPorPropietario(const QString& texto);
    // The live vehicle with that key; none for a deleted or missing one.
    void BuscarPorId(int id);

    MemTable tbBuscarVehiculo;
    SqlQuery qBuscar;

private:
    void buscarTexto(const char* columna, const QString& texto);

    QStringList m_lineas; // the statement being built, one entry a line
    QString m_texto;      // the text bound to the statement's parameter; null when it has none
};
