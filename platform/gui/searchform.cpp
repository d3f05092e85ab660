#include "searchform.h"

SearchForm::SearchForm(QWidget* parent) : Form(parent) {}

void SearchForm::searchBy(int index, const QString& text)
{
    if (index >= 0 && index < m_criteria.size())
        m_criteria.at(index)(text);
}

bool SearchForm::hasResults() const
{
    return m_results && m_results->rowCount() > 0;
}
