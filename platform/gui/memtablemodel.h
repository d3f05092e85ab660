#pragma once

#include "memtable.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <vector>

// One column of a grid: the field it shows, its title and its width in pixels
// (0: from the field's display width). Numbers are right-aligned unless an
// alignment is given. A wrapped column makes rows as tall as their text; the
// other columns keep to one line.
struct GridColumn {
    QString field;
    QString title;
    int width = 0;
    Qt::Alignment alignment = {};
    bool wrap = false;
};

// The records of a memory table as rows, the chosen fields as columns. The
// display role is the field's display text; the edit role is the raw value the
// grid sorts by.
class MemTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MemTableModel(QObject* parent = nullptr);

    MemTable* table() const { return m_table; }
    void setTable(MemTable* table);
    const QList<GridColumn>& columns() const { return m_columns; }
    void setColumns(const QList<GridColumn>& columns);
    // The table's field shown in a column; -1 when the table lacks it.
    int fieldOfColumn(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void reset();
    void valueChanged(int row, int field);

    QPointer<MemTable> m_table;
    QList<GridColumn> m_columns;
    QList<int> m_fields;  // field index per column
    int m_rows = 0;       // the rows announced to views, which may lag the table mid-change
    std::vector<QMetaObject::Connection> m_connections;
};
