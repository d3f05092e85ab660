#pragma once

#include "dmclientes.h"
#include "searchform.h"

#include <memory>

namespace Ui {
class TfrmBuscarCliente;
}

// The customer search: live customers by name, tax number or document, the
// chosen one returned.
class TfrmBuscarCliente : public SearchForm {
    Q_OBJECT
public:
    explicit TfrmBuscarCliente(QWidget* parent = nullptr);
    ~TfrmBuscarCliente() override;

    // Opens the search; the chosen customer's key, or -1 when none was chosen.
    static int Elegir(QWidget* parent);

    int idCliente = -1; // after OK: the customer of the current row

private:
    void FormShow() override;
    void Buscar();
    void btnOKClick();
    void btnCancelarClick();

    TDM_Clientes DMC;
    std::unique_ptr<Ui::TfrmBuscarCliente> ui;
};
