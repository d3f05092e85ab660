#include "dbgrid.h"

#include "datasource.h"
#include "griddialogs.h"
#include "guard.h"
#include "memtable.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Wraps the text of the columns that ask for it; the others keep to one line
// (an amount never breaks before its figures).
class ColumnWrapDelegate : public QStyledItemDelegate {
public:
    ColumnWrapDelegate(const MemTableModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int column = index.column();
        if (column < 0 || column >= m_model->columns().size() || !m_model->columns()[column].wrap)
            option->features &= ~QStyleOptionViewItem::WrapText;
    }

private:
    const MemTableModel* m_model;
};

} // namespace

DBGrid::DBGrid(QWidget* parent)
    : QTableView(parent), m_model(new MemTableModel(this)), m_proxy(new GridSortProxy(this))
{
    m_proxy->setSourceModel(m_model);
    setModel(m_proxy);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    // Rows are chosen whole: Tab walks on through the window, not from cell to cell.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setItemDelegate(new ColumnWrapDelegate(m_model, this));
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    // No order until a title is clicked: the table's own order shows first.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);

    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { followGrid(current); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        followGrid(index);
        emit rowActivated(m_proxy->mapToSource(index).row());
    });
    // Rows appear after a reset or a filter: put the grid back on the table's record.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] { followTable(table() ? table()->recNo() : -1); });
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, [this] { followTable(table() ? table()->recNo() : -1); });
    // Once rows have gone, the view's current row is the table's again.
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, [this] {
        m_removing = false;
        followTable(table() ? table()->recNo() : -1);
    });
    // Whatever changed the rows shown, the table ends on one of them.
    const auto rowsChanged = [this] {
        settleTableLater();
        showFilterLine();
    };
    connect(m_proxy, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(m_proxy, &QAbstractItemModel::rowsMoved, this, rowsChanged);
    // A new order moves the highlighted row: the view follows it, whatever the table's state.
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, [this] {
        if (currentIndex().isValid())
            scrollTo(currentIndex());
        settleTableLater();
    });

    m_filterLine = new QLabel(this);
    m_filterLine->setObjectName(QStringLiteral("lineaFiltro"));
    m_filterLine->setAutoFillBackground(true);
    m_filterLine->setBackgroundRole(QPalette::ToolTipBase);
    m_filterLine->setForegroundRole(QPalette::ToolTipText);
    m_filterLine->setContentsMargins(4, 1, 4, 1);
    m_filterLine->hide();

    // What number columns need follows the rows shown.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DBGrid::measureColumns);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DBGrid::measureColumns);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DBGrid::measureColumns);
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        for (int c = from.column(); c <= to.column(); ++c)
            if (c < m_least.size() && m_least[c] >= 0) // a number column
                return measureColumns();
    });

    addGridActions();
}

void DBGrid::addGridActions()
{
    // Ctrl+F is the standard find; the others take Ctrl+Shift and a letter, which
    // no window uses (windows have Alt mnemonics and the Enter and Escape keys).
    const auto add = [this](const char* name, const QString& text, const QKeySequence& keys, void (DBGrid::*run)()) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, run);
        addAction(action);
        m_gridActions << action;
    };
    add("actBuscar", QStringLiteral("Buscar..."), QKeySequence::Find, &DBGrid::showFindDialog);
    add("actFiltroRapido", QStringLiteral("Filtro rápido"), QKeySequence(QStringLiteral("Ctrl+Shift+F")),
        &DBGrid::quickFilterByCurrentCell);
    add("actFiltrar", QStringLiteral("Filtrar..."), QKeySequence(QStringLiteral("Ctrl+Shift+L")),
        &DBGrid::showFilterDialog);
    add("actOrdenar", QStringLiteral("Ordenar..."), QKeySequence(QStringLiteral("Ctrl+Shift+O")),
        &DBGrid::showSortDialog);
    add("actColumnas", QStringLiteral("Columnas..."), QKeySequence(QStringLiteral("Ctrl+Shift+C")),
        &DBGrid::showColumnsDialog);
}

void DBGrid::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QList<QAction*> windowActions = actions();
    windowActions.removeIf([this](QAction* a) { return m_gridActions.contains(a); });
    if (!windowActions.isEmpty()) {
        menu.addActions(windowActions);
        menu.addSeparator();
    }
    menu.addActions(m_gridActions);
    menu.exec(event->globalPos());
}

