/*
 * Bundles a memory table with its key name and four statements created on the global connection,
 * and routes new, load, save and delete through the global data module's helpers. The memory table
 * is referenced, not owned, so it must outlive this object.
 */
#include "keyedtable.h"

#include "dmGeneral.h"

KeyedTable::KeyedTable(MemTable& table, const QString& keyName, const QString& selectByKey, const QString& insertSql,
                       const QString& updateSql, const QString& removeSql)
    : select(TDM_General::conexion(), selectByKey),
      insert(TDM_General::conexion(), insertSql),
      update(TDM_General::conexion(), updateSql),
      remove(TDM_General::conexion(), removeSql),
      m_table(table),
      m_keyName(keyName)
{
}

int KeyedTable::claveActual(const MemTable& table, const QString& keyName)
{
    return table.value(keyName).toInt(); // null, as without a current record, gives 0
}

void KeyedTable::nuevo()
{
    DM_General->Refrescar(m_table);
    m_table.append();
}

bool KeyedTable::cargar(int key)
{
    return DM_General->CargarRegistro(m_table, select, m_keyName, key);
}

void KeyedTable::guardar()
{
    DM_General->GuardarTabla(select, insert, update, m_table, m_keyName);
}

int KeyedTable::guardarDevolviendoClave()
{
    if (m_table.isEmpty()) {
        guardar();
        return 0;
    }
    // Read before the save, which moves the table past its last record.
    const QVariant ownKey = m_table.value(m_keyName);
    const bool isNew = ownKey.isNull() || ownKey.toInt() < 1;
    guardar();
    // A new record was inserted last: its key is the connection's last row id.
    return isNew ? int(select.connection().lastInsertRowId()) : ownKey.toInt();
}

void KeyedTable::borrar(int key)
{
    // The memory table is left as it is; only the database row changes.
    DM_General->EjecutarPorClave(remove, m_keyName, key);
}
