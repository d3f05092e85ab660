/*
 * Shows a flat source model's rows through one quick filter on a column and one sort column.
 * m_rows lists the source rows in shown order and m_shownAt maps each source row to its shown
 * position, or -1 when the filter hides it; rebuild recomputes both, and every other change must
 * keep the two in step. Sort keys for one column are cached in m_keys and dropped whenever row
 * numbers or that column's values change. Source resets and column changes reset the proxy, source
 * layout changes and moves re-sort with persistent indexes remapped, and inserted, removed or
 * edited rows are handled one by one with insert, remove and move signals.
 */
#include "gridsortproxy.h"

#include "memtable.h"
#include "memtablemodel.h"
#include "textrank.h"

#include <algorithm>

namespace {

// Only these three variant types compare by value as doubles; any other type, unsigned ones
// included, falls through to the text comparison in lessThanValues.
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
    // Texts compare by this collator in lessThanValues, and TextRanker receives it when the keys
    // are built.
    m_collator = QCollator(QLocale(QLocale::Spanish, QLocale::Argentina));
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

void GridSortProxy::setSourceModel(QAbstractItemModel* model)
{
    // The reset spans the whole change of source; the old connections go first, so a previous
    // source's signals no longer reach this proxy.
    beginResetModel();
    for (const auto& c : m_sourceConnections)
        disconnect(c);
    m_sourceConnections.clear();
    QAbstractProxyModel::setSourceModel(model);
    if (model) {
        using M = QAbstractItemModel;
        const auto beginReset = [this] { beginResetModel(); };
        // A source reset or a change of columns empties the filter text and puts Contains back;
        // the sort column stays.
        const auto endReset = [this] {
            m_filterText.clear();
            m_filterMatch = Match::Contains;
            dropKeys();
            rebuild();
            endResetModel();
        };
        const auto beginMove = [this] { beginLayout(); };
        // A layout change or a row move keeps the filter but drops the keys, whose slots follow
        // source row numbers that may now hold other values.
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
                        // No signals here: the rows are cleared so no later mapping reaches into
                        // the destroyed model.
                        m_rows.clear();
                        m_shownAt.clear();
                        dropKeys();
                    }),
        };
    }
    // Dropping first keeps rebuild from reusing keys of the previous model just because
    // m_keyColumn matches.
    dropKeys();
    rebuild();
    endResetModel();
}

QModelIndex GridSortProxy::mapToSource(const QModelIndex& proxy) const
{
    // A proxy row is an index into m_rows; anything out of range maps to an invalid index.
    if (!proxy.isValid() || !sourceModel() || size_t(proxy.row()) >= m_rows.size())
        return QModelIndex();
    return sourceModel()->index(m_rows[size_t(proxy.row())], proxy.column());
}

QModelIndex GridSortProxy::mapFromSource(const QModelIndex& source) const
{
    if (!source.isValid() || source.parent().isValid() || size_t(source.row()) >= m_shownAt.size())
        return QModelIndex();
    // A negative entry means the filter hides that source row.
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
    // Only the given index's validity matters; its own row and column are ignored.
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
    // Any negative column is stored as -1, meaning unsorted, which also puts rows back in source
    // order in rebuild.
    m_sortColumn = column < 0 ? -1 : column;
    m_sortOrder = order;
    if (m_sortColumn < 0)
        dropKeys(); // unsorted: the keys would only take room
    rebuild();
    endLayout();
}

void GridSortProxy::setQuickFilter(int column, const QString& text, Match match)
{
    beginResetModel();
    // A negative column is clamped to 0; a full reset follows because the set of shown rows may
    // change wholesale.
    m_filterColumn = qMax(0, column);
    m_filterText = text;
    m_filterMatch = match;
    rebuild();
    endResetModel();
}

