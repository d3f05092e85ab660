#pragma once

#include "dbgrid.h"
#include "form.h"

#include <QList>
#include <functional>

// A search or pick dialog: a result grid over one memory table, criteria that
// each run one data-module call with the typed text, and a choice made by OK,
// a double click on a row or Enter on it. OK on an empty grid chooses nothing.
// A grid whose quick filter hides every row is no empty list: the dialog does
// not close with a choice (accept() does nothing) until the filter shows a row
// or is taken off.
class SearchForm : public Form {
    Q_OBJECT
public:
    explicit SearchForm(QWidget* parent = nullptr);

    void accept() override;

protected:
    using Criterion = std::function<void(const QString& text)>;

    // The grid shows the table with these columns; a double click on a row, or
    // Enter on the current one, runs choose.
    template <class Window>
    void setUpResults(DBGrid* grid, MemTable& table, const QList<GridColumn>& columns, void (Window::*choose)())
    {
        setUpResults(grid, table, columns);
        on(grid, &DBGrid::rowActivated, choose);
    }
    // The same for a list whose rows are chosen with OK only: a double click does
    // nothing, and Enter on the grid goes to the dialog's default button.
    void setUpResults(DBGrid* grid, MemTable& table, const QList<GridColumn>& columns)
    {
        m_results = &table;
        m_grid = grid;
        grid->setDataSource(dataSource(table));
        grid->setColumns(columns);
    }
    // Enter in the criterion edit and a click on the button run search.
    template <class Window>
    void setUpSearch(QWidget* criterionEdit, QAbstractButton* button, void (Window::*search)())
    {
        onEnter(criterionEdit, search);
        on(button, search);
    }
    // The criteria in the order of their option buttons.
    void setCriteria(QList<Criterion> criteria) { m_criteria = std::move(criteria); }
    // Runs the criterion of that index with the text; an index with no criterion
    // (no option chosen) does nothing.
    void searchBy(int index, const QString& text);

    // The grid shows at least one result, and so the table stands on one.
    bool hasResults() const;
    // Makes current the result the grid shows whose key field holds the key;
    // false (and the current row unchanged) when the grid shows none, though
    // its quick filter may hide one. Raises FieldError for an unknown field.
    bool goToResult(const QString& keyField, int key);
    MemTable& results() const { return *m_results; }
    // The list has rows, but the grid's quick filter shows none of them.
    bool filteredToNothing() const;

private:
    MemTable* m_results = nullptr;
    DBGrid* m_grid = nullptr;
    QList<Criterion> m_criteria;
};
