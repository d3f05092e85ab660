#include "frm_marcamodelovehiculo.h"

#include "dmGeneral.h"
#include "frm_marcavehiculoae.h"
#include "imagelist.h"
#include "prompts.h"
#include "ui_frm_marcamodelovehiculo.h"

TfrmMarcaModeloVehiculo::TfrmMarcaModeloVehiculo(QWidget* parent)
    : Form(parent),
      ds_modelos(dataSource(DMMM.tbModelos)),
      ds_marcas(dataSource(DMMM.tbMarcas)),
      ui(std::make_unique<Ui::TfrmMarcaModeloVehiculo>())
{
    ui->setupUi(this);
    ui->btnOK->setIcon(DM_General->imgChica->icon(Motif::Ok));
    ui->btnCancelar->setIcon(DM_General->imgChica->icon(Motif::Cancel));
    ui->btnAddMarca->setIcon(DM_General->imgChica->icon(Motif::Add));
    ui->btnEditMarca->setIcon(DM_General->imgChica->icon(Motif::DocumentEdit));
    ui->btnDelMarca->setIcon(DM_General->imgChica->icon(Motif::Remove));
    ds_modelos->bindLookup(ui->RxDBLookupCombo1, QStringLiteral("refMarca"), &DMMM.tbMarcas,
                           QStringLiteral("idMarcaVehiculo"), QStringLiteral("marca"));
    ds_modelos->bind(ui->DBEdit1, QStringLiteral("modelo"));
    ds_modelos->bind(ui->DBEdit2, QStringLiteral("cilindrada"));
    on(ui->btnOK, &TfrmMarcaModeloVehiculo::btnOKClick);
    on(ui->btnCancelar, &TfrmMarcaModeloVehiculo::btnCancelarClick);
    on(ui->btnAddMarca, &TfrmMarcaModeloVehiculo::btnAddMarcaClick);
    on(ui->btnEditMarca, &TfrmMarcaModeloVehiculo::btnEditMarcaClick);
    on(ui->btnDelMarca, &TfrmMarcaModeloVehiculo::btnDelMarcaClick);
}

TfrmMarcaModeloVehiculo::~TfrmMarcaModeloVehiculo() = default;

bool TfrmMarcaModeloVehiculo::Editar(QWidget* parent, int idModelo)
{
    TfrmMarcaModeloVehiculo editor(parent);
    editor.idModelo = idModelo;
    return editor.exec() == QDialog::Accepted;
}

void TfrmMarcaModeloVehiculo::FormShow()
{
    DMMM.ListarMarcas(); // the lookup's list
    if (idModelo == -1)
        DMMM.NuevoModelo();
    else
        DMMM.CargarModelo(idModelo);
}

void TfrmMarcaModeloVehiculo::btnOKClick()
{
    // Nothing is checked: a model may be stored without a make, a name or a displacement.
    saveAndClose([this] { DMMM.GuardarModelo(); });
}

void TfrmMarcaModeloVehiculo::btnCancelarClick()
{
    cancelAndClose();
}

void TfrmMarcaModeloVehiculo::btnAddMarcaClick()
{
    EditarMarca(-1);
}

void TfrmMarcaModeloVehiculo::btnEditMarcaClick()
{
    // The make chosen in the lookup (it hands a choice to the model at once); 0 when none.
    EditarMarca(DMMM.tbModelos.field(QStringLiteral("refMarca")).asInteger());
}

void TfrmMarcaModeloVehiculo::EditarMarca(int id)
{
    if (!TfrmMarcaVehiculoAE::Editar(this, id))
        return;
    // The model keeps its make: a new one must still be chosen in the lookup.
    DMMM.ListarMarcas();
    ui->btnDelMarca->setEnabled(false);
}

void TfrmMarcaModeloVehiculo::btnDelMarcaClick()
{
    // The make the lookup shows. When it shows none, nothing is deleted: the
    // list's first make is not the one the user sees.
    const QVariant elegida = DMMM.tbModelos.value(QStringLiteral("refMarca"));
    MemTable& marcas = DMMM.tbMarcas;
    const int clave = marcas.fieldIndex(QStringLiteral("idMarcaVehiculo"));
    int fila = -1;
    for (int row = 0; row < marcas.rowCount() && fila < 0 && !elegida.isNull(); ++row)
        if (marcas.valueAt(row, clave) == elegida)
            fila = row;
    if (fila < 0)
        return;
    marcas.moveTo(fila);
    const QString marca = marcas.field(QStringLiteral("Marca")).asString();
    if (!Prompts::instance().question(this, QStringLiteral("ATENCION"), QStringLiteral("Borro de la base a ") + marca,
                                      Prompts::Icon::Warning, true))
        return;
    DMMM.BorrarMarca(marcas.value(clave).toInt());
    DMMM.ListarMarcas();
}
