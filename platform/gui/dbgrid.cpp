#include "dbgrid.h"

#include "datasource.h"
#include "guard.h"
#include "memtable.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numeric>

// ---- MemTableModel -----------------------------------------------------------

MemTableModel::MemTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void MemTableModel::setTable(MemTable* table)
{
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_table = table;
    if (table) {
        m_connections = {
            connect(table, &MemTable::dataReset, this, &MemTableModel::reset),
            connect(table, &MemTable::recordInserted, this,
                    [this](int row) {
                        beginInsertRows(QModelIndex(), row, row);
                        ++m_rows;
                        endInsertRows();
                    }),
            connect(table, &MemTable::recordRemoved, this,
                    [this](int row) {
                        beginRemoveRows(QModelIndex(), row, row);
                        --m_rows;
                        endRemoveRows();
                    }),
            connect(table, &MemTable::valueChanged, this, &MemTableModel::valueChanged),
            connect(table, &QObject::destroyed, this,
                    [this] {
                        m_table = nullptr;
                        reset();
                    }),
        };
    }
    reset();
}

void MemTableModel::setColumns(const QList<GridColumn>& columns)
{
    m_columns = columns;
    reset();
}

void MemTableModel::reset()
{
    beginResetModel();
    m_rows = m_table ? m_table->rowCount() : 0;
    m_fields.clear();
    for (const GridColumn& column : std::as_const(m_columns))
        m_fields << (m_table ? m_table->fieldIndex(column.field) : -1);
    endResetModel();
}

void MemTableModel::valueChanged(int row, int field)
{
    if (row < 0 || row >= m_rows)
        return;
    for (int c = 0; c < m_fields.size(); ++c)
        if (m_fields[c] == field)
            emit dataChanged(index(row, c), index(row, c));
}

int MemTableModel::fieldOfColumn(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields[column] : -1;
}

int MemTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int MemTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant MemTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_table)
        return QVariant();
    const int row = index.row();
    const int field = fieldOfColumn(index.column());
    // Views may ask about a row the table already dropped while they are told of it.
    if (field < 0 || row >= m_table->rowCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return m_table->displayTextAt(row, field);
    case Qt::EditRole:
        return m_table->valueAt(row, field);
    case Qt::TextAlignmentRole: {
        const Qt::Alignment given = m_columns[index.column()].alignment;
        if (given)
            return QVariant::fromValue(given);
        const FieldKind kind = m_table->fieldDef(field).kind;
        const bool number = kind == FieldKind::Integer || kind == FieldKind::Float;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    default:
        return QVariant();
    }
}

QVariant MemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags MemTableModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

// ---- GridSortProxy -----------------------------------------------------------