bool GridSortProxy::accepts(int sourceRow) const
{
    if (!isFiltered())
        return true;
    const QModelIndex index = sourceModel()->index(sourceRow, m_filterColumn);
    if (!index.isValid()) // no such column: nothing to filter by
        return true;
    const QString shown = index.data(Qt::DisplayRole).toString();
    // Equals takes "ana" as "ANA" but not "Mariana"; Contains with "an" takes "Ana" and "Juan" as
    // well.
    if (m_filterMatch == Match::Equals)
        return shown.compare(m_filterText, Qt::CaseInsensitive) == 0;
    return shown.contains(m_filterText, Qt::CaseInsensitive);
}

bool GridSortProxy::lessThanValues(const QVariant& a, const QVariant& b) const
{
    // A null sorts before any value; two nulls are neither less, so their order comes from
    // elsewhere.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    // Numbers compare as numbers: 2 comes before 10, where as texts "10" would come first.
    if (isNumber(a) && isNumber(b))
        return a.toDouble() < b.toDouble();
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate();
    if (a.typeId() == QMetaType::QTime && b.typeId() == QMetaType::QTime)
        return a.toTime() < b.toTime();
    // Mixed or other types compare as their texts through the Spanish collator.
    const int order = m_collator.compare(a.toString(), b.toString());
    if (order != 0)
        return order < 0;
    // Equal to the collator ("ana" and "Ana"): keep the result stable and total.
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) < 0;
}

// A strict order for shown rows: by the sort column when there is one, then by source row, so
// equal values keep the table's order. Descending swaps the arguments instead of negating, so
// nulls end up last when descending.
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
    // lower_bound needs m_rows already ordered by before; the result is the first shown slot whose
    // row is not before sourceRow.
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), sourceRow,
                                     [this](int shown, int row) { return before(shown, row); });
    return int(at - m_rows.begin());
}

void GridSortProxy::rebuild()
{
    m_rows.clear();
    const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
    m_rows.reserve(size_t(rows));
    // Filtered in source order, so an unsorted view lists rows as the source does.
    for (int row = 0; row < rows; ++row)
        if (accepts(row))
            m_rows.push_back(row);
    // A sort column at or past the column count is ignored and rows stay in source order.
    if (m_sortColumn >= 0 && m_sortColumn < columnCount()) {
        // Keys built for this column are reused until something drops them.
        if (m_keyColumn != m_sortColumn)
            buildKeys(m_sortColumn);
        const auto less = [this](int a, int b) {
            const SortKey& ka = m_keys[size_t(a)];
            const SortKey& kb = m_keys[size_t(b)];
            if (ka.kind == SortKey::Null || kb.kind == SortKey::Null)
                return ka.kind == SortKey::Null && kb.kind != SortKey::Null;
            if (ka.kind == kb.kind)
                return ka.lessSameKind(kb);
            // Values of two kinds in one column: compared as lessThanValues does, as texts.
            return lessThanValues(sourceModel()->index(a, m_sortColumn).data(Qt::EditRole),
                                  sourceModel()->index(b, m_sortColumn).data(Qt::EditRole));
        };
        // With only texts, each row falls in a bucket: nulls in 0 and a text of rank r in r + 1;
        // three distinct texts give four buckets, m_textRanks + 1.
        if (m_textRanks >= 0) // null first, then by rank: one counting pass
            countingSort(m_rows, m_textRanks + 1, m_sortOrder == Qt::DescendingOrder, [this](int row) {
                const SortKey& key = m_keys[size_t(row)];
                return key.kind == SortKey::Null ? 0 : int(key.order) + 1;
            });
        else if (m_sortOrder == Qt::AscendingOrder)
            std::stable_sort(m_rows.begin(), m_rows.end(), less);
        else
            std::stable_sort(m_rows.begin(), m_rows.end(), [&less](int a, int b) { return less(b, a); });
    }
    // One slot per source row, filtered ones included, so any source row can be looked up.
    m_shownAt.assign(size_t(rows), -1);
    rebuildPositions();
}

void GridSortProxy::rebuildPositions()
{
    // All positions are recomputed, since one inserted or removed shown row shifts every later
    // one.
    std::fill(m_shownAt.begin(), m_shownAt.end(), -1);
    for (size_t shown = 0; shown < m_rows.size(); ++shown)
        m_shownAt[size_t(m_rows[shown])] = int(shown);
}

