/*
 * Shows a MemTable as a flat table model. setTable wires the table's signals: single-record
 * inserts, removals and value changes reach views as row and cell notifications. A table reset, a
 * new column list or the table's destruction goes through reset() instead. reset() recounts the
 * rows and maps each column to a field index once, and data() and valueChanged() read that map.
 */
#include "memtablemodel.h"

MemTableModel::MemTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void MemTableModel::setTable(MemTable* table)
{
    // The old connections go first, so the previous table's signals cannot change this model's row
    // count after the switch.
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_table = table;
    if (table) {
        m_connections = {
            connect(table, &MemTable::dataReset, this, &MemTableModel::reset),
            connect(table, &MemTable::recordInserted, this,
                    [this](int row) {
                        // m_rows changes between begin and end, so views see the old count before
                        // the notice and the new one after.
                        beginInsertRows(QModelIndex(), row, row);
                        ++m_rows;
                        endInsertRows();
                    }),
            connect(table, &MemTable::recordRemoved, this,
                    [this](int row) {
                        beginRemoveRows(QModelIndex(), row, row);
                        --m_rows;
                        endRemoveRows();
                    }),
            connect(table, &MemTable::valueChanged, this, &MemTableModel::valueChanged),
            connect(table, &QObject::destroyed, this,
                    [this] {
                        // A destroyed table leaves zero rows and every column mapped to -1.
                        m_table = nullptr;
                        reset();
                    }),
        };
    }
    reset();
}

void MemTableModel::setColumns(const QList<GridColumn>& columns)
{
    m_columns = columns;
    reset();
}

void MemTableModel::reset()
{
    beginResetModel();
    m_rows = m_table ? m_table->rowCount() : 0;
    // Without a table every column maps to -1, which fieldOfColumn and data() treat as an empty
    // column.
    m_fields.clear();
    for (const GridColumn& column : std::as_const(m_columns))
        m_fields << (m_table ? m_table->fieldIndex(column.field) : -1);
    endResetModel();
}

void MemTableModel::valueChanged(int row, int field)
{
    // Rows not yet announced to views get no change notice.
    if (row < 0 || row >= m_rows)
        return;
    // A field shown in several columns gets one dataChanged per column.
    for (int c = 0; c < m_fields.size(); ++c)
        if (m_fields[c] == field)
            emit dataChanged(index(row, c), index(row, c));
}

int MemTableModel::fieldOfColumn(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields[column] : -1;
}

int MemTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int MemTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant MemTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_table)
        return QVariant();
    const int row = index.row();
    const int field = fieldOfColumn(index.column());
    // Views may ask about a row the table already dropped while they are told of it.
    if (field < 0 || row >= m_table->rowCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return m_table->displayTextAt(row, field);
    case Qt::EditRole:
        return m_table->valueAt(row, field);
    case Qt::TextAlignmentRole: {
        // An alignment given on the column wins; otherwise integer and float fields align right
        // and other kinds left, all vertically centred.
        const Qt::Alignment given = m_columns[index.column()].alignment;
        if (given)
            return QVariant::fromValue(given);
        const FieldKind kind = m_table->fieldDef(field).kind;
        const bool number = kind == FieldKind::Integer || kind == FieldKind::Float;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    default:
        return QVariant();
    }
}

QVariant MemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags MemTableModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}