namespace {

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace

GridSortProxy::GridSortProxy(QObject* parent) : QAbstractProxyModel(parent)
{
    m_collator = QCollator(QLocale(QLocale::Spanish, QLocale::Argentina));
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

void GridSortProxy::setSourceModel(QAbstractItemModel* model)
{
    beginResetModel();
    for (const auto& c : m_sourceConnections)
        disconnect(c);
    m_sourceConnections.clear();
    QAbstractProxyModel::setSourceModel(model);
    if (model) {
        using M = QAbstractItemModel;
        const auto beginReset = [this] { beginResetModel(); };
        const auto endReset = [this] {
            dropKeys();
            rebuild();
            endResetModel();
        };
        const auto beginMove = [this] { beginLayout(); };
        const auto endMove = [this] {
            dropKeys();
            rebuild();
            endLayout();
        };
        m_sourceConnections = {
            connect(model, &M::modelAboutToBeReset, this, beginReset),
            connect(model, &M::modelReset, this, endReset),
            connect(model, &M::columnsAboutToBeInserted, this, beginReset),
            connect(model, &M::columnsInserted, this, endReset),
            connect(model, &M::columnsAboutToBeRemoved, this, beginReset),
            connect(model, &M::columnsRemoved, this, endReset),
            connect(model, &M::columnsAboutToBeMoved, this, beginReset),
            connect(model, &M::columnsMoved, this, endReset),
            connect(model, &M::layoutAboutToBeChanged, this, beginMove),
            connect(model, &M::layoutChanged, this, endMove),
            connect(model, &M::rowsAboutToBeMoved, this, beginMove),
            connect(model, &M::rowsMoved, this, endMove),
            connect(model, &M::rowsInserted, this, &GridSortProxy::sourceRowsInserted),
            connect(model, &M::rowsAboutToBeRemoved, this, &GridSortProxy::sourceRowsAboutToBeRemoved),
            connect(model, &M::rowsRemoved, this, &GridSortProxy::sourceRowsRemoved),
            connect(model, &M::dataChanged, this, &GridSortProxy::sourceDataChanged),
            connect(model, &M::headerDataChanged, this,
                    [this](Qt::Orientation orientation, int first, int last) {
                        if (orientation == Qt::Horizontal)
                            emit headerDataChanged(orientation, first, last);
                    }),
            // Its rows go with it, quietly: the views are most often going too.
            connect(model, &QObject::destroyed, this,
                    [this] {
                        m_rows.clear();
                        m_shownAt.clear();
                        dropKeys();
                    }),
        };
    }
    dropKeys();
    rebuild();
    endResetModel();
}

QModelIndex GridSortProxy::mapToSource(const QModelIndex& proxy) const
{
    if (!proxy.isValid() || !sourceModel() || size_t(proxy.row()) >= m_rows.size())
        return QModelIndex();
    return sourceModel()->index(m_rows[size_t(proxy.row())], proxy.column());
}

QModelIndex GridSortProxy::mapFromSource(const QModelIndex& source) const
{
    if (!source.isValid() || source.parent().isValid() || size_t(source.row()) >= m_shownAt.size())
        return QModelIndex();
    const int shown = m_shownAt[size_t(source.row())];
    return shown < 0 ? QModelIndex() : index(shown, source.column());
}

QModelIndex GridSortProxy::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || size_t(row) >= m_rows.size() || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex GridSortProxy::parent(const QModelIndex&) const
{
    return QModelIndex();
}

QModelIndex GridSortProxy::sibling(int row, int column, const QModelIndex& index) const
{
    return index.isValid() ? this->index(row, column) : QModelIndex();
}

int GridSortProxy::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GridSortProxy::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

bool GridSortProxy::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_rows.empty();
}

QVariant GridSortProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Titles stay when the filter leaves no row.
    if (orientation == Qt::Horizontal && sourceModel())
        return sourceModel()->headerData(section, orientation, role);
    return QAbstractProxyModel::headerData(section, orientation, role);
}

void GridSortProxy::sort(int column, Qt::SortOrder order)
{
    beginLayout();
    m_sortColumn = column < 0 ? -1 : column;
    m_sortOrder = order;
    if (m_sortColumn < 0)
        dropKeys(); // unsorted: the keys would only take room
    rebuild();
    endLayout();
}

void GridSortProxy::setQuickFilter(int column, const QString& text)
{
    beginResetModel();
    m_filterColumn = qMax(0, column);
    m_filterText = text;
    rebuild();
    endResetModel();
}

bool GridSortProxy::accepts(int sourceRow) const
{
    if (m_filterText.isEmpty())
        return true;
    const QModelIndex index = sourceModel()->index(sourceRow, m_filterColumn);
    if (!index.isValid()) // no such column: nothing to filter by
        return true;
    return index.data(Qt::DisplayRole).toString().contains(m_filterText, Qt::CaseInsensitive);
}

bool GridSortProxy::lessThanValues(const QVariant& a, const QVariant& b) const
{
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    if (isNumber(a) && isNumber(b))
        return a.toDouble() < b.toDouble();
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate();
    if (a.typeId() == QMetaType::QTime && b.typeId() == QMetaType::QTime)
        return a.toTime() < b.toTime();
    const int order = m_collator.compare(a.toString(), b.toString());
    if (order != 0)
        return order < 0;
    // Equal to the collator ("ana" and "Ana"): keep the result stable and total.
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) < 0;
}

bool GridSortProxy::before(int a, int b) const
{
    if (m_sortColumn >= 0) {
        const QVariant va = sourceModel()->index(a, m_sortColumn).data(Qt::EditRole);
        const QVariant vb = sourceModel()->index(b, m_sortColumn).data(Qt::EditRole);
        const bool ascending = m_sortOrder == Qt::AscendingOrder;
        if (ascending ? lessThanValues(va, vb) : lessThanValues(vb, va))
            return true;
        if (ascending ? lessThanValues(vb, va) : lessThanValues(va, vb))
            return false;
    }
    return a < b;
}