void GridSortProxy::dropKeys() const
{
    m_keyColumn = -1;
    m_textRanks = -1;
    // Swapping with an empty vector frees the keys' memory, not only their size.
    std::vector<SortKey>().swap(m_keys);
}

void GridSortProxy::buildKeys(int column) const
{
    const QAbstractItemModel* model = sourceModel();
    const int rows = model->rowCount();
    m_keys.assign(size_t(rows), SortKey());
    m_keyColumn = column;
    // A memory table's column is read where the table holds it, each value
    // once, without going through the model's indexes and variants.
    const auto* tableModel = qobject_cast<const MemTableModel*>(model);
    const MemTable* table = tableModel ? tableModel->table() : nullptr;
    const int field = table ? tableModel->fieldOfColumn(column) : -1;
    // Values are read straight from the table only when the field is held in it (not read on
    // demand) and the table has at least as many rows as the model.
    const bool stored = field >= 0 && !table->fieldDef(field).readOnDemand && rows <= table->rowCount();
    // Each slot points into the table's storage or into converted; converted is reserved for every
    // row, so push_back never reallocates and those pointers stay valid.
    std::vector<const QString*> texts(size_t(rows), nullptr);
    std::vector<QString> converted; // texts that are not held as such
    converted.reserve(size_t(rows));
    bool onlyTexts = true;
    for (int row = 0; row < rows; ++row) {
        // The fetched variant lives through the iteration, so the reference v stays valid when the
        // model is read.
        const QVariant fetched = stored ? QVariant() : model->index(row, column).data(Qt::EditRole);
        const QVariant& v = stored ? table->storedAt(row, field) : fetched;
        SortKey& key = m_keys[size_t(row)];
        if (v.isNull())
            continue;
        // Stored strings are pointed to, not copied.
        if (v.typeId() == QMetaType::QString && stored) {
            key.kind = SortKey::Text;
            texts[size_t(row)] = static_cast<const QString*>(v.constData());
            continue;
        }
        // Any number, date or time rules out the counting sort; nulls do not count against it.
        onlyTexts = onlyTexts && !isNumber(v) && v.typeId() != QMetaType::QDate && v.typeId() != QMetaType::QTime;
        if (isNumber(v)) {
            key.kind = SortKey::Number;
            key.number = v.toDouble();
        } else if (v.typeId() == QMetaType::QDate) {
            key.kind = SortKey::Date;
            key.order = v.toDate().toJulianDay();
        } else if (v.typeId() == QMetaType::QTime) {
            const QTime t = v.toTime();
            key.kind = SortKey::Time;
            // An invalid time gets -1, below every valid time's milliseconds, which start at 0.
            key.order = t.isValid() ? t.msecsSinceStartOfDay() : -1;
        } else {
            key.kind = SortKey::Text;
            converted.push_back(v.toString());
            texts[size_t(row)] = &converted.back();
        }
    }
    TextRanker ranker(m_collator);
    // A rank below zero leaves the key's order as set above, which is what keeps dates and times
    // theirs.
    const std::vector<int> ranks = ranker.rank(texts);
    for (size_t row = 0; row < ranks.size(); ++row)
        if (ranks[row] >= 0)
            m_keys[row].order = ranks[row];
    // A rank count is kept only when every non-null value is text; -1 sends rebuild to the
    // comparison sort.
    m_textRanks = onlyTexts ? ranker.rankCount() : -1;
}

