#pragma once

#include "dmtiposcontacto.h"
#include "form.h"

#include <memory>

namespace Ui {
class TfrmTiposContactoABM;
}

// The contact types: additions and renamings wait in the list until OK;
// deletions are stored at once.
class TfrmTiposContactoABM : public Form {
    Q_OBJECT
public:
    explicit TfrmTiposContactoABM(QWidget* parent = nullptr);
    ~TfrmTiposContactoABM() override;

    // Opens the window; true when it was closed with OK (the list stored).
    static bool Editar(QWidget* parent);

private:
    void FormShow() override;
    void btnMontoNuevoClick();
    void btnMontoEditClick();
    void btnMontoBorrarClick();
    void btnOKClick();
    void btnCancelarClick();

    TDM_TiposContacto DMTC;
    DataSource* ds_tiposContacto;
    std::unique_ptr<Ui::TfrmTiposContactoABM> ui;
};