void DBGrid::setDataSource(DataSource* source)
{
    disconnect(m_sourceConnection);
    m_source = source;
    if (source)
        m_sourceConnection = connect(source, &DataSource::tableReplaced, this, &DBGrid::setTable);
    setTable(source ? source->table() : nullptr);
}

void DBGrid::setTable(MemTable* table)
{
    disconnect(m_tableConnection);
    disconnect(m_stateConnection);
    m_model->setTable(table);
    if (table) {
        m_tableConnection = connect(table, &MemTable::currentChanged, this, &DBGrid::followTable);
        // A record added by code stays current until it is posted; then it must be shown.
        m_stateConnection = connect(table, &MemTable::stateChanged, this, [this](MemTable::State state) {
            if (state == MemTable::State::Browse)
                settleTableLater();
        });
    }
    followTable(table ? table->recNo() : -1);
}

void DBGrid::setColumns(const QList<GridColumn>& columns)
{
    m_model->setColumns(columns);
    for (int c = 0; c < columns.size(); ++c)
        setColumnWidth(c, naturalWidth(c));
    const bool wrap = std::any_of(columns.begin(), columns.end(), [](const GridColumn& c) { return c.wrap; });
    setWordWrap(wrap);
    verticalHeader()->setSectionResizeMode(wrap ? QHeaderView::ResizeToContents : QHeaderView::Interactive);
    measureColumns();
    followTable(table() ? table()->recNo() : -1);
}

void DBGrid::setAutoFillColumns(bool on)
{
    m_autoFill = on;
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    horizontalHeader()->setStretchLastSection(on);
    fitColumns();
}

int DBGrid::naturalWidth(int column) const
{
    const GridColumn& c = m_model->columns()[column];
    if (c.width > 0)
        return c.width;
    const int field = m_model->fieldOfColumn(column);
    const int chars = field >= 0 && table() ? table()->fieldDef(field).displayWidth : 0;
    if (chars > 0)
        return chars * fontMetrics().averageCharWidth() + 12;
    return qMax(100, fontMetrics().horizontalAdvance(c.title) + 24);
}

int DBGrid::widestValueWidth(int column) const
{
    MemTable* t = table();
    const int field = m_model->fieldOfColumn(column);
    if (!t || field < 0)
        return -1;
    const FieldDef& def = t->fieldDef(field);
    if (def.kind != FieldKind::Integer && def.kind != FieldKind::Float)
        return -1;
    // The widest figure is the one of most digits: the largest in size, with a
    // sign when any value has one; decimals as many as the format allows.
    int widest = -1;
    double most = -1;
    bool negative = false;
    for (int row = 0; row < t->rowCount(); ++row) {
        const QVariant v = t->valueAt(row, field);
        if (v.isNull())
            continue;
        const double d = v.toDouble();
        negative = negative || d < 0;
        if (std::fabs(d) > most) {
            most = std::fabs(d);
            widest = row;
        }
    }
    if (widest < 0)
        return 0;
    QString text = t->displayTextAt(widest, field);
    const qsizetype point = def.displayFormat.indexOf(QLatin1Char('.'));
    if (def.kind == FieldKind::Float && !def.currency && point >= 0) {
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        text = (comma < 0 ? text : text.left(comma)) + QLatin1Char(',')
               + QString(def.displayFormat.size() - point - 1, QLatin1Char('0'));
    }
    if (negative && !text.contains(QLatin1Char('-')))
        text.prepend(QLatin1Char('-'));
    // The item's own text margins, and the grid line.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return fontMetrics().horizontalAdvance(text) + 2 * margin + 2;
}

void DBGrid::measureColumns()
{
    m_least.clear();
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_least << widestValueWidth(c);
    fitColumns();
}

