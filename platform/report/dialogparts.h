#pragma once

#include <QSize>

class QAction;
class QString;
class QToolBar;
class QWidget;

// Pieces the preview and the designer windows share.
namespace report {

// The size a top-level window opens at: `preferred`, shrunk so that the window
// and the window manager's frame around it fit the available area (task bars
// and docks left out) of the screen it opens on, its parent's or the primary one.
QSize sizeWithinScreen(const QWidget& window, const QSize& preferred);

// A text button on a tool bar; the action and its button both carry `name`.
QAction* addNamedAction(QToolBar& bar, const char* name, const QString& text, const QString& tip = QString());

} // namespace report
