#pragma once

#include "dmclientes.h"
#include "dmprecios.h"
#include "form.h"

#include <memory>

namespace Ui {
class TfrmClientesAE;
}

// The customer editor: a new or a stored customer with its fiscal data, its
// contacts and its vehicles, which it adds, edits and deletes through their own
// editors. Those changes are stored at once, whatever the editor's result; a new
// customer is stored when its first contact or vehicle is added.
class TfrmClientesAE : public Form {
    Q_OBJECT
public:
    explicit TfrmClientesAE(QWidget* parent = nullptr);
    ~TfrmClientesAE() override;

    // Opens the editor on a new customer: its key after OK, -1 after Cancel.
    static int Nuevo(QWidget* parent);
    // Opens the editor on a stored customer; true when it was stored with OK.
    static bool Modificar(QWidget* parent, int idCliente);

    // The customer to edit; -1 for a new one, which takes its key when first stored.
    int idCliente = -1;

    // Open the vehicle and the contact editor on one of the customer's (-1: a new
    // one), then list them again whatever the editor did.
    void EditarVehiculo(int id);
    void EditarContacto(int id);

private:
    void FormShow() override;
    void btnAddVehiculoClick();
    void btnEditVehiculoClick();
    void btnDelVehiculoClick();
    void btnAddContactoClick();
    void btnEditContactoClick();
    void btnDelContactoClick();
    void btnOKClick();
    void btnCancelarClick();

    // A customer never stored is stored as typed so far, so that a contact or a vehicle can name it.
    void GuardarSiEsNuevo();

    TDM_Clientes DMC;
    TDM_Precios DMP;
    DataSource* dsCliente;
    DataSource* dsContactos;
    DataSource* dsVehiculos;
    DataSource* dsCondicionIVA;
    DataSource* dsListasPrecios;
    std::unique_ptr<Ui::TfrmClientesAE> ui;
};