void DBGrid::fitColumns()
{
    const int count = m_model->columnCount();
    if (count == 0 || m_least.size() != count)
        return;
    QList<int> least;
    for (int c = 0; c < count; ++c)
        least << qMax(0, m_least[c]);
    if (!m_autoFill) {
        // The widths stay as set; a number column grows to show its widest value.
        for (int c = 0; c < count; ++c)
            if (!isColumnHidden(c) && columnWidth(c) < least[c])
                setColumnWidth(c, least[c]);
        return;
    }
    // Hidden columns take no room; the last one shown takes what is left.
    int last = count - 1;
    while (last >= 0 && isColumnHidden(last))
        --last;
    if (last < 0)
        return;
    const int available = viewport()->width();
    if (available <= 0)
        return;
    const QList<GridColumn>& columns = m_model->columns();
    const bool anyWrap = std::any_of(columns.begin(), columns.end(), [](const GridColumn& c) { return c.wrap; });
    QList<int> natural;
    QList<bool> sharing;
    QList<int> width(count, 0);
    for (int c = 0; c < count; ++c) {
        const bool hidden = isColumnHidden(c);
        natural << (hidden ? 0 : naturalWidth(c));
        // With wrapping columns, they alone give way: the others keep their widths.
        sharing << (!hidden && (!anyWrap || columns[c].wrap));
        if (!sharing[c] && !hidden)
            width[c] = qMax(natural[c], least[c]);
    }
    // The sharing columns split the room left in proportion to their natural
    // widths; one whose share would not show its values keeps what it needs,
    // and the others split again.
    for (bool settled = false; !settled;) {
        settled = true;
        int room = available;
        int weight = 0;
        for (int c = 0; c < count; ++c) {
            if (sharing[c])
                weight += natural[c];
            else
                room -= width[c];
        }
        for (int c = 0; c < count && settled; ++c) {
            if (!sharing[c])
                continue;
            const int share = weight > 0 ? natural[c] * qMax(0, room) / weight : 0;
            if (share < least[c]) {
                sharing[c] = false;
                width[c] = least[c];
                settled = false;
            } else {
                width[c] = qMax(20, share);
            }
        }
    }
    int used = 0;
    for (int c = 0; c < last; ++c) {
        if (isColumnHidden(c))
            continue;
        setColumnWidth(c, width[c]);
        used += width[c];
    }
    setColumnWidth(last, qMax(width[last], available - used));
}

void DBGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    fitColumns();
}

void DBGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_proxy->isFiltered()) {
        clearQuickFilter();
        event->accept();
        return;
    }
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
                       && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter) {
        const QModelIndex current = currentIndex();
        if (current.isValid() && isSignalConnected(QMetaMethod::fromSignal(&DBGrid::rowActivated))) {
            followGrid(current);
            emit rowActivated(m_proxy->mapToSource(current).row());
            event->accept();
            return;
        }
        // Nothing acts on the row here: the window has the key.
        event->ignore();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DBGrid::setMinimumRows(int rows)
{
    m_minimumRows = qMax(0, rows);
    updateGeometry();
}

QSize DBGrid::minimumSizeHint() const
{
    QSize size = QTableView::minimumSizeHint();
    if (m_minimumRows > 0) {
        const int titles = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height();
        const int rows = m_minimumRows * verticalHeader()->defaultSectionSize();
        // A horizontal scroll bar, when the grid may show one, must not hide a row.
        const int bar = horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                            ? 0
                            : horizontalScrollBar()->sizeHint().height();
        size.setHeight(qMax(size.height(), titles + rows + bar + 2 * frameWidth()));
    }
    return size;
}

void DBGrid::followTable(int row)
{
    if (m_syncing)
        return;
    m_syncing = true;
    // The current cell keeps its column: the grid's commands act on the column the clerk chose.
    const int column = currentColumn();
    const QModelIndex source = row >= 0 && row < m_model->rowCount() ? m_model->index(row, column) : QModelIndex();
    const QModelIndex shown = m_proxy->mapFromSource(source);
    if (shown.isValid()) {
        selectionModel()->setCurrentIndex(shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(shown);
    } else {
        selectionModel()->clear();
    }
    m_syncing = false;
}

QItemSelectionModel::SelectionFlags DBGrid::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // The current row is always highlighted: no click or key takes the highlight
    // off it (Ctrl held down selects rather than toggles; a click beside the rows does nothing).
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags flags = QTableView::selectionCommand(index, event);
    if (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return flags;
}

void DBGrid::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    // The view moves its current row off the rows going, with the table in the
    // middle of dropping a record: the table is not moved from here.
    m_removing = true;
    QTableView::rowsAboutToBeRemoved(parent, start, end);
}

void DBGrid::settleTableLater()
{
    if (m_settlePending)
        return;
    m_settlePending = true;
    QTimer::singleShot(0, this, [this] {
        m_settlePending = false;
        // A record being added by code stays current until it is posted. One being
        // edited does not: an edit that hides it is posted as the table moves on,
        // so nothing acts on a record the grid no longer shows.
        if (table() && table()->state() != MemTable::State::Insert)
            settleTable();
    });
}

void DBGrid::settleTable()
{
    MemTable* t = table();
    if (!t || m_syncing || m_removing)
        return;
    const int record = t->recNo();
    const QModelIndex shown = record >= 0 ? m_proxy->mapFromSource(m_model->index(record, 0)) : QModelIndex();
    if (!shown.isValid()) {
        const int first = m_proxy->rowCount() > 0 ? m_proxy->mapToSource(m_proxy->index(0, 0)).row() : -1;
        if (first >= 0 || record >= 0) {
            m_syncing = true;
            guarded(window(), [t, first] {
                if (first >= 0)
                    t->moveTo(first);
                else
                    t->moveToNone();
            });
            m_syncing = false;
        }
    }
    if (table())
        followTable(table()->recNo());
}

void DBGrid::showFilterLine()
{
    const bool on = m_proxy->isFiltered();
    if (on) {
        const bool equals = m_proxy->quickFilterMatch() == GridSortProxy::Match::Equals;
        const QString what = QStringLiteral("Filtro: %1 %2 \"%3\"")
                                 .arg(columnName(m_proxy->quickFilterColumn()),
                                      equals ? QStringLiteral("igual a") : QStringLiteral("contiene"),
                                      m_proxy->quickFilterText());
        m_filterLine->setToolTip(QStringLiteral("%1 · %2 de %3 filas · Esc quita el filtro")
                                     .arg(what)
                                     .arg(m_proxy->rowCount())
                                     .arg(m_model->rowCount()));
    }
    if (!on && m_filterLine->isHidden())
        return;
    m_filterLine->setVisible(on);
    updateGeometries();
}

void DBGrid::updateGeometries()
{
    // The filter line takes the bottom of the frame, below the rows. The base
    // puts the bottom margin back to none; the viewport's resize brings the view
    // back here while the base is still at work (and does nothing more itself),
    // so the margin is set again before the base measures the rows' room.
    QTableView::updateGeometries();
    if (!m_filterLine)
        return;
    const int line = m_filterLine->isHidden() ? 0 : m_filterLine->sizeHint().height();
    const QMargins margins = viewportMargins();
    if (margins.bottom() != line)
        setViewportMargins(margins.left(), margins.top(), margins.right(), line);
    if (line > 0) {
        const QRect rows = viewport()->geometry();
        m_filterLine->setGeometry(rows.left(), rows.bottom() + 1, rows.width(), line);
        const QMargins inner = m_filterLine->contentsMargins();
        m_filterLine->setText(m_filterLine->fontMetrics().elidedText(
            m_filterLine->toolTip(), Qt::ElideRight, rows.width() - inner.left() - inner.right()));
    }
}

void DBGrid::followGrid(const QModelIndex& current)
{
    if (m_syncing || m_removing || !current.isValid() || !table())
        return;
    const int row = m_proxy->mapToSource(current).row();
    if (row == table()->recNo())
        return;
    m_syncing = true;
    MemTable* t = table();
    guarded(window(), [t, row] { t->moveTo(row); });
    m_syncing = false;
    // Moving may have been refused: show where the table really stands.
    if (table() && table()->recNo() != row)
        followTable(table()->recNo());
}

int DBGrid::currentRecord() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? m_proxy->mapToSource(current).row() : -1;
}

int DBGrid::visibleRowCount() const
{
    return m_proxy->rowCount();
}

QList<int> DBGrid::visibleRecords() const
{
    QList<int> rows;
    for (int r = 0; r < m_proxy->rowCount(); ++r)
        rows << m_proxy->mapToSource(m_proxy->index(r, 0)).row();
    return rows;
}

bool DBGrid::find(int column, const QString& text)
{
    const int rows = m_proxy->rowCount();
    if (rows == 0 || column < 0 || column >= m_proxy->columnCount())
        return false;
    const int start = currentIndex().isValid() ? currentIndex().row() : -1;
    for (int step = 1; step <= rows; ++step) {
        const int r = (start + step) % rows;
        const QModelIndex index = m_proxy->index(r, column);
        if (index.data(Qt::DisplayRole).toString().contains(text, Qt::CaseInsensitive)) {
            setCurrentIndex(index);
            scrollTo(index);
            return true;
        }
    }
    return false;
}

void DBGrid::setQuickFilter(int column, const QString& text, GridSortProxy::Match match)
{
    // Rows leaving the view would drag the table along: decide where it goes here.
    m_syncing = true;
    m_proxy->setQuickFilter(column, text, match);
    m_syncing = false;
    settleTable(); // the proxy's reset has already shown or hidden the filter line
}

