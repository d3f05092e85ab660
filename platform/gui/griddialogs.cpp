#include "griddialogs.h"

#include "dbgrid.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {

// The picker of a grid column, by its title; hidden columns too.
QComboBox* columnPicker(DBGrid* grid, QWidget* dialog, int chosen)
{
    auto* combo = new QComboBox(dialog);
    combo->setObjectName(QStringLiteral("cbColumna"));
    for (int c = 0; c < grid->tableModel()->columns().size(); ++c)
        combo->addItem(grid->columnName(c));
    combo->setCurrentIndex(qBound(0, chosen, combo->count() - 1));
    return combo;
}

QPushButton* button(QDialog* dialog, QHBoxLayout* row, const QString& text, const char* name)
{
    auto* b = new QPushButton(text, dialog);
    b->setObjectName(QString::fromLatin1(name));
    row->addWidget(b);
    return b;
}

// "OK" (the default) and "Cancelar" at the right of the row of buttons.
QPushButton* okAndCancel(QDialog* dialog, QVBoxLayout* layout, QHBoxLayout* buttons)
{
    layout->addLayout(buttons);
    buttons->addStretch();
    auto* ok = button(dialog, buttons, QStringLiteral("OK"), "btnOK");
    ok->setDefault(true);
    auto* cancel = button(dialog, buttons, QStringLiteral("Cancelar"), "btnCancelar");
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return ok;
}

// A small dialog of a fixed size: the form, then a row with the button that
// takes the grid's filter or order off and closes, and "OK" and "Cancelar".
void formAndButtons(QDialog* dialog, QFormLayout* form, const QString& offText, const char* offName,
                    std::function<void()> off)
{
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* buttons = new QHBoxLayout;
    auto* offButton = button(dialog, buttons, offText, offName);
    okAndCancel(dialog, layout, buttons);
    QObject::connect(offButton, &QPushButton::clicked, dialog, [dialog, off = std::move(off)] {
        off();
        dialog->done(QDialog::Accepted);
    });
}

// Beyond this many different values a column's value list would be too long to
// pick from (and slow to build): the value is then only typed.
constexpr int mostValuesListed = 1000;

} // namespace

