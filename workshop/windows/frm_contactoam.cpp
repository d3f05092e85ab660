/*
 * Edits one contact of a customer through its own TDM_FormasContacto module. The constructor binds
 * the type combo and the detail edit to the module's contact table. FormShow either starts a new
 * record or loads an existing one, and OK stores it through the module. Editar must set both ids
 * before exec, because FormShow reads them only when the window appears.
 */
#include "frm_contactoam.h"

#include "dmGeneral.h"
#include "imagelist.h"
#include "ui_frm_contactoam.h"

TfrmContactoAM::TfrmContactoAM(QWidget* parent)
    : Form(parent),
      ds_Contacto(dataSource(DMFC.tbContactos)),
      ds_tipoContacto(dataSource(DMFC.tbTiposContacto)),
      ui(std::make_unique<Ui::TfrmContactoAM>())
{
    ui->setupUi(this);
    ui->btnOK->setIcon(DM_General->imgChica->icon(Motif::Ok));
    ui->btnCancelar->setIcon(DM_General->imgChica->icon(Motif::Cancel));
    ds_Contacto->bindLookup(ui->RxDBLookupCombo1, QStringLiteral("refTipoContacto"), ds_tipoContacto->table(),
                            QStringLiteral("idTipoContacto"), QStringLiteral("TipoContacto"));
    ds_Contacto->bind(ui->DBEdit1, QStringLiteral("Contacto"));
    on(ui->btnOK, &TfrmContactoAM::btnOKClick);
    on(ui->btnCancelar, &TfrmContactoAM::btnCancelarClick);
    // Fills the types table before the window opens, so the lookup combo has names to show for the
    // contact's type.
    DMFC.ListarTiposContacto();
}

TfrmContactoAM::~TfrmContactoAM() = default;

bool TfrmContactoAM::Editar(QWidget* parent, int idCliente, int idContacto)
{
    TfrmContactoAM editor(parent);
    editor.idCliente = idCliente;
    editor.idContacto = idContacto;
    return editor.exec() == QDialog::Accepted;
}

void TfrmContactoAM::FormShow()
{
    // -1 selects a new record for idCliente; any other value loads that contact, and idCliente is
    // then not used.
    if (idContacto == -1)
        DMFC.NuevoContacto(idCliente);
    else
        DMFC.CargarContacto(idContacto);
}

void TfrmContactoAM::btnOKClick()
{
    // Nothing is checked: a contact without a type keeps type 0.
    saveAndClose([this] { DMFC.GuardarContacto(); });
}

void TfrmContactoAM::btnCancelarClick()
{
    cancelAndClose();
}
