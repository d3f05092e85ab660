#include "dialogparts.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QToolBar>
#include <QWidget>

namespace report {

QSize sizeWithinScreen(const QWidget& window, const QSize& preferred)
{
    const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return preferred;
    // The frame is known only once the window is shown: leave room for that of a
    // window already framed, and at least for a title bar and borders of the
    // usual size, as the toolkit's dialogs assume when they place themselves.
    QSize frame(10, 40);
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other->isVisible() && other->frameGeometry() != other->geometry()) {
            frame = frame.expandedTo(other->frameGeometry().size() - other->geometry().size());
            break;
        }
    }
    return preferred.boundedTo(screen->availableGeometry().size() - frame);
}

QAction* addNamedAction(QToolBar& bar, const char* name, const QString& text, const QString& tip)
{
    QAction* action = bar.addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(tip);
    bar.widgetForAction(action)->setObjectName(QLatin1String(name));
    return action;
}

} // namespace report
