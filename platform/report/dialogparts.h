#pragma once

#include <QSize>
#include <initializer_list>

class QAction;
class QString;
class QToolBar;
class QWidget;

// Pieces the preview and the designer windows share.
namespace report {

// A text button on a tool bar; the action and its button both carry `name`.
QAction* addNamedAction(QToolBar& bar, const char* name, const QString& text, const QString& tip = QString());

// Tab visits the controls in this order, the one they stand in on the screen,
// whatever order they were made in.
void setTabChain(std::initializer_list<QWidget*> controls);

} // namespace report
