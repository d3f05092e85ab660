#pragma once

#include <QCollator>
#include <QString>
#include <memory>
#include <vector>

// Ranks texts in the order a collator gives them, for sorting a column of a
// great many rows. Each distinct text is collated once: the first eight bytes
// of its collation key, packed into one number, order the texts by a radix
// pass, and whole keys are compared only where those numbers tie.
// Texts equal to the collator are then ordered case ignored, as the grid does.
// Short texts of blanks, digits and unaccented letters (plates, codes) need no
// key at all where the collator is shown to order them by their characters.
class TextRanker {
public:
    explicit TextRanker(const QCollator& collator);
    ~TextRanker();
    TextRanker(const TextRanker&) = delete;
    TextRanker& operator=(const TextRanker&) = delete;

    // For each text its rank among the distinct texts given (0 the first;
    // texts that neither the collator nor a case-blind comparison tell apart
    // share one), -1 where there is no text. rankCount() tells how many ranks.
    std::vector<int> rank(const std::vector<const QString*>& texts);
    int rankCount() const { return m_ranks; }

private:
    // The ranks of texts all of plain characters, from a packed number each
    // (no collation key, no table of distinct texts); false when a text is not.
    bool rankPlain(const std::vector<const QString*>& texts, std::vector<int>& ranks);

    struct Engine;
    QCollator m_collator;
    std::unique_ptr<Engine> m_engine; // the collator's engine itself; none when it cannot be opened
    int m_ranks = 0;
};

// Orders items by a key of each in 0..keys-1 in one counting pass, items of
// one key kept in the order they had; descending puts the highest key first.
template <class KeyOf>
void countingSort(std::vector<int>& items, int keys, bool descending, KeyOf keyOf)
{
    std::vector<size_t> start(size_t(keys) + 1, 0);
    const auto slot = [&](int item) { return size_t(descending ? keys - 1 - keyOf(item) : keyOf(item)); };
    for (const int item : items)
        ++start[slot(item) + 1];
    for (size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];
    std::vector<int> sorted(items.size());
    for (const int item : items)
        sorted[start[slot(item)]++] = item;
    items.swap(sorted);
}