int GridSortProxy::insertionPoint(int sourceRow) const
{
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), sourceRow,
                                     [this](int shown, int row) { return before(shown, row); });
    return int(at - m_rows.begin());
}

void GridSortProxy::rebuild()
{
    m_rows.clear();
    const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
    m_rows.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row)
        if (accepts(row))
            m_rows.push_back(row);
    if (m_sortColumn >= 0 && m_sortColumn < columnCount()) {
        if (m_keyColumn != m_sortColumn)
            buildKeys(m_sortColumn);
        const auto less = [this](int a, int b) {
            const SortKey& ka = m_keys[size_t(a)];
            const SortKey& kb = m_keys[size_t(b)];
            if (ka.kind == SortKey::Null || kb.kind == SortKey::Null)
                return ka.kind == SortKey::Null && kb.kind != SortKey::Null;
            if (ka.kind == kb.kind)
                return ka.value < kb.value;
            // Values of two kinds in one column: compared as lessThanValues does, as texts.
            return lessThanValues(sourceModel()->index(a, m_sortColumn).data(Qt::EditRole),
                                  sourceModel()->index(b, m_sortColumn).data(Qt::EditRole));
        };
        if (m_sortOrder == Qt::AscendingOrder)
            std::stable_sort(m_rows.begin(), m_rows.end(), less);
        else
            std::stable_sort(m_rows.begin(), m_rows.end(), [&less](int a, int b) { return less(b, a); });
    }
    m_shownAt.assign(size_t(rows), -1);
    rebuildPositions();
}

void GridSortProxy::rebuildPositions()
{
    std::fill(m_shownAt.begin(), m_shownAt.end(), -1);
    for (size_t shown = 0; shown < m_rows.size(); ++shown)
        m_shownAt[size_t(m_rows[shown])] = int(shown);
}

void GridSortProxy::dropKeys() const
{
    m_keyColumn = -1;
    std::vector<SortKey>().swap(m_keys);
}

void GridSortProxy::buildKeys(int column) const
{
    const QAbstractItemModel* model = sourceModel();
    const int rows = model->rowCount();
    m_keys.assign(size_t(rows), SortKey());
    m_keyColumn = column;
    // Each text once: its collation key, and its place among the others. The
    // texts are told apart by an open-addressed table of their indexes, with a
    // plain hash of their characters: a million lookups take a fraction of what
    // the container's seeded hash takes.
    std::vector<QString> texts;
    std::vector<quint32> textHashes;
    size_t capacity = 16;
    while (capacity < size_t(rows) * 2)
        capacity *= 2;
    std::vector<int> buckets(capacity, -1);
    const size_t mask = capacity - 1;
    const auto textIndex = [&](QString&& text) {
        quint32 hash = 2166136261u; // FNV-1a over the UTF-16 units
        for (const QChar c : std::as_const(text))
            hash = (hash ^ c.unicode()) * 16777619u;
        size_t slot = hash & mask;
        while (buckets[slot] >= 0) {
            const int index = buckets[slot];
            if (textHashes[size_t(index)] == hash && texts[size_t(index)] == text)
                return index;
            slot = (slot + 1) & mask;
        }
        buckets[slot] = int(texts.size());
        texts.push_back(std::move(text));
        textHashes.push_back(hash);
        return buckets[slot];
    };
    for (int row = 0; row < rows; ++row) {
        const QVariant v = model->index(row, column).data(Qt::EditRole);
        SortKey& key = m_keys[size_t(row)];
        if (v.isNull())
            continue;
        if (isNumber(v)) {
            key = {SortKey::Number, v.toDouble()};
        } else if (v.typeId() == QMetaType::QDate) {
            key = {SortKey::Date, double(v.toDate().toJulianDay())};
        } else if (v.typeId() == QMetaType::QTime) {
            const QTime t = v.toTime();
            key = {SortKey::Time, t.isValid() ? double(t.msecsSinceStartOfDay()) : -1.0};
        } else {
            key = {SortKey::Text, double(textIndex(v.toString()))};
        }
    }
    std::vector<int>().swap(buckets);
    if (texts.empty())
        return;
    std::vector<QCollatorSortKey> collated;
    collated.reserve(texts.size());
    for (const QString& text : texts)
        collated.push_back(m_collator.sortKey(text));
    // As lessThanValues orders two texts: by the collator, then case ignored.
    const auto compare = [&](int a, int b) {
        const int order = collated[size_t(a)].compare(collated[size_t(b)]);
        return order != 0 ? order : texts[size_t(a)].compare(texts[size_t(b)], Qt::CaseInsensitive);
    };
    std::vector<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b) < 0; });
    std::vector<int> rank(texts.size());
    for (size_t i = 0; i < order.size(); ++i)
        rank[size_t(order[i])] = i > 0 && compare(order[i - 1], order[i]) == 0 ? rank[size_t(order[i - 1])] : int(i);
    for (SortKey& key : m_keys)
        if (key.kind == SortKey::Text)
            key.value = rank[size_t(key.value)];
}

