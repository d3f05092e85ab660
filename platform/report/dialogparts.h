#pragma once

#include <QSize>

class QAction;
class QString;
class QToolBar;
class QWidget;

// Pieces the preview and the designer windows share.
namespace report {

// A text button on a tool bar; the action and its button both carry `name`.
QAction* addNamedAction(QToolBar& bar, const char* name, const QString& text, const QString& tip = QString());

} // namespace report
