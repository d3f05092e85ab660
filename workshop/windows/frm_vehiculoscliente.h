#pragma once

#include "dmclientes.h"
#include "searchform.h"

#include <memory>

namespace Ui {
class TfrmVehiculosCliente;
}

// The customer's vehicle picker: the live vehicles of one customer, one of
// them chosen with OK; "Nuevo" adds a vehicle of that customer to the list.
class TfrmVehiculosCliente : public SearchForm {
    Q_OBJECT
public:
    explicit TfrmVehiculosCliente(QWidget* parent = nullptr);
    ~TfrmVehiculosCliente() override;

    // Opens the picker on the customer's vehicles: the chosen vehicle after OK
    // (0 for an empty list), -1 after Cancel. Without a customer (any key below 1)
    // it closes at once with Cancel.
    static int Elegir(QWidget* parent, int idCliente);

    int idCliente = -1;  // the customer whose vehicles are listed; below 1: none
    int idVehiculo = -1; // after OK: the vehicle of the current row, 0 when there was none

private:
    void FormShow() override;
    void btnOKClick();
    void btnNuevoClick();
    void btnCancelarClick();

    TDM_Clientes DMC;
    std::unique_ptr<Ui::TfrmVehiculosCliente> ui;
};
