#pragma once

#include "memtable.h"
#include "sqlquery.h"

#include <QString>

// One keyed table of a data module: the memory table that edits its records,
// the name of its key, and its four statements (select by key, insert, update,
// delete), each named once. The data modules' own operations are one line on it.
// Needs the global data module connected (raises Error otherwise).
class KeyedTable {
public:
    KeyedTable(MemTable& table, const QString& keyName, const QString& selectByKey, const QString& insert,
               const QString& update, const QString& remove);
    KeyedTable(const KeyedTable&) = delete;
    KeyedTable& operator=(const KeyedTable&) = delete;

    const MemTable& tabla() const { return m_table; }

    // The key of the table's current record; 0 when the table has none.
    int claveActual() const { return claveActual(m_table, m_keyName); }
    // The same for any table with that key field, a list's included. Raises
    // FieldError when the table has no such field.
    static int claveActual(const MemTable& table, const QString& keyName);

    // Empties the table and starts one new record with its defaults.
    void nuevo();
    // Loads the record with that key (deleted or not), in edit mode; a key that no
    // row has leaves one new record with the defaults. True when a row was found.
    bool cargar(int key);
    // Writes every record of the table in one transaction. Raises
    // Error("Error Grabar Datos - ...") after rolling back.
    void guardar();
    // Writes the table like guardar() and returns the key of its current record: the
    // key the database gave it when it was new, else its own; 0 for an empty table.
    int guardarDevolviendoClave();
    // Runs the delete statement on that key (a soft delete but for pictures).
    void borrar(int key);

    SqlQuery select;
    SqlQuery insert;
    SqlQuery update;
    SqlQuery remove;

private:
    MemTable& m_table;
    QString m_keyName;
};
