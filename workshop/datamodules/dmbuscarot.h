#pragma once

#include "memtable.h"
#include "sqlquery.h"

#include <QDate>
#include <QObject>
#include <QStringList>

// The work-order search: live orders by number, customer, vehicle, intake or
// exit date range, or without exit date, with the names of their vehicle's make
// and model, the plate and the customer (deleted ones included). Only numbers
// and dates made by the program are placed into the statement.
class TDM_BuscarOT : public QObject {
    Q_OBJECT
public:
    // Needs the global data module connected (raises Error otherwise).
    explicit TDM_BuscarOT(QObject* parent = nullptr);
    ~TDM_BuscarOT() override;

    // Starts the statement from its base lines.
    void ArmarConsulta();
    // Runs the statement into tbOT (emptied first).
    void Ejecutar();

    void BuscarPorNumero(int nroOrden);
    void BuscarPorCliente(int idCliente);
    void BuscarPorVehiculo(int idVehiculo);
    // Both ends included; a start after the end finds nothing.
    void BuscarPorIngreso(const QDate& desde, const QDate& hasta);
    void BuscarPorEgreso(const QDate& desde, const QDate& hasta);
    void BuscarSinEgreso();

    MemTable tbOT;
    SqlQuery qBuscar;

private:
    void buscarCon(const QString& condicion);

    QStringList m_lineas; // the statement being built, one entry a line
};
