#include "searchform.h"

SearchForm::SearchForm(QWidget* parent) : Form(parent) {}

void SearchForm::searchBy(int index, const QString& text)
{
    if (index >= 0 && index < m_criteria.size())
        m_criteria.at(index)(text);
}

void SearchForm::accept()
{
    // What the clerk sees is the list: with every row hidden there is nothing to
    // choose, and closing would give the caller "none" for a list that has rows.
    if (filteredToNothing())
        return;
    Form::accept();
}

bool SearchForm::filteredToNothing() const
{
    return m_results && m_grid && !m_results->isEmpty() && m_grid->visibleRowCount() == 0;
}

bool SearchForm::hasResults() const
{
    return m_results && m_grid && m_grid->visibleRowCount() > 0 && m_results->recNo() >= 0;
}

bool SearchForm::goToResult(const QString& keyField, int key)
{
    if (!m_results || !m_grid)
        return false;
    const int index = m_results->field(keyField).index();
    for (const int row : m_grid->visibleRecords())
        if (const QVariant v = m_results->valueAt(row, index); !v.isNull() && v.toInt() == key) {
            m_results->moveTo(row);
            return true;
        }
    return false;
}
