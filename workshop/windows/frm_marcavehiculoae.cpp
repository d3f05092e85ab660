/*
 * Edits one vehicle make in a modal dialog. Editar builds the dialog, sets idMarca and runs it.
 * FormShow then starts a new make or loads the stored one into tbMarcas, whose Marca field the
 * edit box shows.
 */
#include "frm_marcavehiculoae.h"

#include "dmGeneral.h"
#include "imagelist.h"
#include "ui_frm_marcavehiculoae.h"

TfrmMarcaVehiculoAE::TfrmMarcaVehiculoAE(QWidget* parent)
    : Form(parent), ds_marcas(dataSource(DMMM.tbMarcas)), ui(std::make_unique<Ui::TfrmMarcaVehiculoAE>())
{
    ui->setupUi(this);
    ui->btnOK->setIcon(DM_General->imgChica->icon(Motif::Ok));
    ui->btnCancelar->setIcon(DM_General->imgChica->icon(Motif::Cancel));
    ds_marcas->bind(ui->DBEdit1, QStringLiteral("Marca"));
    on(ui->btnOK, &TfrmMarcaVehiculoAE::btnOKClick);
    on(ui->btnCancelar, &TfrmMarcaVehiculoAE::btnCancelarClick);
}

TfrmMarcaVehiculoAE::~TfrmMarcaVehiculoAE() = default;

bool TfrmMarcaVehiculoAE::Editar(QWidget* parent, int idMarca)
{
    TfrmMarcaVehiculoAE editor(parent);
    // Set before exec(), because FormShow reads it to choose between a new make and a stored one.
    editor.idMarca = idMarca;
    // True only when the dialog ends accepted.
    return editor.exec() == QDialog::Accepted;
}

void TfrmMarcaVehiculoAE::FormShow()
{
    if (idMarca == -1)
        DMMM.NuevaMarca();
    else
        DMMM.CargarMarca(idMarca);
}

void TfrmMarcaVehiculoAE::btnOKClick()
{
    // The name is not checked: a make may be stored without one.
    saveAndClose([this] { DMMM.GuardarMarca(); });
}

void TfrmMarcaVehiculoAE::btnCancelarClick()
{
    cancelAndClose();
}