void GridSortProxy::beginLayout()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes and the source rows behind them are taken before m_rows changes;
    // endLayout maps each source row back through the new positions, so selections follow their
    // rows and rows the filter now hides map to invalid.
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
    // Inserted rows shift source numbers, which the keys are indexed by.
    dropKeys();
    const int count = last - first + 1;
    // Existing numbers shift before m_shownAt grows: inserting two rows at 2 turns shown rows 2,
    // 3, 4 into 4, 5, 6 and puts two -1 slots at 2, then each accepted new row is placed at its
    // sorted slot one at a time.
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
    // The search runs on m_rows before the row is added, as lower_bound needs.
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
    // Rows past m_shownAt's end are unknown to the proxy and skipped.
    for (int row = first; row <= last && size_t(row) < m_shownAt.size(); ++row)
        if (m_shownAt[size_t(row)] >= 0)
            shown.push_back(m_shownAt[size_t(row)]);
    std::sort(shown.begin(), shown.end());
    while (!shown.empty()) {
        // Runs go from the end: shown positions 2, 3, 4 and 7 are hidden as 7..7 and then 2..4, so
        // removing a later run never moves an earlier one.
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
    // The removed rows already left m_rows through hideRows; later rows shift down, so removing
    // rows 3..4 turns row 6 into 4.
    for (int& row : m_rows)
        if (row > last)
            row -= count;
    // Shown positions themselves are unchanged here, so only the slots of the removed source rows
    // go.
    m_shownAt.erase(m_shownAt.begin() + first, m_shownAt.begin() + qMin(last + 1, int(m_shownAt.size())));
}

void GridSortProxy::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                      const QList<int>& roles)
{
    if (!topLeft.isValid() || topLeft.parent().isValid())
        return;
    const auto touched = [&](int column) { return column >= topLeft.column() && column <= bottomRight.column(); };
    // The keys hold one column's values as they were: stale once any of them changes.
    if (m_keyColumn >= 0 && touched(m_keyColumn))
        dropKeys();
    const bool sortTouched = m_sortColumn >= 0 && touched(m_sortColumn);
    const bool filterTouched = isFiltered() && touched(m_filterColumn);
    // Rows beyond those the proxy knows are not looked at.
    const int last = qMin(bottomRight.row(), int(m_shownAt.size()) - 1);

    // Rows the filter no longer takes go first, and rows it now takes come last,
    // when the rows shown are in order again: each is placed by a search among them.
    std::vector<int> coming;
    std::vector<int> moving;
    for (int row = topLeft.row(); row <= last; ++row) {
        const int shown = m_shownAt[size_t(row)];
        // When the filter column is untouched, each row stays shown or hidden as it was.
        const bool accepted = filterTouched ? accepts(row) : shown >= 0;
        if (shown >= 0 && !accepted)
            hideRows(shown, shown);
        else if (shown < 0 && accepted)
            coming.push_back(row);
        else if (shown >= 0 && sortTouched)
            moving.push_back(row);
    }
    if (moving.size() == 1) {
        // Where the row belongs among the others, and moved there if elsewhere.
        const int row = moving.front();
        const int shown = m_shownAt[size_t(row)];
        // The row is taken out only for the search and put back at once, so m_rows matches the
        // views when beginMoveRows is sent.
        m_rows.erase(m_rows.begin() + shown);
        const int at = insertionPoint(row);
        m_rows.insert(m_rows.begin() + shown, row);
        if (at != shown) {
            // Qt counts a move's destination before the row leaves: a row at 1 that belongs at 3
            // among the others is moved to 4.
            beginMoveRows(QModelIndex(), shown, shown, QModelIndex(), at > shown ? at + 1 : at);
            m_rows.erase(m_rows.begin() + shown);
            m_rows.insert(m_rows.begin() + at, row);
            rebuildPositions();
            endMoveRows();
        }
    } else if (moving.size() > 1) {
        // Several rows changed at once: a search for one would look among others
        // not yet in their places, so all the rows shown are put in order again.
        beginLayout();
        // before orders by the sort column, then by source row, so this matches a full rebuild
        // without re-filtering.
        std::stable_sort(m_rows.begin(), m_rows.end(), [this](int a, int b) { return before(a, b); });
        rebuildPositions();
        endLayout();
    }
    // New rows come only now, since their search needs m_rows in order.
    for (const int row : coming)
        showRow(row);

    int from = -1, to = -1;
    // One dataChanged spans the smallest to largest shown position of the changed rows; rows shown
    // at 2 and 9 report 2..9, unchanged rows between included.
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
