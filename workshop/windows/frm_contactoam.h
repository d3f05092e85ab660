#pragma once

#include "dmformasContacto.h"
#include "form.h"

#include <memory>

namespace Ui {
class TfrmContactoAM;
}

// The contact editor: the type and the detail of one contact of a customer.
class TfrmContactoAM : public Form {
    Q_OBJECT
public:
    explicit TfrmContactoAM(QWidget* parent = nullptr);
    ~TfrmContactoAM() override;

    // Opens the editor on a contact (-1: a new contact of that customer); true
    // when it was stored with OK. An edited contact keeps its own customer.
    static bool Editar(QWidget* parent, int idCliente, int idContacto);

    int idCliente = -1;  // the customer a new contact belongs to
    int idContacto = -1; // the contact to edit; -1 for a new contact

private:
    void FormShow() override;
    void btnOKClick();
    void btnCancelarClick();

    TDM_FormasContacto DMFC;
    DataSource* ds_Contacto;
    DataSource* ds_tipoContacto;
    std::unique_ptr<Ui::TfrmContactoAM> ui;
};
