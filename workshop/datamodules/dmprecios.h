#pragma once

#include "keyedtable.h"
#include "memtable.h"
#include "sqlquery.h"

#include <QObject>

// The price lists: their names and their order of priority. The memory table
// holds the live lists by order, or the one list being added or renamed.
class TDM_Precios : public QObject {
    Q_OBJECT
public:
    // Needs the global data module connected (raises Error otherwise).
    explicit TDM_Precios(QObject* parent = nullptr);
    ~TDM_Precios() override;

    void DataModuleCreate(); // tbListasPrecios starts open and empty
    void tbListasPreciosAfterInsert(MemTable& table);

    // Empties the table and starts one new list with that name; nothing is saved.
    void AgregarLista(const QString& nombre);
    // The list with that key in edit mode; a key that no list has leaves one new record.
    void CargarLista(int id);
    // Writes every record of the table. A new list takes its new key as its order.
    // Raises Error("Error Grabar Datos - ...") after rolling back.
    void GuardarListas();
    void BorrarLista(int id); // soft delete, at once; reloads nothing
    // Every live list by order, the first current. The customer editor's selector
    // reads idListaPrecio and nombreLista from it.
    void ListarListas();
    // Swaps the order of the current list with the one above (subir) or below,
    // saves every list, lists them again and keeps the moved list current. At
    // either end, or beside a list of the same order, nothing is swapped but the
    // lists are still saved and listed, the same list current.
    void MoverLista(bool subir);
    void SubirLista();
    void BajarLista();

    MemTable tbListasPrecios;

    KeyedTable listas;
    SqlQuery qTodasLasListas;

private:
    void declareFields();
};
