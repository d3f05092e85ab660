#pragma once

#include "dmmarcasmodelos.h"
#include "form.h"

#include <memory>

namespace Ui {
class TfrmMarcaVehiculoAE;
}

// The make editor: the name of one make, new or stored.
class TfrmMarcaVehiculoAE : public Form {
    Q_OBJECT
public:
    explicit TfrmMarcaVehiculoAE(QWidget* parent = nullptr);
    ~TfrmMarcaVehiculoAE() override;

    // Opens the editor on a make (-1: a new one); true when it was stored with OK.
    static bool Editar(QWidget* parent, int idMarca);

    int idMarca = -1; // the make to edit; -1 for a new make

private:
    void FormShow() override;
    void btnOKClick();
    void btnCancelarClick();

    TDM_MarcasModelos DMMM;
    DataSource* ds_marcas;
    std::unique_ptr<Ui::TfrmMarcaVehiculoAE> ui;
};
