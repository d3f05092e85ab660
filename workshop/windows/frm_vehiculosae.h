#pragma once

#include "dmclientes.h"
#include "dmmarcasmodelos.h"
#include "dmvehiculos.h"
#include "form.h"

#include <memory>

namespace Ui {
class TfrmVehiculosAE;
}

// The vehicle editor: model (picked in the make/model list), plate, year, colour,
// chassis, engine and notes of one vehicle of a customer, new or stored.
class TfrmVehiculosAE : public Form {
    Q_OBJECT
public:
    explicit TfrmVehiculosAE(QWidget* parent = nullptr);
    ~TfrmVehiculosAE() override;

    // Opens the editor on a vehicle of that owner (-1: a new one); true when it
    // was stored with OK. The vehicle is stored with that owner whatever it had.
    static bool Editar(QWidget* parent, int idPropietario, int idVehiculo);
    // Opens the editor on a new vehicle of that owner: the key it was stored
    // under after OK, -1 after Cancel.
    static int Agregar(QWidget* parent, int idPropietario);

    int idVehiculo = -1;    // the vehicle to edit; -1 for a new vehicle; after OK the stored one
    int idPropietario = -1; // the owner shown and stored

    // Shows the make and model of that model and keeps it as the vehicle's model.
    void MostrarModelo(int id);

private:
    void FormShow() override;
    void btnMarcaModeloClick();
    void btnOKClick();
    void btnCancelarClick();

    int idModelo = -1; // the model picked or loaded; -1 when none was

    TDM_Vehiculos DMV;
    TDM_Clientes DMC;
    TDM_MarcasModelos DMMM;
    DataSource* dsV;
    DataSource* dsPersonas;
    DataSource* dsModelos;
    std::unique_ptr<Ui::TfrmVehiculosAE> ui;
};
