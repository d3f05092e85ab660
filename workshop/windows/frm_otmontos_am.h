#pragma once

#include "dmordenesTrabajo.h"
#include "form.h"
#include "frm_listadoarticulos.h"

#include <memory>

namespace Ui {
class TfrmOTMontos_AM;
}

// One amount line of a work order, new or stored: typed freely or drawn from
// an article found by code, by description or in the article list. OK
// recomputes the totals and stores, in one transaction, the line and the stock
// that it draws from its article.
class TfrmOTMontos_AM : public Form {
    Q_OBJECT
public:
    explicit TfrmOTMontos_AM(QWidget* parent = nullptr);
    ~TfrmOTMontos_AM() override;

    // Opens the editor on a line of the order (idOTMonto -1: a new line of
    // order idOT); true when the line was stored with OK.
    static bool Editar(QWidget* parent, int idOT, int idOTMonto);

    int idOTMonto = -1; // the line to edit; -1 for a new line
    int idOT = -1;      // the order a new line belongs to

private:
    void FormShow() override;
    void btnOKClick();
    void btnCancelarClick();
    void dbCantidadChange(); // the three number boxes
    void dbCantidadKeyPress();
    void dbCodigoKeyPress();
    void dbDescripcionKeyPress();
    void SpeedButton1Click();
    void SpeedButton2Click();

    void RecalcularMonto();
    void SeleccionarArticulo(TfrmListadoArticulos::ModoFiltro modoFiltro, const QString& textoFiltro);
    void CargarArticuloEnMonto(int idArticulo);
    void BuscarPorCodigo();
    void BuscarPorDescripcion();
    // The one visible article whose code (PorCodigo) or description
    // (PorDescripcion) holds the text goes into the line; with none or several,
    // the article list opens filtered by that text.
    void Buscar(TfrmListadoArticulos::ModoFiltro modoFiltro, const QString& texto);

    TDM_OrdenesTrabajo DMOT;
    DataSource* dsOTMontos;
    std::unique_ptr<Ui::TfrmOTMontos_AM> ui;
};
