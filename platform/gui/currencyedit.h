#pragma once

#include <QLineEdit>

// An amount of money with two decimals, right-aligned, written as the program
// writes money: "1.234,50". Every key is taken as typed; a text that is not an
// amount is left as it is for whoever reads it to refuse (the data source does,
// when it hands the value to its field). When the editing ends, an amount is
// shown again in that form. An empty edit is worth 0.
class CurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CurrencyEdit(QWidget* parent = nullptr);

    // Wide enough for the largest amount the program keeps, sign and all
    // ("-999.999.999.999,99"), in the edit's own font.
    QSize minimumSizeHint() const override;

    // The amount shown; 0 when the text is empty or no amount.
    double value() const;
    void setValue(double value);
    bool isEmpty() const { return text().trimmed().isEmpty(); }

    // The text an amount is shown with: "1.234,50".
    static QString format(double value);
    // An amount as the program writes it ("1.234,5", "1234,5", "-3"), with at
    // most two decimals; false for anything else, an empty text included.
    static bool parse(const QString& text, double* value);

signals:
    void valueEdited();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reformat();
};
