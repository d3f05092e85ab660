#pragma once

#include "form.h"
#include "reportmodule.h"

#include <memory>

namespace Ui {
class TfrmSeleccionListadoArticulos;
}

// Picks one of the four article listings, its output and, for the listing of
// articles used in work orders, the period; each "Imprimir" produces one listing
// and the window stays open for the next.
class TfrmSeleccionListadoArticulos : public Form {
    Q_OBJECT
public:
    explicit TfrmSeleccionListadoArticulos(QWidget* parent = nullptr);
    ~TfrmSeleccionListadoArticulos() override;

    // The listings, in the order of "Tipo de Listado"; Ninguno lists nothing.
    enum Listado : int { Ninguno = -1, DebajoMinimo = 0, Todos = 1, TodosPrecioPublico = 2, UsadosEnOT = 3 };

    // The chosen listing and output.
    Listado tipoListado() const;
    ReportModule::Salida salida() const;

    void AjustarParametros();

private:
    void FormShow() override;
    void BtnImprimirClick();
    void btnOKClick();

    std::unique_ptr<Ui::TfrmSeleccionListadoArticulos> ui;
};
