#pragma once

#include "dmmarcasmodelos.h"
#include "form.h"

#include <memory>

namespace Ui {
class TfrmMarcaModeloVehiculo;
}

// The model editor: make, name and displacement of one model, with buttons to
// add, change and delete makes.
class TfrmMarcaModeloVehiculo : public Form {
    Q_OBJECT
public:
    explicit TfrmMarcaModeloVehiculo(QWidget* parent = nullptr);
    ~TfrmMarcaModeloVehiculo() override;

    // Opens the editor on a model (-1: a new one); true when it was stored with OK.
    static bool Editar(QWidget* parent, int idModelo);

    int idModelo = -1; // the model to edit; -1 for a new model

    // Opens the make editor on a make (-1: a new one); after OK lists the makes
    // again and disables the delete-make button for good.
    void EditarMarca(int id);

private:
    void FormShow() override;
    void btnOKClick();
    void btnCancelarClick();
    void btnAddMarcaClick();
    void btnEditMarcaClick();
    void btnDelMarcaClick();

    TDM_MarcasModelos DMMM;
    DataSource* ds_modelos;
    DataSource* ds_marcas;
    std::unique_ptr<Ui::TfrmMarcaModeloVehiculo> ui;
};
