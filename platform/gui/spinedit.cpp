#include "spinedit.h"

#include <QLineEdit>
#include <limits>

SpinEdit::SpinEdit(QWidget* parent) : QSpinBox(parent)
{
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    connect(lineEdit(), &QLineEdit::textEdited, this, &SpinEdit::valueEdited);
}

bool SpinEdit::isEmpty() const
{
    return cleanText().trimmed().isEmpty();
}

void SpinEdit::clearText()
{
    const QSignalBlocker blocker(this);
    setValue(0);
    lineEdit()->clear();
}

void SpinEdit::stepBy(int steps)
{
    QSpinBox::stepBy(steps);
    emit valueEdited();
}

QValidator::State SpinEdit::validate(QString& input, int& pos) const
{
    if (input.trimmed().isEmpty())
        return QValidator::Acceptable;
    return QSpinBox::validate(input, pos);
}

int SpinEdit::valueFromText(const QString& text) const
{
    if (text.trimmed().isEmpty())
        return 0;
    return QSpinBox::valueFromText(text);
}
