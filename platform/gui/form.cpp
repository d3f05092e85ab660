#include "form.h"

#include "radiogroup.h"

#include <QAbstractScrollArea>
#include <QButtonGroup>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QtMath>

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

// Styles draw a framed control's border as a thin line that its contents (a
// memo's text area, a grid's rows, a picture) partly cover on a screen scaled
// by a fraction (144 dpi is 1.5 times 96), leaving edges unseen. This paints
// the frame instead: a line one pixel wide (before scaling) filled along the
// four edges, under the contents as a frame is. A style sheet per control drew
// the same line, but re-polished every control and slowed all its painting.
class WholeBorder : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto* control = static_cast<QWidget*>(object);
        QPainter painter(control);
        painter.setRenderHint(QPainter::Antialiasing); // an edge across a screen pixel shades it
        const QRectF r = control->rect();
        const QColor line = control->palette().color(QPalette::Active, QPalette::Mid);
        // Edge by edge in a style sheet's order, so the corners shade as they did.
        painter.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), line);
        painter.fillRect(QRectF(r.right() - 1, r.top(), 1, r.height()), line);
        painter.fillRect(QRectF(r.left(), r.top(), 1, r.height()), line);
        painter.fillRect(QRectF(r.left(), r.top(), r.width(), 1), line);
        // A memo or grid paints nothing of its own but the frame (its text and
        // rows are child widgets); a picture paints itself within the line.
        return qobject_cast<QAbstractScrollArea*>(control) != nullptr;
    }
};

// The control's frame painted by the window's WholeBorder.
void frameWhole(QFrame& control, WholeBorder* border)
{
    if (!control.styleSheet().isEmpty())
        return; // its own style sheet draws the line with its other rules
    if (!qobject_cast<QAbstractScrollArea*>(&control)) {
        // The frame's room stays, without the style's line inside ours.
        const QMargins frame = control.contentsMargins();
        control.setFrameShape(QFrame::NoFrame);
        control.setContentsMargins(frame);
    }
    control.installEventFilter(border);
}

// Tab moves on; "minimumLines" lines fit.
template <class Memo>
void prepareMemo(Memo& memo)
{
    memo.setTabChangesFocus(true);
    const int lines = memo.property("minimumLines").toInt();
    if (lines > 0) {
        const int around = 2 * memo.frameWidth() + 2 * qCeil(memo.document()->documentMargin());
        memo.setMinimumHeight(lines * memo.fontMetrics().lineSpacing() + around);
    }
}

// The window's own button of that name (not one of a dialog it owns).
QAbstractButton* ownButton(QWidget& window, const QString& name)
{
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>(name))
        if (button->window() == &window)
            return button;
    return nullptr;
}

} // namespace

void prepareControls(QWidget& window)
{
    auto* border = new WholeBorder(&window);
    for (QPlainTextEdit* memo : window.findChildren<QPlainTextEdit*>()) {
        prepareMemo(*memo);
        frameWhole(*memo, border);
    }
    for (QTextEdit* memo : window.findChildren<QTextEdit*>()) {
        prepareMemo(*memo);
        frameWhole(*memo, border);
    }
    for (QTableView* grid : window.findChildren<QTableView*>())
        frameWhole(*grid, border);
    for (QLabel* picture : window.findChildren<QLabel*>())
        if (picture->frameShape() != QFrame::NoFrame)
            frameWhole(*picture, border);
    for (QButtonGroup* group : window.findChildren<QButtonGroup*>())
        optionkeys::attach(group);
}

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

void Form::keyPressEvent(QKeyEvent* event)
{
    // Keys reach the window when the focused control left them alone.
    const int key = event->key();
    const bool enter = (key == Qt::Key_Return || key == Qt::Key_Enter)
                       && (event->modifiers() == Qt::NoModifier
                           || (event->modifiers() == Qt::KeypadModifier && key == Qt::Key_Enter));
    if (enter) {
        // Tool buttons, and push buttons that are not default ones, leave Enter
        // to the dialog, which would press its default button instead. An option
        // button has been chosen by it (its group's keys) and presses nothing.
        QWidget* focused = focusWidget();
        if (qobject_cast<QRadioButton*>(focused))
            return;
        auto* button = qobject_cast<QAbstractButton*>(focused);
        if (button && (qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button))
            && button->isEnabled() && button->isVisible()) {
            button->click();
            return;
        }
    } else if (event->matches(QKeySequence::Cancel)) {
        // What Cancelar does (it may do more than close), else the close box.
        QAbstractButton* cancel = formdetail::ownButton(*this, QStringLiteral("btnCancelar"));
        if (cancel && cancel->isVisible() && cancel->isEnabled())
            cancel->click();
        else
            close();
        return;
    }
    FormOf<QDialog>::keyPressEvent(event);
}

MainForm::MainForm(QWidget* parent) : FormOf<QMainWindow>(parent) {}

WidgetForm::WidgetForm(QWidget* parent) : FormOf<QWidget>(parent) {}
