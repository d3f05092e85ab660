#pragma once

#include "form.h"

#include <memory>

namespace Ui {
class TfrmTextoNovedades;
}

// Shows the change list delivered beside the program ("cambios.txt").
class TfrmTextoNovedades : public Form {
    Q_OBJECT
public:
    explicit TfrmTextoNovedades(QWidget* parent = nullptr);
    ~TfrmTextoNovedades() override;

private:
    void FormShow() override;
    void btnSalirClick();

    std::unique_ptr<Ui::TfrmTextoNovedades> ui;
};
