#pragma once

#include "gridsortproxy.h"
#include "memtablemodel.h"

#include <QPointer>
#include <QTableView>

class DataSource;
class QDialog;
class QLabel;

// A read-only data grid over a memory table: whole-row selection, sorting by a
// click on a column title, find and quick filter, and its own dialogs to choose
// the columns shown, filter and sort. The grid's current row and
// the table's current record follow each other, and the table's record is one
// the grid shows: whenever the rows shown change (a filter, a refill, a record
// added or dropped, a change of value), a table left on a row not shown moves
// to the first row shown, or to no record when none is shown (an edit of the
// record left is posted; a record being added by code stays until posted); the
// highlight stays on while a row is current, and in view. A quick filter shows a line under
// the rows saying so; Escape in the grid clears it. Tab and Shift+Tab leave the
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
    // Shows only the rows whose column contains the text (or, matching Equals,
    // shows just that text), case ignored; "contains" an empty text shows them all.
    // A current record left out moves to the first row shown, or to none. Filling
    // the table again clears the filter.
    void setQuickFilter(int column, const QString& text,
                        GridSortProxy::Match match = GridSortProxy::Match::Contains);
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
    // The current cell's column (a click, a right click too, makes its cell
    // current); the first column shown when that one is hidden.
    int currentColumn() const;
    // A column as the grid's own windows name it: its title, or "Columna N" for
    // one without a title (a grid whose title row is hidden).
    QString columnName(int column) const;
    // Shows only the rows whose column shows the current cell's value. Ctrl+Shift+F.
    void quickFilterByCurrentCell();
    // The grid's modal dialogs (griddialogs.h): the filter (Ctrl+Shift+L), the
    // order (Ctrl+Shift+O) and the columns shown (Ctrl+Shift+C).
    void showFilterDialog();
    void showSortDialog();
    void showColumnsDialog();
    // Hides or shows a column; the columns shown share the width again. Only
    // the drawing changes: the table keeps every field, keys included.
    void setColumnVisible(int column, bool visible);

    // The commands above as actions of the grid, with their shortcuts (active
    // while the focus is in the grid). The context menu lists the actions a
    // window adds to the grid, a separator, then these.
    const QList<QAction*>& gridActions() const { return m_gridActions; }

    MemTableModel* tableModel() const { return m_model; }
    GridSortProxy* proxyModel() const { return m_proxy; }

signals:
    // A row was double-clicked, or Enter was pressed on the current row; the
    // argument is its table row, already current.
    void rowActivated(int record);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void updateGeometries() override;

private:
    // Puts the table on a row shown (its own when shown, else the first), or on
    // none, and the highlight on it. Later: once the code changing the rows is done.
    void settleTable();
    void settleTableLater();
    void showFilterLine();
    void followTable(int row);
    void followGrid(const QModelIndex& current);
    void fitColumns();
    int naturalWidth(int column) const;
    // Measures what each number column needs to show its widest value, then fits.
    void measureColumns();
    int widestValueWidth(int column) const;
    void connectTable();
    void addGridActions();

    MemTableModel* m_model;
    GridSortProxy* m_proxy;
    QPointer<DataSource> m_source;
    QPointer<QDialog> m_findDialog;
    QLabel* m_filterLine = nullptr;
    QList<int> m_least; // per column: the width its values need (-1 for text)
    QList<QAction*> m_gridActions;
    QMetaObject::Connection m_tableConnection;
    QMetaObject::Connection m_stateConnection;
    QMetaObject::Connection m_sourceConnection;
    bool m_autoFill = false;
    bool m_syncing = false;
    bool m_removing = false;      // rows are leaving the view: its current row is not the table's
    bool m_settlePending = false;
    int m_minimumRows = 0;
};
