/*
 * Keeps an hours-and-minutes time in a line edit masked as two digits, a colon and two digits; a
 * mask left unfilled reads as no time.
 */
#include "timeedit.h"

TimeEdit::TimeEdit(QWidget* parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("00:00"));
    connect(this, &QLineEdit::textEdited, this, &TimeEdit::timeEdited);
}

QString TimeEdit::timeText() const
{
    QString text = displayText();
    // Blank mask places show as spaces, so an untouched box leaves only the colon.
    text.remove(QLatin1Char(' '));
    return text == QLatin1String(":") ? QString() : text;
}

bool TimeEdit::isEmpty() const
{
    return timeText().isEmpty();
}

QTime TimeEdit::time() const
{
    // A half-filled text such as "12:3" gives an invalid QTime.
    return QTime::fromString(timeText(), QStringLiteral("H:mm"));
}

void TimeEdit::setTime(const QTime& time)
{
    if (time.isValid())
        setText(time.toString(QStringLiteral("HH:mm")));
    else
        clear();
}
