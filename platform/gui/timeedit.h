#pragma once

#include <QLineEdit>
#include <QTime>

// Hours and minutes ("hh:mm") that may be left empty (empty means no time).
class TimeEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TimeEdit(QWidget* parent = nullptr);

    // Invalid when empty or when the text is no time of day.
    QTime time() const;
    // An invalid time empties the edit; seconds are not shown.
    void setTime(const QTime& time);
    bool isEmpty() const;
    // The typed text without the mask's blanks: "" when empty, else e.g. "09:30".
    QString timeText() const;

signals:
    void timeEdited();
};