void GridSortProxy::beginLayout()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_layoutFrom = persistentIndexList();
    m_layoutSource.clear();
    for (const QModelIndex& shown : std::as_const(m_layoutFrom))
        m_layoutSource << QPersistentModelIndex(mapToSource(shown));
}

void GridSortProxy::endLayout()
{
    QModelIndexList to;
    to.reserve(m_layoutSource.size());
    for (const QPersistentModelIndex& source : std::as_const(m_layoutSource))
        to << mapFromSource(source);
    changePersistentIndexList(m_layoutFrom, to);
    m_layoutFrom.clear();
    m_layoutSource.clear();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridSortProxy::sourceRowsInserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    dropKeys();
    const int count = last - first + 1;
    for (int& row : m_rows)
        if (row >= first)
            row += count;
    m_shownAt.insert(m_shownAt.begin() + first, size_t(count), -1);
    for (int row = first; row <= last; ++row)
        if (accepts(row))
            showRow(row);
}

void GridSortProxy::showRow(int sourceRow)
{
    const int at = insertionPoint(sourceRow);
    beginInsertRows(QModelIndex(), at, at);
    m_rows.insert(m_rows.begin() + at, sourceRow);
    rebuildPositions();
    endInsertRows();
}

void GridSortProxy::hideRows(int from, int to)
{
    beginRemoveRows(QModelIndex(), from, to);
    m_rows.erase(m_rows.begin() + from, m_rows.begin() + to + 1);
    rebuildPositions();
    endRemoveRows();
}

void GridSortProxy::sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    // The rows go from the views while the source still has them, a run of
    // adjacent shown rows at a time, the last run first.
    std::vector<int> shown;
    for (int row = first; row <= last && size_t(row) < m_shownAt.size(); ++row)
        if (m_shownAt[size_t(row)] >= 0)
            shown.push_back(m_shownAt[size_t(row)]);
    std::sort(shown.begin(), shown.end());
    while (!shown.empty()) {
        size_t start = shown.size() - 1;
        while (start > 0 && shown[start - 1] == shown[start] - 1)
            --start;
        hideRows(shown[start], shown.back());
        shown.resize(start);
    }
}

void GridSortProxy::sourceRowsRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    dropKeys();
    const int count = last - first + 1;
    for (int& row : m_rows)
        if (row > last)
            row -= count;
    m_shownAt.erase(m_shownAt.begin() + first, m_shownAt.begin() + qMin(last + 1, int(m_shownAt.size())));
}

