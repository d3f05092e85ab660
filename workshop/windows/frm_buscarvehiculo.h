#pragma once

#include "dmbuscarvehiculos.h"
#include "searchform.h"

#include <memory>

namespace Ui {
class TfrmBuscarVehiculo;
}

// The vehicle search: live vehicles by make, model, plate or owner, the chosen
// one returned. Nothing is listed until the first search.
class TfrmBuscarVehiculo : public SearchForm {
    Q_OBJECT
public:
    explicit TfrmBuscarVehiculo(QWidget* parent = nullptr);
    ~TfrmBuscarVehiculo() override;

    // Opens the search; the chosen vehicle's key, or -1 when none was chosen.
    static int Elegir(QWidget* parent);

    // Runs the search of the chosen criterion with the trimmed text.
    void Buscar();

    int idVehiculo = -1; // after OK: the vehicle of the current row

private:
    void btnOKClick();
    void btnCancelarClick();

    TDM_BuscarVehiculos DMBV;
    std::unique_ptr<Ui::TfrmBuscarVehiculo> ui;
};
