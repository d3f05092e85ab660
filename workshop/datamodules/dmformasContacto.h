#pragma once

#include "keyedtable.h"
#include "memtable.h"
#include "sqlquery.h"

#include <QObject>

// One contact of a customer (a contact type and a free-text detail) being
// added or edited, and the live contact types for its type selector.
class TDM_FormasContacto : public QObject {
    Q_OBJECT
public:
    // Needs the global data module connected (raises Error otherwise).
    explicit TDM_FormasContacto(QObject* parent = nullptr);
    ~TDM_FormasContacto() override;

    void DataModuleCreate(); // tbContactos starts open and empty
    void tbContactosAfterInsert(MemTable& table);

    // A new contact of that customer, in insert mode.
    void NuevoContacto(int idCliente);
    // The contact with that key in edit mode; a key that no contact has leaves one new record.
    void CargarContacto(int idContacto);
    void GuardarContacto(); // raises Error("Error Grabar Datos - ...") after rolling back
    void BorrarContacto(int idContacto); // soft delete, at once
    void ListarTiposContacto();          // live types by name

    MemTable tbContactos;
    MemTable tbTiposContacto;

    KeyedTable contactos;
    SqlQuery qTodosLosTiposContacto;

private:
    void declareFields();
};
