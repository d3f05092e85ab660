#pragma once

#include <QSpinBox>

// A whole number without lower or upper bound (the 32-bit range), written as
// the program writes numbers ("1.500" is read as 1500); an empty text counts
// as 0. Every key is taken as typed: a text that is no whole number stays as
// it is, and is refused when the number is read (readValue(), or the data
// source handing it to its field).
class SpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget* parent = nullptr);

    bool isEmpty() const;
    // Empties the text; value() is then 0.
    void clearText();
    // The text is empty or a whole number in range.
    bool isReadable() const;
    // The number typed, 0 for an empty box. A text that is no whole number
    // raises FieldError naming the box by its label, and the box takes the
    // focus, so it can be corrected.
    int readValue();

    void stepBy(int steps) override;

signals:
    // The user changed the number, by typing or stepping.
    void valueEdited();

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    int valueFromText(const QString& text) const override;
    QString textFromValue(int value) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