void DBGrid::clearSort()
{
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_proxy->sort(-1);
}

void DBGrid::showFindDialog()
{
    if (!m_findDialog) {
        auto* dialog = new QDialog(this);
        dialog->setObjectName(QStringLiteral("gridFindDialog"));
        dialog->setWindowTitle(QStringLiteral("Buscar"));
        auto* columns = new QComboBox(dialog);
        columns->setObjectName(QStringLiteral("cbColumna"));
        auto* text = new QLineEdit(dialog);
        text->setObjectName(QStringLiteral("edTexto"));
        auto* next = new QPushButton(QStringLiteral("Buscar &siguiente"), dialog);
        next->setObjectName(QStringLiteral("btnBuscarSiguiente"));
        next->setDefault(true);
        auto* filter = new QPushButton(QStringLiteral("&Filtrar"), dialog);
        filter->setObjectName(QStringLiteral("btnFiltrar"));
        auto* all = new QPushButton(QStringLiteral("&Quitar filtro"), dialog);
        all->setObjectName(QStringLiteral("btnQuitarFiltro"));
        auto* notFound = new QLabel(dialog);
        notFound->setObjectName(QStringLiteral("lblResultado"));

        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("Columna"), columns);
        form->addRow(QStringLiteral("Texto"), text);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(next);
        buttons->addWidget(filter);
        buttons->addWidget(all);
        auto* layout = new QVBoxLayout(dialog);
        layout->addLayout(form);
        layout->addWidget(notFound);
        layout->addLayout(buttons);

        connect(next, &QPushButton::clicked, this, [this, columns, text, notFound] {
            const bool found = find(columns->currentIndex(), text->text());
            notFound->setText(found ? QString() : QStringLiteral("No se encontró \"%1\"").arg(text->text()));
        });
        connect(filter, &QPushButton::clicked, this, [this, columns, text, notFound] {
            setQuickFilter(columns->currentIndex(), text->text());
            notFound->clear();
        });
        connect(all, &QPushButton::clicked, this, [this, text, notFound] {
            text->clear();
            notFound->clear();
            clearQuickFilter();
        });
        m_findDialog = dialog;
    }
    auto* columns = m_findDialog->findChild<QComboBox*>(QStringLiteral("cbColumna"));
    const int chosen = columns->currentIndex();
    columns->clear();
    for (int c = 0; c < m_model->columns().size(); ++c)
        columns->addItem(columnName(c));
    const int current = currentColumn();
    columns->setCurrentIndex(chosen >= 0 && chosen < columns->count() ? chosen : current);
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->findChild<QLineEdit*>(QStringLiteral("edTexto"))->setFocus();
}

int DBGrid::currentColumn() const
{
    // The grid keeps its current cell in the first column when it follows the
    // table, and that column may be hidden.
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    if (!isColumnHidden(column))
        return column;
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!isColumnHidden(c))
            return c;
    return column;
}

QString DBGrid::columnName(int column) const
{
    const QString title = column >= 0 && column < m_model->columns().size() ? m_model->columns()[column].title : QString();
    return title.isEmpty() ? QStringLiteral("Columna %1").arg(column + 1) : title;
}

void DBGrid::quickFilterByCurrentCell()
{
    const QModelIndex current = currentIndex();
    if (current.isValid())
        setQuickFilter(currentColumn(), current.siblingAtColumn(currentColumn()).data(Qt::DisplayRole).toString(),
                       GridSortProxy::Match::Equals);
}

void DBGrid::showFilterDialog()
{
    GridFilterDialog dialog(this);
    dialog.exec();
}

void DBGrid::showSortDialog()
{
    GridSortDialog dialog(this);
    dialog.exec();
}

void DBGrid::showColumnsDialog()
{
    GridColumnsDialog dialog(this);
    dialog.exec();
}

void DBGrid::setColumnVisible(int column, bool visible)
{
    setColumnHidden(column, !visible);
    // The view moves up and down from its current cell, which must stand in a
    // column shown: the row stays, the cell goes to the first column shown.
    if (const QModelIndex current = currentIndex(); current.isValid() && current.column() != currentColumn())
        selectionModel()->setCurrentIndex(current.siblingAtColumn(currentColumn()), QItemSelectionModel::NoUpdate);
    fitColumns();
}
