/*
 * Delivers each event through QApplication::notify and catches what it throws. The error dialog
 * opens over the receiving widget's window, otherwise the active window, and the event then counts
 * as unhandled.
 */
#include "guard.h"

#include <QWidget>

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        auto* widget = qobject_cast<QWidget*>(receiver);
        Prompts::instance().showError(widget ? widget->window() : activeWindow(), e);
    } catch (...) {
        Prompts::instance().showError(activeWindow(), QStringLiteral("Error desconocido"));
    }
    return false;
}
