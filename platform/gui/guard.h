#pragma once

#include "prompts.h"

#include <QApplication>
#include <exception>
#include <utility>

class QWidget;

// Runs one event handler; an exception that leaves it is shown in the default
// error dialog and the program goes on. Returns false when the handler raised.
template <typename Fn>
bool guarded(QWidget* parent, Fn&& handler)
{
    try {
        std::forward<Fn>(handler)();
        return true;
    } catch (const std::exception& e) {
        Prompts::instance().showError(parent, e);
    }
    return false;
}

// A slot for connect() that runs fn inside the guard:
//   connect(btnOK, &QPushButton::clicked, this, guardedSlot(this, [this] { btnOKClick(); }));
template <typename Fn>
auto guardedSlot(QWidget* parent, Fn fn)
{
    return [parent, fn = std::move(fn)](auto&&...) { guarded(parent, fn); };
}

// The backstop: whatever escapes an event handler without its own guard is
// shown in the default error dialog instead of ending the program. Qt's widget
// code is built without cleanups for exceptions, so one that unwinds through it
// leaks a little: handlers run inside guarded(), this only catches mistakes.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