GridColumnsDialog::GridColumnsDialog(DBGrid* grid) : QDialog(grid), m_grid(grid)
{
    setObjectName(QStringLiteral("gridColumnsDialog"));
    setWindowTitle(QStringLiteral("Columnas"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Columnas que muestra la lista:"), this));
    m_columns = new QListWidget(this);
    m_columns->setObjectName(QStringLiteral("lstColumnas"));
    const QList<GridColumn>& columns = grid->tableModel()->columns();
    for (int c = 0; c < columns.size(); ++c) {
        auto* item = new QListWidgetItem(grid->columnName(c), m_columns);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(grid->isColumnHidden(c) ? Qt::Unchecked : Qt::Checked);
    }
    m_columns->setCurrentRow(0);
    // As tall as its titles, up to a dozen; more scroll.
    const int rows = qBound(1, m_columns->count(), 12);
    m_columns->setFixedHeight(rows * m_columns->sizeHintForRow(0) + 2 * m_columns->frameWidth());
    layout->addWidget(m_columns);
    auto* buttons = new QHBoxLayout;
    auto* all = button(this, buttons, QStringLiteral("&Todas"), "btnTodas");
    m_ok = okAndCancel(this, layout, buttons);
    connect(all, &QPushButton::clicked, this, [this] {
        for (int c = 0; c < m_columns->count(); ++c)
            m_columns->item(c)->setCheckState(Qt::Checked);
    });
    connect(m_columns, &QListWidget::itemChanged, this, &GridColumnsDialog::updateOK);
    updateOK();
}

void GridColumnsDialog::updateOK()
{
    bool any = false;
    for (int c = 0; c < m_columns->count(); ++c)
        any = any || m_columns->item(c)->checkState() == Qt::Checked;
    m_ok->setEnabled(any);
}

void GridColumnsDialog::accept()
{
    if (!m_ok->isEnabled())
        return;
    for (int c = 0; c < m_columns->count(); ++c)
        m_grid->setColumnVisible(c, m_columns->item(c)->checkState() == Qt::Checked);
    QDialog::accept();
}

GridFilterDialog::GridFilterDialog(DBGrid* grid) : QDialog(grid), m_grid(grid)
{
    setObjectName(QStringLiteral("gridFilterDialog"));
    setWindowTitle(QStringLiteral("Filtrar"));
    const GridSortProxy* proxy = grid->proxyModel();
    const bool inForce = proxy->isFiltered();
    m_column = columnPicker(grid, this, inForce ? proxy->quickFilterColumn() : grid->currentColumn());
    m_value = new QComboBox(this);
    m_value->setObjectName(QStringLiteral("cbValor"));
    m_value->setEditable(true);
    m_value->setInsertPolicy(QComboBox::NoInsert);
    // No completion: the filter keeps what is typed, a part of a value as much as a whole one.
    m_value->setCompleter(nullptr);
    // Long values must not stretch the dialog across the screen.
    m_value->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_value->setMinimumContentsLength(30);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Columna"), m_column);
    form->addRow(QStringLiteral("Contiene"), m_value);
    formAndButtons(this, form, QStringLiteral("&Quitar filtro"), "btnQuitarFiltro",
                   [grid] { grid->clearQuickFilter(); });
    connect(m_column, &QComboBox::currentIndexChanged, this, [this] {
        m_value->clearEditText();
        fillValues();
    });
    fillValues();
    if (inForce)
        m_value->setEditText(proxy->quickFilterText());
    m_value->setFocus();
}

void GridFilterDialog::fillValues()
{
    // The column's different values over the whole table (not only the rows the
    // filter lets through), in the order a sort by the column gives.
    const MemTableModel* model = m_grid->tableModel();
    const int column = m_column->currentIndex();
    QSet<QString> seen;
    QList<QPair<QVariant, QString>> values;
    for (int row = 0; row < model->rowCount() && values.size() <= mostValuesListed; ++row) {
        const QModelIndex index = model->index(row, column);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty() || seen.contains(text))
            continue;
        seen.insert(text);
        values.append({index.data(Qt::EditRole), text});
    }
    const QString typed = m_value->currentText();
    m_value->clear();
    if (values.size() <= mostValuesListed) {
        const GridSortProxy* proxy = m_grid->proxyModel();
        std::sort(values.begin(), values.end(),
                  [proxy](const auto& a, const auto& b) { return proxy->lessThanValues(a.first, b.first); });
        for (const auto& v : values)
            m_value->addItem(v.second);
    }
    m_value->setEditText(typed);
}

void GridFilterDialog::accept()
{
    m_grid->setQuickFilter(m_column->currentIndex(), m_value->currentText());
    QDialog::accept();
}

GridSortDialog::GridSortDialog(DBGrid* grid) : QDialog(grid), m_grid(grid)
{
    setObjectName(QStringLiteral("gridSortDialog"));
    setWindowTitle(QStringLiteral("Ordenar"));
    const GridSortProxy* proxy = grid->proxyModel();
    const bool sorted = proxy->sortColumn() >= 0;
    m_column = columnPicker(grid, this, sorted ? proxy->sortColumn() : grid->currentColumn());
    auto* ascending = new QRadioButton(QStringLiteral("&Ascendente"), this);
    ascending->setObjectName(QStringLiteral("rbAscendente"));
    m_descending = new QRadioButton(QStringLiteral("&Descendente"), this);
    m_descending->setObjectName(QStringLiteral("rbDescendente"));
    (sorted && proxy->sortOrder() == Qt::DescendingOrder ? m_descending : ascending)->setChecked(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Columna"), m_column);
    auto* direction = new QHBoxLayout;
    direction->addWidget(ascending);
    direction->addWidget(m_descending);
    direction->addStretch();
    form->addRow(QStringLiteral("Orden"), direction);
    formAndButtons(this, form, QStringLiteral("Orden &original"), "btnOrdenOriginal", [grid] { grid->clearSort(); });
    m_column->setFocus();
}

void GridSortDialog::accept()
{
    // Through the view, so the title shows the order as after a click on it.
    m_grid->sortByColumn(m_column->currentIndex(),
                         m_descending->isChecked() ? Qt::DescendingOrder : Qt::AscendingOrder);
    QDialog::accept();
}
