#pragma once

#include <QAbstractProxyModel>
#include <QCollator>
#include <QList>
#include <QPersistentModelIndex>
#include <vector>

// Sorts without regard to case (and with Spanish accents in their place), empty
// values first, numbers and dates by value; filters rows whose column contains a text.
// The rows shown are two arrays (shown row to source row and back): a new filter
// or sort is worked out in one pass over the rows, a sort reading each row's
// value once and turning it into a number (the value, or the rank of its text
// among the column's texts) before sorting the rows by those numbers. A source
// row added, taken away or changed is placed alone, where a full sort would put
// it. Flat source models only (a table's rows).
class GridSortProxy : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit GridSortProxy(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* model) override;
    QModelIndex mapToSource(const QModelIndex& proxy) const override;
    QModelIndex mapFromSource(const QModelIndex& source) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Orders the rows by the column's values, equal ones in the source's order;
    // -1 shows the source's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // How a quick filter matches a row's shown value, case ignored.
    enum class Match { Contains, Equals };
    // Shows only the rows whose column shows the text (contains it or is it,
    // case ignored), as a reset of the rows shown; "contains" an empty text
    // shows every row. A reset of the source (a list filled again) drops the
    // filter: the new rows all show.
    void setQuickFilter(int column, const QString& text, Match match = Match::Contains);
    bool isFiltered() const { return m_filterMatch == Match::Equals || !m_filterText.isEmpty(); }
    int quickFilterColumn() const { return m_filterColumn; }
    const QString& quickFilterText() const { return m_filterText; }
    Match quickFilterMatch() const { return m_filterMatch; }

    // The order of two values: null first, numbers, dates and times by value,
    // the rest as text by the collator, case ignored.
    bool lessThanValues(const QVariant& a, const QVariant& b) const;

private:
    struct SortKey {
        enum Kind : quint8 { Null, Number, Date, Time, Text };
        Kind kind = Null;
        union {
            double number = 0; // a Number
            qint64 order;      // the day, the millisecond of the day, the text's rank
        };
        bool lessSameKind(const SortKey& other) const
        {
            return kind == Number ? number < other.number : order < other.order;
        }
    };

    bool accepts(int sourceRow) const;
    // Source row a is shown before source row b: by the sort column, then by source order.
    bool before(int a, int b) const;
    // Where a source row not shown goes among the rows shown.
    int insertionPoint(int sourceRow) const;
    // A source row not shown appears at its place; shown rows from..to go.
    void showRow(int sourceRow);
    void hideRows(int from, int to);
    void rebuild();
    void rebuildPositions();
    void buildKeys(int column) const;
    void dropKeys() const;
    // A change of the order the views must know of, persistent indexes kept.
    void beginLayout();
    void endLayout();

    void sourceRowsInserted(const QModelIndex& parent, int first, int last);
    void sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void sourceRowsRemoved(const QModelIndex& parent, int first, int last);
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);

    QCollator m_collator;
    std::vector<int> m_rows;     // shown row -> source row
    std::vector<int> m_shownAt;  // source row -> shown row, -1 when filtered out
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_filterColumn = 0;
    QString m_filterText;
    Match m_filterMatch = Match::Contains;
    mutable std::vector<SortKey> m_keys; // per source row, for m_keyColumn
    mutable int m_keyColumn = -1;        // -1: no keys
    mutable int m_textRanks = -1;        // the keys are texts ranked 0..n-1 and nulls; -1: other values too
    QModelIndexList m_layoutFrom;
    QList<QPersistentModelIndex> m_layoutSource;
    std::vector<QMetaObject::Connection> m_sourceConnections;
};
