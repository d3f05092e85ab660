#pragma once

#include "gridsortproxy.h"
#include "memtablemodel.h"

#include <QPointer>
#include <QTableView>

class DataSource;
class QDialog;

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
