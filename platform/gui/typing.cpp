#include "typing.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>

bool keypadDecimalAsComma(QObject* target, QKeyEvent* event)
{
    if (event->type() != QEvent::KeyPress || !(event->modifiers() & Qt::KeypadModifier))
        return false;
    if (event->key() != Qt::Key_Period && event->key() != Qt::Key_Comma)
        return false;
    QKeyEvent comma(QEvent::KeyPress, Qt::Key_Comma, event->modifiers() & ~Qt::KeypadModifier, QStringLiteral(","),
                    event->isAutoRepeat(), event->count());
    QCoreApplication::sendEvent(target, &comma);
    return true;
}

QString labelOf(const QWidget* control)
{
    if (!control)
        return QString();
    for (const QLabel* label : control->window()->findChildren<QLabel*>()) {
        if (label->buddy() != control)
            continue;
        // "&&" is a shown "&"; a single "&" only marks the shortcut letter.
        QString text;
        const QString raw = label->text();
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] == QLatin1Char('&') && i + 1 < raw.size())
                ++i;
            text += raw[i];
        }
        text = text.trimmed();
        if (text.endsWith(QLatin1Char(':')))
            text.chop(1);
        return text.trimmed();
    }
    // A box with no label of its own (a date beside its time) carries the name
    // the clerk knows it by.
    return control->accessibleName();
}

bool isWindowAction(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) && !qobject_cast<const QCheckBox*>(widget)
           && !qobject_cast<const QRadioButton*>(widget);
}

void bringBack(QWidget* control)
{
    if (!control)
        return;
    for (QWidget* page = control; page && !page->isWindow(); page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        if (!stack)
            continue;
        // A tab widget keeps its pages in a stack of its own: its tab follows only when asked itself.
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
            tabs->setCurrentWidget(page);
        else
            stack->setCurrentWidget(page);
    }
    control->setFocus(Qt::OtherFocusReason);
}
