#pragma once

#include "model.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;

namespace report {

// The page a report is prepared on: paper, orientation and margins (mm).
// The width and height show the page as it prints: turning the page swaps
// them, and sizes of no listed paper are "Otro tamaño".
class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(const PageSetup& page, QWidget* parent = nullptr);

    PageSetup pageSetup() const;

    // Refuses margins that leave no room on the page.
    void accept() override;

private:
    void paperChosen();
    void turned(bool landscape);
    void sizeEdited();

    QComboBox* m_paper;
    QDoubleSpinBox* m_width;
    QDoubleSpinBox* m_height;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QDoubleSpinBox* m_left;
    QDoubleSpinBox* m_top;
    QDoubleSpinBox* m_right;
    QDoubleSpinBox* m_bottom;
    QLabel* m_error;
    bool m_updating = false;
};

} // namespace report
