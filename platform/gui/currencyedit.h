#pragma once

#include <QLineEdit>

// An amount of money with two decimals, right-aligned. The user may type "," or
// "." as the decimal mark; the text is shown again with two decimals when the
// editing ends. An empty edit is worth 0.
class CurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CurrencyEdit(QWidget* parent = nullptr);

    double value() const;
    void setValue(double value);
    bool isEmpty() const { return text().trimmed().isEmpty(); }

    // The text an amount is shown with: "1234,50".
    static QString format(double value);
    // "1234,5", "1234.5", "-3" and "" (0); false for anything else.
    static bool parse(const QString& text, double* value);

signals:
    void valueEdited();

private:
    void reformat();
};