void GridSortProxy::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                      const QList<int>& roles)
{
    if (!topLeft.isValid() || topLeft.parent().isValid())
        return;
    const bool sortTouched = m_sortColumn >= topLeft.column() && m_sortColumn <= bottomRight.column();
    const bool filterTouched =
        !m_filterText.isEmpty() && m_filterColumn >= topLeft.column() && m_filterColumn <= bottomRight.column();
    if (sortTouched)
        dropKeys();
    const int last = qMin(bottomRight.row(), int(m_shownAt.size()) - 1);
    for (int row = topLeft.row(); row <= last; ++row) {
        const int shown = m_shownAt[size_t(row)];
        const bool accepted = filterTouched ? accepts(row) : shown >= 0;
        if (shown >= 0 && !accepted) {
            hideRows(shown, shown);
        } else if (shown < 0 && accepted) {
            showRow(row);
        } else if (shown >= 0 && sortTouched && m_sortColumn >= 0) {
            // Where the row belongs among the others, and moved there if elsewhere.
            m_rows.erase(m_rows.begin() + shown);
            const int at = insertionPoint(row);
            m_rows.insert(m_rows.begin() + shown, row);
            if (at != shown) {
                beginMoveRows(QModelIndex(), shown, shown, QModelIndex(), at > shown ? at + 1 : at);
                m_rows.erase(m_rows.begin() + shown);
                m_rows.insert(m_rows.begin() + at, row);
                rebuildPositions();
                endMoveRows();
            }
        }
    }
    int from = -1, to = -1;
    for (int row = topLeft.row(); row <= last; ++row) {
        const int shown = m_shownAt[size_t(row)];
        if (shown >= 0) {
            from = from < 0 ? shown : qMin(from, shown);
            to = qMax(to, shown);
        }
    }
    if (from >= 0)
        emit dataChanged(index(from, topLeft.column()), index(to, bottomRight.column()), roles);
}

// ---- DBGrid ------------------------------------------------------------------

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

    // What number columns need follows the rows shown.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DBGrid::measureColumns);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DBGrid::measureColumns);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DBGrid::measureColumns);
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        for (int c = from.column(); c <= to.column(); ++c)
            if (c < m_least.size() && m_least[c] >= 0) // a number column
                return measureColumns();
    });

    auto* findShortcut = new QShortcut(QKeySequence::Find, this, this, &DBGrid::showFindDialog);
    findShortcut->setContext(Qt::WidgetWithChildrenShortcut);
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
    m_model->setTable(table);
    if (table)
        m_tableConnection = connect(table, &MemTable::currentChanged, this, &DBGrid::followTable);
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
            if (columnWidth(c) < least[c])
                setColumnWidth(c, least[c]);
        return;
    }
    const int available = viewport()->width();
    if (available <= 0)
        return;
    const QList<GridColumn>& columns = m_model->columns();
    const bool anyWrap = std::any_of(columns.begin(), columns.end(), [](const GridColumn& c) { return c.wrap; });
    QList<int> natural;
    QList<bool> sharing;
    QList<int> width(count, 0);
    for (int c = 0; c < count; ++c) {
        natural << naturalWidth(c);
        // With wrapping columns, they alone give way: the others keep their widths.
        sharing << (!anyWrap || columns[c].wrap);
        if (!sharing[c])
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
    for (int c = 0; c < count - 1; ++c) {
        setColumnWidth(c, width[c]);
        used += width[c];
    }
    setColumnWidth(count - 1, qMax(width[count - 1], available - used));
}

void DBGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    fitColumns();
}

void DBGrid::keyPressEvent(QKeyEvent* event)
{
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
    const QModelIndex source = row >= 0 && row < m_model->rowCount() ? m_model->index(row, 0) : QModelIndex();
    const QModelIndex shown = m_proxy->mapFromSource(source);
    if (shown.isValid()) {
        selectionModel()->setCurrentIndex(shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(shown);
    } else {
        selectionModel()->clear();
    }
    m_syncing = false;
}

void DBGrid::followGrid(const QModelIndex& current)
{
    if (m_syncing || !current.isValid() || !table())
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

void DBGrid::setQuickFilter(int column, const QString& text)
{
    // Rows leaving the view would drag the table along: decide where it goes here.
    const int record = table() ? table()->recNo() : -1;
    m_syncing = true;
    m_proxy->setQuickFilter(column, text);
    m_syncing = false;
    const QModelIndex shown = record >= 0 ? m_proxy->mapFromSource(m_model->index(record, 0)) : QModelIndex();
    if (shown.isValid())
        followTable(record);
    else if (m_proxy->rowCount() > 0)
        setCurrentIndex(m_proxy->index(0, 0));
    else
        selectionModel()->clear();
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
    for (const GridColumn& c : m_model->columns())
        columns->addItem(c.title);
    const int current = currentIndex().isValid() ? currentIndex().column() : 0;
    columns->setCurrentIndex(chosen >= 0 && chosen < columns->count() ? chosen : current);
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->findChild<QLineEdit*>(QStringLiteral("edTexto"))->setFocus();
}
