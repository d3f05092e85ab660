#pragma once

#include "dmclientes.h"
#include "form.h"

#include <memory>

namespace Ui {
class TfrmCondicionesFiscales;
}

// The fiscal conditions a customer can have: every addition, renaming and
// deletion is stored as soon as it is confirmed.
class TfrmCondicionesFiscales : public Form {
    Q_OBJECT
public:
    explicit TfrmCondicionesFiscales(QWidget* parent = nullptr);
    ~TfrmCondicionesFiscales() override;

    // Opens the window; true when it was closed with OK.
    static bool Editar(QWidget* parent);

private:
    void FormShow() override;
    void btnivaNuevoClick();
    void btnivaEditClick();
    void btnivaBorrarClick();
    void btnOKClick();

    TDM_Clientes DMC;
    DataSource* ds_datos;
    std::unique_ptr<Ui::TfrmCondicionesFiscales> ui;
};
