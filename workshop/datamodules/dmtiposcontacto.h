#pragma once

#include "keyedtable.h"
#include "memtable.h"
#include "sqlquery.h"

#include <QObject>

// The contact types: their list, where additions and renamings wait in memory
// until they are saved, and their deletion, which is stored at once.
class TDM_TiposContacto : public QObject {
    Q_OBJECT
public:
    // Needs the global data module connected (raises Error otherwise).
    explicit TDM_TiposContacto(QObject* parent = nullptr);
    ~TDM_TiposContacto() override;

    void DataModuleCreate();
    void tbTiposContactoAfterInsert(MemTable& table);

    // Every live type, the first current and in edit mode; with no live type,
    // one new blank record in insert mode.
    void ListarTipos();
    // A new type of that name before the current row, posted; memory only.
    void AgregarTipo(const QString& nombre);
    // Writes every record: new types inserted, the others updated, in one
    // transaction. Raises Error("Error Grabar Datos - ...") after rolling back.
    void GuardarTipos();
    void BorrarTipo(int idTipoContacto); // soft delete, at once; memory untouched

    MemTable tbTiposContacto;

    KeyedTable tipos;
    SqlQuery qTodosLosContactos;

private:
    void declareFields();
};
