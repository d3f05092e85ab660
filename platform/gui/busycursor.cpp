#include "busycursor.h"

#include "busy.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

namespace {

void showBusyCursor()
{
    // Only the user-interface thread has a cursor to change.
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    busyHook = nullptr; // already shown: later statements only test the pointer
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // A zero timer fires once an event loop takes control again.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        QGuiApplication::restoreOverrideCursor();
        busyHook = showBusyCursor;
    });
}

} // namespace

void installBusyCursor()
{
    busyHook = showBusyCursor;
}
