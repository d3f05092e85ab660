#pragma once

#include <QDate>
#include <QLineEdit>
#include <QPointer>

class QCalendarWidget;

// A day/month/year date that may be left empty (empty means no date), typed
// into the mask "  /  /    " or picked from a calendar under the button at its
// right (or Alt+Down, F4). The calendar popup is the child named "calendarPopup", its calendar
// "calendar".
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    // The typed date; invalid when empty or when the text is not a whole date.
    QDate date() const;
    // An invalid date empties the edit.
    void setDate(const QDate& date);
    bool isEmpty() const;
    // The typed text without the mask's blanks: "" when empty, else e.g. "05/03/2024".
    QString dateText() const;

    void setDialogTitle(const QString& title);

    // Opens the calendar on the typed date (today when empty).
    void showCalendar();
    QWidget* calendarPopup() const { return m_popup; }

signals:
    // The user changed the date, by typing or with the calendar.
    void dateEdited();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pick(const QDate& date);

    QString m_dialogTitle;
    QPointer<QWidget> m_popup;
};
