#include "frm_tiposcontactoabm.h"

#include "prompts.h"
#include "ui_frm_tiposcontactoabm.h"

namespace {
const QString kTitulo = QStringLiteral("Formas de contacto");
const QString kNombre = QStringLiteral("tipoContacto");
} // namespace

TfrmTiposContactoABM::TfrmTiposContactoABM(QWidget* parent)
    : Form(parent), ds_tiposContacto(dataSource(DMTC.tbTiposContacto)), ui(std::make_unique<Ui::TfrmTiposContactoABM>())
{
    ui->setupUi(this);
    ui->RxDBGrid1->setDataSource(ds_tiposContacto);
    ui->RxDBGrid1->setColumns({{kNombre, QStringLiteral("Tipo de contacto")}});
    ui->RxDBGrid1->setAutoFillColumns(true);
    on(ui->btnMontoNuevo, &TfrmTiposContactoABM::btnMontoNuevoClick);
    on(ui->btnMontoEdit, &TfrmTiposContactoABM::btnMontoEditClick);
    on(ui->btnMontoBorrar, &TfrmTiposContactoABM::btnMontoBorrarClick);
    on(ui->btnOK, &TfrmTiposContactoABM::btnOKClick);
    on(ui->btnCancelar, &TfrmTiposContactoABM::btnCancelarClick);
}

TfrmTiposContactoABM::~TfrmTiposContactoABM() = default;

bool TfrmTiposContactoABM::Editar(QWidget* parent)
{
    TfrmTiposContactoABM window(parent);
    return window.exec() == QDialog::Accepted;
}

void TfrmTiposContactoABM::FormShow()
{
    DMTC.ListarTipos();
}

void TfrmTiposContactoABM::btnMontoNuevoClick()
{
    // Taken as typed: not trimmed, possibly empty.
    if (const auto nombre =
            Prompts::instance().inputText(this, kTitulo, QStringLiteral("Ingrese la nueva forma de contacto"), QString()))
        DMTC.AgregarTipo(*nombre);
}

void TfrmTiposContactoABM::btnMontoEditClick()
{
    MemTable& tipos = DMTC.tbTiposContacto;
    // A filter that shows no type leaves nothing to rename (an empty list adds one, as editing an empty table does).
    if (tipos.recNo() < 0 && !tipos.isEmpty())
        return;
    const auto nombre = Prompts::instance().inputText(this, kTitulo, QStringLiteral("Ingrese modificación"),
                                                      tipos.field(kNombre).asString());
    if (!nombre)
        return;
    tipos.edit();
    tipos.setValue(kNombre, nombre->isNull() ? QStringLiteral("") : *nombre);
    tipos.post();
    tipos.edit();
}

void TfrmTiposContactoABM::btnMontoBorrarClick()
{
    if (!Prompts::instance().question(this, QStringLiteral("Borrar tipo"),
                                      QStringLiteral("¿Elimino el renglón seleccionado?"), Prompts::Icon::Information))
        return;
    MemTable& tipos = DMTC.tbTiposContacto;
    DMTC.BorrarTipo(DMTC.tipos.claveActual());
    // Gone from the list too, so a later OK does not store it again.
    tipos.remove();
}

void TfrmTiposContactoABM::btnOKClick()
{
    saveAndClose([this] { DMTC.GuardarTipos(); });
}

void TfrmTiposContactoABM::btnCancelarClick()
{
    // Additions and renamings are dropped; deletions were stored already.
    cancelAndClose();
}
