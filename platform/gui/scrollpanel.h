#pragma once

#include <QScrollArea>

// The part of a window that scrolls when the screen is too small for it, so that
// its controls keep the size they need instead of being squeezed. On the first
// show the window grows by what the content lacks to be shown whole; the window
// base then keeps the window within the screen, and the rest scrolls.
// The panel itself takes no focus: Tab goes through its controls, and the one
// that gets the focus is scrolled into view, whole when it fits.
class ScrollPanel : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollPanel(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showControl(const QWidget& control);

    bool m_grown = false;
};
