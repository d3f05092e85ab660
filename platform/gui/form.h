#pragma once

#include "datasource.h"
#include "guard.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QShowEvent>
#include <QTimer>
#include <QWidget>
#include <vector>

class DBGrid;
class MemTable;

// Windows are laid out at 144 dots per inch; on a 96 dpi screen a design size
// of 144 pixels is 96 pixels (Qt scales further with the screen's own factor).
constexpr int designScaled(int designPixels)
{
    return designPixels * 96 / 144;
}

namespace formdetail {
// Before the first show: the window no larger than the available area of its
// screen (its frame included), and, when it has no owner, centred on it.
void fitToScreen(QWidget& window, bool centre);
// Runs the handler when Return or Enter is pressed in the control.
void onEnterKey(QWidget* control, std::function<void()> handler);
// Before the first show: every memo of the window hands Tab on to the next
// control and is as many lines high as its "minimumLines" property asks; memos,
// grids and framed pictures draw their whole border at any scale; every
// exclusive group of option buttons takes the keys of a RadioGroup.
void prepareControls(QWidget& window);
} // namespace formdetail

// What every window does the same way, whatever its kind (dialog, main window):
//  - FormShow runs once, at the first show, inside the error guard;
//  - FormCloseQuery may keep the window open when it is closed; FormClose runs
//    when it does close;
//  - handlers are wired with on(), which runs them inside the error guard, so an
//    exception shows the default error dialog and the window stays as it was;
//  - the window first opens within the available screen area;
//  - Tab leaves memos (and grids, which move by rows only), and comes into an
//    option group on its chosen option.
template <class Base>
class FormOf : public Base {
public:
    explicit FormOf(QWidget* parent = nullptr) : Base(parent) {}

protected:
    // Runs once, the first time the window is shown.
    virtual void FormShow() {}
    // False keeps the window open.
    virtual bool FormCloseQuery() { return true; }
    // Runs when the window closes (after FormCloseQuery allowed it).
    virtual void FormClose() {}

    // A click on the button, or the action triggered, runs the handler in the guard.
    template <class Window>
    void on(QAbstractButton* button, void (Window::*handler)())
    {
        QObject::connect(button, &QAbstractButton::clicked, this, guardedHandler(handler));
    }
    template <class Window>
    void on(QAction* action, void (Window::*handler)())
    {
        QObject::connect(action, &QAction::triggered, this, guardedHandler(handler));
    }
    // Any signal of any sender runs the handler (its arguments are dropped).
    template <class Sender, class Signal, class Window>
    void on(Sender* sender, Signal signal, void (Window::*handler)())
    {
        QObject::connect(sender, signal, this, guardedHandler(handler));
    }
    // Runs the handler in the guard as soon as the event loop has drawn the window
    // (for work that must happen with the window on screen).
    template <class Window>
    void later(void (Window::*handler)())
    {
        QTimer::singleShot(0, this, guardedHandler(handler));
    }
    // The Enter key pressed in the control runs the handler.
    template <class Window>
    void onEnter(QWidget* control, void (Window::*handler)())
    {
        formdetail::onEnterKey(control, guardedHandler(handler));
    }

    // A data source of this window on one of its data modules' tables.
    DataSource* dataSource(MemTable& table)
    {
        auto* source = new DataSource(&table, this);
        m_sources.push_back(source);
        return source;
    }
    // Hands every value being typed to its table, before anything saves or reads it.
    void commitEdits()
    {
        for (DataSource* source : m_sources)
            source->updateRecord();
    }

    bool event(QEvent* event) override
    {
        // Polished once, before the layout is first worked out and before any show.
        if (event->type() == QEvent::Polish)
            formdetail::prepareControls(*this);
        return Base::event(event);
    }

    void showEvent(QShowEvent* event) override
    {
        if (!m_shown && !event->spontaneous())
            formdetail::fitToScreen(*this, Base::parentWidget() == nullptr);
        Base::showEvent(event);
        if (m_shown || event->spontaneous())
            return;
        m_shown = true;
        guarded(this, [this] { FormShow(); });
    }

    void closeEvent(QCloseEvent* event) override
    {
        bool mayClose = false;
        guarded(this, [this, &mayClose] { mayClose = FormCloseQuery(); });
        if (!mayClose) {
            event->ignore();
            return;
        }
        guarded(this, [this] { FormClose(); });
        Base::closeEvent(event);
    }

private:
    template <class Window>
    auto guardedHandler(void (Window::*handler)())
    {
        static_assert(std::is_base_of_v<FormOf, Window>, "a handler of this window");
        return [this, handler](auto&&...) {
            guarded(this, [this, handler] { (static_cast<Window*>(this)->*handler)(); });
        };
    }

    std::vector<DataSource*> m_sources;
    bool m_shown = false;
};

// A modal dialog. Callers create it, set its public fields, exec() it, read
// its results only when exec() gave QDialog::Accepted, and free it.
// Keys: Enter presses the focused button (else the default button, as in any
// dialog); Escape presses "Cancelar" (the button named btnCancelar) and, in a
// dialog without one, closes it as its close box does. Controls that give Enter
// a meaning of their own (onEnter, a grid that chooses its row) keep it.
class Form : public FormOf<QDialog> {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

    // The modal result OK, after the edits are handed to their tables and save() ran;
    // when save() raises, the dialog stays open with what was typed.
    template <class Save>
    void saveAndClose(Save&& save)
    {
        commitEdits();
        save();
        accept();
    }
    // The modal result Cancel; nothing more is saved.
    void cancelAndClose() { reject(); }
};

// The main window of a program.
class MainForm : public FormOf<QMainWindow> {
    Q_OBJECT
public:
    explicit MainForm(QWidget* parent = nullptr);
};

// A top-level widget window (the two tools' single windows).
class WidgetForm : public FormOf<QWidget> {
    Q_OBJECT
public:
    explicit WidgetForm(QWidget* parent = nullptr);
};
