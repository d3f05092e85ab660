#include "placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

constexpr int beyondAnyDesktop = 1 << 20;

// Keeps a span [start, start + length) inside [low, low + room).
void fit(int& start, int& length, int low, int room)
{
    length = std::clamp(length, 1, std::max(1, room));
    start = std::clamp(start, low, std::max(low, low + room - length));
}

// The window manager's frame around the window; none until it has framed it.
QMargins frameMargins(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    const QMargins margins = handle ? handle->frameMargins() : QMargins();
    const bool valid = margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 && margins.bottom() >= 0;
    return valid ? margins : QMargins();
}

QRect fitWindow(QWidget* window, const QRect& bounds)
{
    const QScreen* screen = QGuiApplication::screenAt(bounds.center());
    const QRect area = (screen ? screen : window->screen())->availableGeometry();
    const QMargins frame = frameMargins(window);

    window->resize(boundsWithin(bounds, frame, area).size());
    // The window may refuse a size below its minimum: place what it took.
    const QRect applied = boundsWithin(QRect(bounds.topLeft(), window->size()), frame, area);
    window->move(applied.topLeft());
    // Before the window manager has framed a shown window, move() puts the
    // inner area at the corner; this puts the frame there, framed or not.
    if (QWindow* handle = window->windowHandle())
        handle->setFramePosition(applied.topLeft());
    return QRect(applied.topLeft(), window->size());
}

// A window placed before the window manager framed it was fitted as if it had
// no frame, and a resize before the frame came (its layout growing, say) puts
// the inner area at the corner: once the frame is known, the bounds are
// applied again.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget* window, const QRect& applied) : QObject(window), m_window(window), m_applied(applied)
    {
        window->installEventFilter(this);
    }
    void setApplied(const QRect& applied) { m_applied = applied; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const bool moved = event->type() == QEvent::Move || event->type() == QEvent::Resize;
        if (moved && !frameMargins(m_window).isNull()) {
            m_window->removeEventFilter(this);
            QMetaObject::invokeMethod(
                m_window,
                [window = m_window, applied = m_applied] {
                    if (window->windowState() == Qt::WindowNoState)
                        fitWindow(window, applied);
                },
                Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_window;
    QRect m_applied;
};

} // namespace

QRect boundsWithin(const QRect& bounds, const QMargins& frame, const QRect& area)
{
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    // The frame's corner and outer size, fitted, then back to the inner size.
    int left = bounds.x();
    int top = bounds.y();
    int width = bounds.width() + frameWidth;
    int height = bounds.height() + frameHeight;
    fit(left, width, area.left(), area.width());
    fit(top, height, area.top(), area.height());
    return {left, top, std::max(1, width - frameWidth), std::max(1, height - frameHeight)};
}

QRect placeWindow(QWidget* window, int left, int top, int width, int height)
{
    // Numbers beyond any desktop are cut first, so that no sum below overflows.
    const auto cut = [](int value) { return std::clamp(value, -beyondAnyDesktop, beyondAnyDesktop); };
    const QRect applied = fitWindow(window, QRect(cut(left), cut(top), cut(width), cut(height)));
    if (frameMargins(window).isNull()) {
        FrameWatch* watch = nullptr;
        for (QObject* child : window->children())
            if ((watch = dynamic_cast<FrameWatch*>(child)))
                break;
        if (watch)
            watch->setApplied(applied);
        else
            new FrameWatch(window, applied);
    }
    return applied;
}

QRect windowBounds(const QWidget* window)
{
    return {window->pos(), window->size()};
}
