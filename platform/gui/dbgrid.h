#pragma once

#include "memtable.h"

#include <QAbstractProxyModel>
#include <QAbstractTableModel>
#include <QCollator>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <vector>

class DataSource;
class QDialog;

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

// Sorts without regard to case (and with Spanish accents in their place), empty
// values first, numbers and dates by value; filters rows whose column contains a text.
// The rows shown are two arrays (shown row to source row and back): a new filter
// or sort is worked out in one pass over the rows, a sort reading each row's
// value once and turning it into a number (the value, or the rank of its text
// among the column's texts) before sorting the rows by those numbers. A source
// row added, taken away or changed is placed alone, where a full sort would put
// it. Flat source models only (a table's rows).
class GridSortProxy : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit GridSortProxy(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* model) override;
    QModelIndex mapToSource(const QModelIndex& proxy) const override;
    QModelIndex mapFromSource(const QModelIndex& source) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Orders the rows by the column's values, equal ones in the source's order;
    // -1 shows the source's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Shows only the rows whose column shows the text, case ignored (an empty
    // text shows every row), as a reset of the rows shown.
    void setQuickFilter(int column, const QString& text);

    // The order of two values: null first, numbers, dates and times by value,
    // the rest as text by the collator, case ignored.
    bool lessThanValues(const QVariant& a, const QVariant& b) const;

private:
    struct SortKey {
        enum Kind : quint8 { Null, Number, Date, Time, Text };
        Kind kind = Null;
        double value = 0; // the number, the day, the millisecond of the day, the text's rank
    };

    bool accepts(int sourceRow) const;
    // Source row a is shown before source row b: by the sort column, then by source order.
    bool before(int a, int b) const;
    // Where a source row not shown goes among the rows shown.
    int insertionPoint(int sourceRow) const;
    // A source row not shown appears at its place; shown rows from..to go.
    void showRow(int sourceRow);
    void hideRows(int from, int to);
    void rebuild();
    void rebuildPositions();
    void buildKeys(int column) const;
    void dropKeys() const;
    // A change of the order the views must know of, persistent indexes kept.
    void beginLayout();
    void endLayout();

    void sourceRowsInserted(const QModelIndex& parent, int first, int last);
    void sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void sourceRowsRemoved(const QModelIndex& parent, int first, int last);
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);

    QCollator m_collator;
    std::vector<int> m_rows;     // shown row -> source row
    std::vector<int> m_shownAt;  // source row -> shown row, -1 when filtered out
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_filterColumn = 0;
    QString m_filterText;
    mutable std::vector<SortKey> m_keys; // per source row, for m_keyColumn
    mutable int m_keyColumn = -1;        // -1: no keys
    QModelIndexList m_layoutFrom;
    QList<QPersistentModelIndex> m_layoutSource;
    std::vector<QMetaObject::Connection> m_sourceConnections;
};

// A read-only data grid over a memory table: whole-row selection, sorting by a
// click on a column title, find and quick filter. The grid's current row and
// the table's current record follow each other. Tab and Shift+Tab leave the
// grid (the arrow keys move between rows); Enter on a row, like a double
// click, activates it when something acts on rowActivated, and otherwise goes
// on to the window (a dialog's default button).
class DBGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(int minimumRows READ minimumRows WRITE setMinimumRows)
public:
    explicit DBGrid(QWidget* parent = nullptr);

    // The grid shows the data source's table, following it when it is replaced.
    void setDataSource(DataSource* source);
    void setTable(MemTable* table);
    MemTable* table() const { return m_model->table(); }
    void setColumns(const QList<GridColumn>& columns);
    // Columns share the grid's width in proportion to their widths; no horizontal
    // scroll bar. When some column wraps, the others keep their widths and the
    // wrapping ones share the rest. Whether or not they fill the grid, number
    // columns are never narrower than the widest value they show.
    void setAutoFillColumns(bool on);
    bool autoFillColumns() const { return m_autoFill; }
    // The grid is never made shorter than the titles and this many rows (0: Qt's own minimum).
    int minimumRows() const { return m_minimumRows; }
    void setMinimumRows(int rows);
    QSize minimumSizeHint() const override;

    // Makes current the next row, in the order shown and wrapping round, whose
    // column contains the text without regard to case. False when no row does.
    bool find(int column, const QString& text);
    // Shows only the rows whose column contains the text, case ignored; an empty
    // text shows them all. A current record left out moves to the first row shown.
    void setQuickFilter(int column, const QString& text);
    void clearQuickFilter() { setQuickFilter(0, QString()); }
    // Restores the table's own order.
    void clearSort();

    // The table row of the grid's current row; -1 when none.
    int currentRecord() const;
    // Rows shown (after the quick filter).
    int visibleRowCount() const;
    // The table rows in the order shown.
    QList<int> visibleRecords() const;

    // The grid's find and filter window (Ctrl+F), named "gridFindDialog".
    void showFindDialog();

    MemTableModel* tableModel() const { return m_model; }
    GridSortProxy* proxyModel() const { return m_proxy; }

signals:
    // A row was double-clicked, or Enter was pressed on the current row; the
    // argument is its table row, already current.
    void rowActivated(int record);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followTable(int row);
    void followGrid(const QModelIndex& current);
    void fitColumns();
    int naturalWidth(int column) const;
    // Measures what each number column needs to show its widest value, then fits.
    void measureColumns();
    int widestValueWidth(int column) const;
    void connectTable();

    MemTableModel* m_model;
    GridSortProxy* m_proxy;
    QPointer<DataSource> m_source;
    QPointer<QDialog> m_findDialog;
    QList<int> m_least; // per column: the width its values need (-1 for text)
    QMetaObject::Connection m_tableConnection;
    QMetaObject::Connection m_sourceConnection;
    bool m_autoFill = false;
    bool m_syncing = false;
    int m_minimumRows = 0;
};
