#include "spinedit.h"

#include "errors.h"
#include "guard.h"
#include "numbertext.h"
#include "typing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <limits>

namespace {

bool readWhole(const QString& text, int* value)
{
    qint64 n = 0;
    if (!readWholeNumber(text, &n) || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return false;
    *value = int(n);
    return true;
}

} // namespace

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

bool SpinEdit::isReadable() const
{
    int v = 0;
    return isEmpty() || readWhole(cleanText(), &v);
}

int SpinEdit::readValue()
{
    int v = 0;
    if (isEmpty() || readWhole(cleanText(), &v))
        return v;
    QString label = labelOf(this);
    if (label.isEmpty())
        label = objectName();
    const QString text = cleanText();
    bringBack(this);
    if (wholeNumberTooLarge(text, std::numeric_limits<int>::max()))
        throw FieldError(tooLargeProblem(text), label,
                         largestWholeHint(std::numeric_limits<int>::max()));
    throw FieldError(QStringLiteral("\"%1\" no es un número entero válido").arg(text), label, wholeNumberHint());
}

void SpinEdit::stepBy(int steps)
{
    // Stepping from a text that is no number would put the last number in its place.
    if (!isReadable())
        return;
    QSpinBox::stepBy(steps);
    emit valueEdited();
}

QValidator::State SpinEdit::validate(QString& input, int&) const
{
    // Intermediate keeps a text that is no number as it was typed.
    int v = 0;
    const QString text = input.trimmed();
    return text.isEmpty() || readWhole(text, &v) ? QValidator::Acceptable : QValidator::Intermediate;
}

void SpinEdit::fixup(QString&) const {}

int SpinEdit::valueFromText(const QString& text) const
{
    int v = 0;
    return readWhole(text.trimmed(), &v) ? v : 0;
}

QString SpinEdit::textFromValue(int value) const
{
    return writeNumber(value, 0, false, false);
}

void SpinEdit::keyPressEvent(QKeyEvent* event)
{
    if (keypadDecimalAsComma(this, event))
        return;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !isReadable()) {
        // The spin box would put its last number back; the key goes on to the window (its default button).
        event->ignore();
        return;
    }
    QSpinBox::keyPressEvent(event);
}

void SpinEdit::focusOutEvent(QFocusEvent* event)
{
    if (isReadable()) {
        QSpinBox::focusOutEvent(event);
        return;
    }
    // The spin box would put its last number back: the text stays, to be refused when read.
    QCoreApplication::sendEvent(lineEdit(), event);
    QWidget::focusOutEvent(event);
    // Moving on to another box of the window refuses it now, as a bound box's
    // field does; towards the window's buttons, or another window or a popup,
    // it waits for the action that reads it ("Cancelar" reads nothing).
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || !isVisible())
        return;
    QWidget* next = QApplication::focusWidget();
    if (!next || next->window() != window() || isWindowAction(next))
        return;
    guarded(window(), [this] { readValue(); });
}
