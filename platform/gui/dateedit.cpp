/*
 * A masked line edit for day/month/year dates that may be left empty, with a calendar popup opened
 * by its trailing button, Alt+Down or F4. Typed text becomes a date through dateText() and
 * parseDate(). The popup is built on the first showCalendar() and reused after that. A date picked
 * there is written with setDate() and reported through dateEdited, just as typing is.
 */
#include "dateedit.h"

#include "imagelist.h"
#include "memtable.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QVBoxLayout>

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent), m_dialogTitle(QStringLiteral("Seleccionar Fecha"))
{
    // "0": a digit that may be left blank, so the edit can be empty.
    setInputMask(QStringLiteral("00/00/0000"));
    QAction* calendar = addAction(QIcon(ImageList::render(ImageList::calendarResource(), 16, devicePixelRatioF())),
                                  QLineEdit::TrailingPosition);
    calendar->setObjectName(QStringLiteral("btnCalendario"));
    calendar->setToolTip(m_dialogTitle);
    connect(calendar, &QAction::triggered, this, &DateEdit::showCalendar);
    // textEdited fires only for user typing, not for setText(), so setDate() by code emits
    // nothing; pick() emits dateEdited itself.
    connect(this, &QLineEdit::textEdited, this, &DateEdit::dateEdited);
}

// An untouched mask shows "  /  /    ". Dropping the blanks leaves "//", which has no digits, so
// the result is "" rather than "//".
QString DateEdit::dateText() const
{
    QString text = displayText();
    text.remove(QLatin1Char(' '));
    QString digits = text;
    digits.remove(QLatin1Char('/'));
    return digits.isEmpty() ? QString() : text;
}

bool DateEdit::isEmpty() const
{
    return dateText().isEmpty();
}

QDate DateEdit::date() const
{
    // Read as the memory tables read dates, so the edit and its field agree.
    return parseDate(dateText());
}

void DateEdit::setDate(const QDate& date)
{
    if (date.isValid())
        setText(formatDate(date));
    else
        clear();
}

void DateEdit::setDialogTitle(const QString& title)
{
    m_dialogTitle = title;
    if (m_popup)
        m_popup->setWindowTitle(title);
}

void DateEdit::showCalendar()
{
    // A read-only or disabled edit never opens the calendar.
    if (isReadOnly() || !isEnabled())
        return;
    if (!m_popup) {
        auto* popup = new QFrame(this, Qt::Popup);
        popup->setObjectName(QStringLiteral("calendarPopup"));
        popup->setFrameShape(QFrame::StyledPanel);
        popup->setWindowTitle(m_dialogTitle);
        auto* layout = new QVBoxLayout(popup);
        layout->setContentsMargins(1, 1, 1, 1);
        auto* calendar = new QCalendarWidget(popup);
        calendar->setObjectName(QStringLiteral("calendar"));
        calendar->setLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
        calendar->setFirstDayOfWeek(Qt::Monday);
        calendar->setGridVisible(true);
        layout->addWidget(calendar);
        connect(calendar, &QCalendarWidget::clicked, this, &DateEdit::pick);
        connect(calendar, &QCalendarWidget::activated, this, &DateEdit::pick);
        m_popup = popup;
    }
    // The calendar is found by the object name set when the popup was built, so the two names must
    // match.
    auto* calendar = m_popup->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
    const QDate current = date();
    // An empty or partial date opens the calendar on today.
    calendar->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    calendar->setFocus();
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    // The usual keys of a drop-down: Alt+Down and F4.
    if ((event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) || event->key() == Qt::Key_F4) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateEdit::pick(const QDate& date)
{
    if (m_popup)
        m_popup->hide();
    // Both clicked and activated reach here, so an unchanged date is neither rewritten nor
    // reported twice.
    if (date.isValid() && date != this->date()) {
        setDate(date);
        emit dateEdited();
    }
    setFocus(Qt::PopupFocusReason);
}
