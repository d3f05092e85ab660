#include "form.h"

#include <QGuiApplication>
#include <QScreen>

namespace formdetail {

namespace {

// Sends Return and Enter of one control to a handler; the key goes no further,
// so a dialog's default button does not also fire.
class EnterKeyFilter : public QObject {
public:
    EnterKeyFilter(QObject* parent, std::function<void()> handler) : QObject(parent), m_handler(std::move(handler)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        m_handler();
        return true;
    }

private:
    std::function<void()> m_handler;
};

// The frame a window manager adds around a window: what the owner's frame shows,
// else a usual title bar and border.
QMargins frameAllowance(const QWidget& window)
{
    if (const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr) {
        const QRect frame = owner->frameGeometry();
        const QRect inner = owner->geometry();
        if (frame != inner)
            return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                            frame.bottom() - inner.bottom());
    }
    return QMargins(4, 30, 4, 4);
}

} // namespace

void fitToScreen(QWidget& window, bool centre)
{
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    QScreen* screen = owner && owner->screen() ? owner->screen() : window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameAllowance(window);
    const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
    QSize size = window.size().boundedTo(room);
    size = size.expandedTo(window.minimumSize().boundedTo(room));
    if (size != window.size())
        window.resize(size);
    if (centre && !window.testAttribute(Qt::WA_Moved)) {
        QRect bounds(QPoint(), size);
        bounds.moveCenter(area.center());
        window.move(bounds.topLeft());
        window.setAttribute(Qt::WA_Moved, false);
    }
}

void onEnterKey(QWidget* control, std::function<void()> handler)
{
    control->installEventFilter(new EnterKeyFilter(control, std::move(handler)));
}

} // namespace formdetail

Form::Form(QWidget* parent) : FormOf<QDialog>(parent) {}

MainForm::MainForm(QWidget* parent) : FormOf<QMainWindow>(parent) {}

WidgetForm::WidgetForm(QWidget* parent) : FormOf<QWidget>(parent) {}
