#include "scrollpanel.h"

#include <QApplication>
#include <QScrollBar>
#include <QShowEvent>

ScrollPanel::ScrollPanel(QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    // However the focus came (Tab, Shift+Tab, a click, the code), its control is shown.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && widget() && widget()->isAncestorOf(now))
            showControl(*now);
    });
}

void ScrollPanel::showControl(const QWidget& control)
{
    // The whole control when it fits, else from its top (or left) edge.
    const QRect place(control.mapTo(widget(), QPoint()), control.size());
    const auto fit = [](QScrollBar* bar, int start, int length, int room) {
        if (start < bar->value() || length > room)
            bar->setValue(start);
        else if (start + length > bar->value() + room)
            bar->setValue(start + length - room);
    };
    fit(horizontalScrollBar(), place.left(), place.width(), viewport()->width());
    fit(verticalScrollBar(), place.top(), place.height(), viewport()->height());
}

void ScrollPanel::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    if (m_grown || event->spontaneous() || !widget())
        return;
    m_grown = true;
    // The window's layout has given the panel its share of the window's design
    // size (children are shown before their window is): grow the window by
    // what the content still lacks.
    const QSize lacking = widget()->minimumSizeHint() - maximumViewportSize();
    const QSize grow(qMax(0, lacking.width()), qMax(0, lacking.height()));
    if (!grow.isNull())
        window()->resize(window()->size() + grow);
}
