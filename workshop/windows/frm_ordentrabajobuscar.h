#pragma once

#include "dmbuscarot.h"
#include "dmbuscarvehiculos.h"
#include "dmclientes.h"
#include "searchform.h"

#include <memory>

namespace Ui {
class TfrmOrdenTrabajoBuscar;
}

// The work-order search: live orders by number, customer, vehicle, intake or
// exit dates, or still without exit date (the list it opens with); the chosen
// order returned.
class TfrmOrdenTrabajoBuscar : public SearchForm {
    Q_OBJECT
public:
    explicit TfrmOrdenTrabajoBuscar(QWidget* parent = nullptr);
    ~TfrmOrdenTrabajoBuscar() override;

    // Opens the search; the chosen order's key, or -1 when none was chosen.
    static int Elegir(QWidget* parent);

    int idOT = -1; // after OK: the order of the current row

private:
    void FormShow() override;
    void ConfigurarCriterio();
    void Buscar();
    void rgCriterioSelectionChanged();
    void btnBuscarClick();
    void btnBuscarBlancoClick();
    void btnClienteClick();
    void btnBusVehiculoClick();
    void btnOKClick();
    void btnCancelarClick();

    TDM_BuscarOT DMBOT;
    TDM_Clientes DMC;
    TDM_BuscarVehiculos DMBV;
    std::unique_ptr<Ui::TfrmOrdenTrabajoBuscar> ui;
};
