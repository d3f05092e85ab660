#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmTextoNovedades;
}

// Shows the change list delivered beside the program ("cambios.txt").
class TfrmTextoNovedades : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTextoNovedades(QWidget* parent = nullptr);
    ~TfrmTextoNovedades() override;

    void FormShow();
    void btnSalirClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmTextoNovedades> ui;
};
