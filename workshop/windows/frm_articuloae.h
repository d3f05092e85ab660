#pragma once

#include "dmarticulos.h"
#include "form.h"

#include <memory>

namespace Ui {
class TfrmArticuloAE;
}

// The article editor: code, name, stock, minimum stock, cost and its date,
// public price and notes of one article, new or stored.
class TfrmArticuloAE : public Form {
    Q_OBJECT
public:
    explicit TfrmArticuloAE(QWidget* parent = nullptr);
    ~TfrmArticuloAE() override;

    // Opens the editor on an article (-1: a new one); true when it was stored with OK.
    static bool Editar(QWidget* parent, int idArticulo);

    int idArticulo = -1; // the article to edit; -1 for a new article

private:
    void FormShow() override;
    void btnOKClick();
    void btnCancelarClick();

    TDM_Articulos DMA;
    DataSource* ds_articulos;
    std::unique_ptr<Ui::TfrmArticuloAE> ui;
};
