#pragma once

#include <QGroupBox>
#include <QStringList>

class QAbstractButton;
class QButtonGroup;
class QGridLayout;

// A captioned group of option buttons, one chosen at most, laid out in columns
// (filled top to bottom). The items and the chosen one are set in code or in a
// .ui file (properties "items", "columns", "itemIndex").
//
// Keys, as in any desktop toolkit: Tab comes into the group on the chosen option
// (the first when none is), the arrow keys choose as they move, and Enter on an
// option chooses it; none of them reaches the dialog's default button.
class RadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QStringList items READ items WRITE setItems)
    Q_PROPERTY(int columns READ columns WRITE setColumns)
    Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex)
public:
    explicit RadioGroup(QWidget* parent = nullptr);

    QStringList items() const { return m_items; }
    void setItems(const QStringList& items);
    int columns() const { return m_columns; }
    void setColumns(int columns);
    // The chosen item, -1 when none; -1 (or any index out of range) clears the choice.
    // An index set before its item exists is chosen when the items come (uic sets
    // the items, which are texts, after the other properties).
    int itemIndex() const;
    void setItemIndex(int index);
    // The chosen item as the enumeration whose values are the item indexes;
    // none when no item is chosen.
    template <class Choice>
    Choice chosen(Choice none) const
    {
        const int index = itemIndex();
        return index < 0 ? none : static_cast<Choice>(index);
    }
    // The option button of an item, named "<group name>_<index>".
    QAbstractButton* button(int index) const;

signals:
    // The user chose an item (not emitted for setItemIndex).
    void itemClicked(int index);

private:
    void rebuild();

    QStringList m_items;
    int m_columns = 1;
    int m_chosen = -1;
    QButtonGroup* m_group;
    QGridLayout* m_layout;
};

namespace optionkeys {
// Gives the option buttons of an exclusive group the keys of a RadioGroup (Tab
// onto the chosen one, arrows choose, Enter chooses). Buttons added later are
// taken on by calling it again; a button already taken on is left as it is.
void attach(QButtonGroup* group);
} // namespace optionkeys
