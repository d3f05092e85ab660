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
    void AjustarStock();
    // Adds cantidad to the stock of the article and stores it; nothing for a
    // line without article, an article no longer stored, or a cantidad of 0.
    void MoverStock(int idArticulo, double cantidad);
    void SeleccionarArticulo(TfrmListadoArticulos::ModoFiltro modoFiltro, const QString& textoFiltro);
    void CargarArticuloEnMonto(int idArticulo);
    void BuscarPorCodigo();
    void BuscarPorDescripcion();
    // The one visible article whose code (PorCodigo) or description
    // (PorDescripcion) holds the text goes into the line; with none or several,
    // the article list opens filtered by that text.
    void Buscar(TfrmListadoArticulos::ModoFiltro modoFiltro, const QString& texto);
    // The article the line draws now; 0 for none.
    int articuloDelMonto() const;

    TDM_OrdenesTrabajo DMOT;
    DataSource* dsOTMontos;
    // What the line draws from stock as stored: the quantity and its article
    // (0 and none for a new line). OK gives these back and takes what the line
    // draws now, so choosing the same article again changes nothing.
    double cantidadOriginal = 0;
    int articuloOriginal = 0;
    std::unique_ptr<Ui::TfrmOTMontos_AM> ui;
};
