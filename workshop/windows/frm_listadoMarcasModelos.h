#pragma once

#include "dmmarcasmodelos.h"
#include "searchform.h"

#include <memory>

namespace Ui {
class TfrmListadoMarcasModelos;
}

// The make/model list: every live model of a live make, filtered by make name,
// model name or displacement, with add, change and delete of models. It is the
// maintenance window of makes and models and the model picker.
class TfrmListadoMarcasModelos : public SearchForm {
    Q_OBJECT
public:
    explicit TfrmListadoMarcasModelos(QWidget* parent = nullptr);
    ~TfrmListadoMarcasModelos() override;

    // Opens the list; the model of the current row when it is closed with OK on
    // a list with rows, else -1. A double click or Enter on a row chooses it.
    static int Elegir(QWidget* parent);
    // Opens the list to maintain the models: a double click or Enter on a row
    // changes its model, as "Modificar" does.
    static void Mostrar(QWidget* parent);

    int idModelo = -1; // after OK: the model of the current row; -1 when the list was empty

    // Empties the criterion, puts the focus in it and fills the list.
    void Reiniciar();
    // Fills the list by the chosen criterion.
    void Filtrar();
    // Opens the model editor on a model (-1: a new one), then lists every pair again.
    void EditarModelo(int id);

private:
    void FormShow() override;
    void btnAddVehiculoClick();
    void btnEditVehiculoClick();
    void btnDelVehiculoClick();
    void btnOKClick();
    void btnCancelarClick();
    void filaActivada();

    int modeloActual();

    bool eligiendo = true; // a picker: a row activated is the choice

    TDM_MarcasModelos DMMM;
    std::unique_ptr<Ui::TfrmListadoMarcasModelos> ui;
};
