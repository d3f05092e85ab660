/*
 * Helpers shared by the report windows: one adds a tool-bar action whose button carries the same
 * object name, the other links a list of controls into one tab order.
 */
#include "dialogparts.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QToolBar>
#include <QWidget>

namespace report {

QAction* addNamedAction(QToolBar& bar, const char* name, const QString& text, const QString& tip)
{
    QAction* action = bar.addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(tip);
    // The action's button gets the action's name as well, so both can be looked up by that name.
    bar.widgetForAction(action)->setObjectName(QLatin1String(name));
    return action;
}

void setTabChain(std::initializer_list<QWidget*> controls)
{
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

} // namespace report
