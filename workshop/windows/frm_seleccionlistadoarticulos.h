#pragma once

#include "form.h"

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

    // Item indexes of "Tipo de Listado" (0 to 3) and "Salida" (0 to 2).
    int tipoListado() const;
    void setTipoListado(int index);
    int salida() const;
    void setSalida(int index);

    void AjustarParametros();

private:
    void FormShow() override;
    void BtnImprimirClick();
    void btnOKClick();

    std::unique_ptr<Ui::TfrmSeleccionListadoArticulos> ui;
};
