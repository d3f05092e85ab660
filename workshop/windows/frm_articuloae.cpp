/*
 * Edits one article through controls bound to the articles module's table. Editar sets the key
 * before showing the dialog, so FormShow either starts a new article or loads the stored one, and
 * the bound controls then edit that row. OK stores it through the module and closes; Cancel closes
 * without storing.
 */
#include "frm_articuloae.h"

#include "dmGeneral.h"
#include "imagelist.h"
#include "ui_frm_articuloae.h"

TfrmArticuloAE::TfrmArticuloAE(QWidget* parent)
    : Form(parent), ds_articulos(dataSource(DMA.tbArticulos)), ui(std::make_unique<Ui::TfrmArticuloAE>())
{
    ui->setupUi(this);
    ui->btnOK->setIcon(DM_General->imgChica->icon(Motif::Ok));
    ui->btnCancelar->setIcon(DM_General->imgChica->icon(Motif::Cancel));
    ds_articulos->bind(ui->dbCodigo, QStringLiteral("codigo"));
    ds_articulos->bind(ui->dbDescripcion, QStringLiteral("descripcion"));
    ds_articulos->bind(ui->dbStockActual, QStringLiteral("stockActual"));
    ds_articulos->bind(ui->dbStockMinimo, QStringLiteral("stockMinimo"));
    ds_articulos->bind(ui->dbCosto, QStringLiteral("costo"));
    ds_articulos->bind(ui->dbFechaCosto, QStringLiteral("fechaCosto"));
    ds_articulos->bind(ui->dbPrecioPublico, QStringLiteral("precioPublico"));
    ds_articulos->bind(ui->dbNotas, QStringLiteral("Notas"));
    on(ui->btnOK, &TfrmArticuloAE::btnOKClick);
    on(ui->btnCancelar, &TfrmArticuloAE::btnCancelarClick);
}

TfrmArticuloAE::~TfrmArticuloAE() = default;

bool TfrmArticuloAE::Editar(QWidget* parent, int idArticulo)
{
    // The dialog lives only for this call: idArticulo must be set before exec, because FormShow
    // reads it when the dialog is shown.
    TfrmArticuloAE editor(parent);
    editor.idArticulo = idArticulo;
    return editor.exec() == QDialog::Accepted;
}

void TfrmArticuloAE::FormShow()
{
    // Only -1 starts a new article; any other key, 0 included, is loaded as a stored one.
    if (idArticulo == -1)
        DMA.NuevoArticulo();
    else
        DMA.CargarArticulo(idArticulo);
    // The code field takes the focus once the row is loaded.
    ui->dbCodigo->setFocus();
}

void TfrmArticuloAE::btnOKClick()
{
    // Nothing is checked: any combination of values is stored.
    saveAndClose([this] { DMA.GuardarArticulo(); });
}

void TfrmArticuloAE::btnCancelarClick()
{
    cancelAndClose();
}
