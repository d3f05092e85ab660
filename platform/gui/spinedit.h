#pragma once

#include <QSpinBox>

// A whole number without lower or upper bound (the 32-bit range); an empty
// text counts as 0.
class SpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget* parent = nullptr);

    bool isEmpty() const;
    // Empties the text; value() is then 0.
    void clearText();

    void stepBy(int steps) override;

signals:
    // The user changed the number, by typing or stepping.
    void valueEdited();

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
};
