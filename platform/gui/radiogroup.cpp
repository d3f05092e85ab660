#include "radiogroup.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>

namespace optionkeys {

namespace {

const char* const kTaken = "optionKeys";

// Tab stops at one option of the group only: the chosen one, else the first
// that can take the focus. The others are still reached by the mouse and arrows.
void settleTabStop(const QButtonGroup* group)
{
    const QList<QAbstractButton*> options = group->buttons();
    QAbstractButton* stop = group->checkedButton();
    for (QAbstractButton* option : options)
        if (!stop && option->isEnabled() && !option->isHidden())
            stop = option;
    for (QAbstractButton* option : options)
        option->setFocusPolicy(option == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

// The keys of one group's options.
class OptionKeys : public QObject {
public:
    explicit OptionKeys(QButtonGroup* group) : QObject(group), m_group(group) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* option = qobject_cast<QAbstractButton*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (!option || modifiers != Qt::NoModifier || !option->isEnabled())
            return false;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Chosen. Unless choosing moved the focus on, the key goes on to the
            // group, which may give Enter a meaning of its own (a Form never lets
            // it press its default button).
            {
                const QWidget* before = QApplication::focusWidget();
                option->click();
                return QApplication::focusWidget() != before;
            }
        case Qt::Key_Up:
        case Qt::Key_Left:
            step(option, -1);
            return true;
        case Qt::Key_Down:
        case Qt::Key_Right:
            step(option, +1);
            return true;
        default:
            return false;
        }
    }

private:
    // The next option in the group's order that can be chosen (none past the
    // ends) gets the focus and is then chosen, so whatever choosing it does with
    // the focus has the last word.
    void step(QAbstractButton* from, int direction)
    {
        const QList<QAbstractButton*> options = m_group->buttons();
        for (qsizetype i = options.indexOf(from) + direction; i >= 0 && i < options.size(); i += direction) {
            QAbstractButton* next = options.at(i);
            if (!next->isEnabled() || next->isHidden())
                continue;
            next->setFocus(direction < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            next->click();
            return;
        }
    }

    QButtonGroup* m_group;
};

} // namespace

void attach(QButtonGroup* group)
{
    if (!group->exclusive())
        return;
    auto* keys = group->findChild<OptionKeys*>(QString(), Qt::FindDirectChildrenOnly);
    if (!keys) {
        keys = new OptionKeys(group);
        QObject::connect(group, &QButtonGroup::buttonToggled, keys, [group] { settleTabStop(group); });
    }
    for (QAbstractButton* option : group->buttons()) {
        if (option->property(kTaken).toBool())
            continue;
        option->setProperty(kTaken, true);
        option->installEventFilter(keys);
    }
    settleTabStop(group);
}

} // namespace optionkeys

RadioGroup::RadioGroup(QWidget* parent)
    : QGroupBox(parent), m_group(new QButtonGroup(this)), m_layout(new QGridLayout(this))
{
    m_group->setExclusive(true);
    // Takes a place in a tab order set on it (the toolkit skips a widget without
    // focus); the options are put in that place whenever they are made.
    setFocusPolicy(Qt::TabFocus);
    // Focus given to the group goes to its tab stop, the chosen option.
    connect(m_group, &QButtonGroup::buttonToggled, this, [this] {
        setFocusProxy(m_group->checkedButton() ? m_group->checkedButton() : m_group->button(0));
    });
    connect(m_group, &QButtonGroup::idClicked, this, [this](int index) {
        m_chosen = index;
        emit itemClicked(index);
    });
}

void RadioGroup::setItems(const QStringList& items)
{
    m_items = items;
    rebuild();
}

void RadioGroup::setColumns(int columns)
{
    m_columns = qMax(1, columns);
    rebuild();
}

int RadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    m_chosen = index; // kept for items set later (a .ui file sets the index first)
    if (QAbstractButton* chosen = m_group->button(index)) {
        chosen->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; clearing needs it off for a moment.
    if (QAbstractButton* checked = m_group->checkedButton()) {
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
}

QAbstractButton* RadioGroup::button(int index) const
{
    return m_group->button(index);
}

void RadioGroup::rebuild()
{
    for (QAbstractButton* old : m_group->buttons()) {
        m_group->removeButton(old);
        delete old;
    }
    const int rows = (int(m_items.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < m_items.size(); ++i) {
        auto* option = new QRadioButton(m_items.at(i), this);
        option->setObjectName(objectName() + QLatin1Char('_') + QString::number(i));
        m_group->addButton(option, i);
        m_layout->addWidget(option, rows ? i % rows : 0, rows ? i / rows : 0);
    }
    // uic sets the items (texts) after the tab order: the new options, which
    // join the end of the window's tab chain, move to the group's place in it.
    setFocusProxy(nullptr);
    QWidget* previous = this;
    for (QAbstractButton* option : m_group->buttons()) {
        QWidget::setTabOrder(previous, option);
        previous = option;
    }
    optionkeys::attach(m_group);
    setFocusProxy(m_group->button(0)); // the group itself is no tab stop
    setItemIndex(m_chosen);
}
