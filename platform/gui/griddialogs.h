#pragma once

#include <QDialog>

class DBGrid;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;

// The grid's own modal dialogs. Each works on the grid through its public
// operations, so the rows the windows act on stay the table's: a hidden column
// hides only what the grid draws.

// Which columns the grid shows: one tick per column; "OK" hides the unticked
// ones. At least one column stays shown.
class GridColumnsDialog : public QDialog {
    Q_OBJECT
public:
    explicit GridColumnsDialog(DBGrid* grid);
    void accept() override;

private:
    void updateOK();

    DBGrid* m_grid;
    QListWidget* m_columns;
    QPushButton* m_ok;
};

// Shows only the rows whose chosen column contains a value, case ignored; the
// value is typed or picked among those the column holds. Opens on the filter
// in force, or on the current cell's column.
class GridFilterDialog : public QDialog {
    Q_OBJECT
public:
    explicit GridFilterDialog(DBGrid* grid);
    void accept() override;

private:
    void fillValues();

    DBGrid* m_grid;
    QComboBox* m_column;
    QComboBox* m_value;
};

// Orders the rows by a chosen column, ascending or descending, as a click on
// its title does; "Orden original" goes back to the table's own order.
class GridSortDialog : public QDialog {
    Q_OBJECT
public:
    explicit GridSortDialog(DBGrid* grid);
    void accept() override;

private:
    DBGrid* m_grid;
    QComboBox* m_column;
    QRadioButton* m_descending;
};
