#pragma once

#include "dmarticulos.h"
#include "searchform.h"

#include <memory>

namespace Ui {
class TfrmListadoArticulos;
}

// The article list: the live articles, filtered by code or description, with
// add, edit and delete; also the article picker, whose OK hands back the
// article of the current row.
class TfrmListadoArticulos : public SearchForm {
    Q_OBJECT
public:
    explicit TfrmListadoArticulos(QWidget* parent = nullptr);
    ~TfrmListadoArticulos() override;

    // The filters of "Filtrar", in the order of its options.
    enum ModoFiltro : int { PorCodigo = 0, PorDescripcion = 1, SinFiltro = 2 };

    // Opens the list with a filter applied. Returns the article of the current
    // row after OK (0 when the list was empty), -1 after Cancel.
    static int Elegir(QWidget* parent, ModoFiltro modoFiltro = SinFiltro, const QString& textoFiltro = QString());

    int idArticulo = -1; // after OK: the article of the current row, 0 for an empty list
    ModoFiltro modoFiltro = SinFiltro; // filter applied when shown
    QString textoFiltro; // the text of that filter

    // Opens the editor on an article (-1: a new one) and, after its OK, lists
    // every live article again, back on the row at the same place.
    void EditarArticulo(int id);
    // Fills the list by the chosen option and the filter text.
    void AplicarFiltro();

private:
    void FormShow() override;
    void rbcodigoClick(); // any of the three options
    void artAddExecute();
    void artEditExecute();
    void artDeleteExecute();
    void btnOKClick();
    void btnCancelarClick();
    // The key of the current row; 0 when the list is empty.
    int articuloActual() const;

    TDM_Articulos DMA;
    std::unique_ptr<Ui::TfrmListadoArticulos> ui;
};
