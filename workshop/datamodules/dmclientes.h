#pragma once

#include "keyedtable.h"
#include "memtable.h"
#include "sqlquery.h"

#include <QObject>

// Customers: one customer being edited together with its vehicles and
// contacts for display, the three customer searches, and the fiscal
// conditions (list, add, rename, delete).
class TDM_Clientes : public QObject {
    Q_OBJECT
public:
    // Needs the global data module connected (raises Error otherwise).
    explicit TDM_Clientes(QObject* parent = nullptr);
    ~TDM_Clientes() override;

    void DataModuleCreate(); // tbClientes and tbCondicionIVA start open and empty
    void tbClientesAfterInsert(MemTable& table);
    void tbCondicionIVAAfterInsert(MemTable& table);

    // Customers.
    void NuevoCliente();
    // Loads the customer (deleted or not) with its vehicles and contacts; a key
    // that no customer has leaves one new record with the defaults.
    void CargarCliente(int idCliente);
    void RecargarCliente(int idCliente);
    // Raise Error("Error Grabar Datos - ...") after rolling back.
    void GuardarCliente();
    // Saves a customer that was never stored and reloads it; returns its new key.
    // A record that already has a key is saved and reloaded under that key; an
    // empty table saves nothing and returns 0.
    int GuardarClienteNuevo();
    void BorrarCliente(int idCliente); // soft delete; vehicles and contacts stay
    void CargarVehiculosCliente(int idPropietario);
    void CargarContactosCliente(int idCliente);

    // Searches over the live customers. The text is bound as it comes; "%" and
    // "_" in it act as LIKE wildcards.
    void BuscarPorNombre(const QString& texto);
    void BuscarPorCUIT(const QString& texto);
    void BuscarPorDocumento(const QString& texto);
    void BuscarClientes(SqlQuery& busqueda, const QString& texto);

    // Fiscal conditions.
    void NuevaCondicionIVA();
    void AgregarCondicionIVA(const QString& nombre);
    void CargarCondicionIVA(int idCondicionIVA);
    // Raises Error, storing nothing and leaving the list, when no condition has that key.
    void ModificarCondicionIVA(int idCondicionIVA, const QString& nombre);
    void GuardarCondicionIVA();
    void BorrarCondicionIVA(int idCondicionIVA); // soft delete
    void ListarCondicionesIVA();

    MemTable tbClientes;
    MemTable tbCondicionIVA;
    MemTable tbVehiculosCliente;
    MemTable tbContactosCliente;

    KeyedTable clientes;
    KeyedTable condicionesIVA;
    SqlQuery qCondicionesIVA;
    SqlQuery qBuscarNombre;
    SqlQuery qBuscarCUIT;
    SqlQuery qBuscarDocumento;
    SqlQuery qLevantarVehiculosPropietario;
    SqlQuery qLevantarContactosCliente;

private:
    void declareFields();
};
