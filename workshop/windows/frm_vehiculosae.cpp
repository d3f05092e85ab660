#include "frm_vehiculosae.h"

#include "dmGeneral.h"
#include "frm_listadoMarcasModelos.h"
#include "imagelist.h"
#include "prompts.h"
#include "ui_frm_vehiculosae.h"

TfrmVehiculosAE::TfrmVehiculosAE(QWidget* parent)
    : Form(parent),
      dsV(dataSource(DMV.tbVehiculos)),
      dsPersonas(dataSource(DMC.tbClientes)),
      dsModelos(dataSource(DMMM.tbMarcasModelos)),
      ui(std::make_unique<Ui::TfrmVehiculosAE>())
{
    ui->setupUi(this);
    ui->btnMarcaModelo->setIcon(DM_General->imgChica->icon(Motif::Search));
    ui->btnOK->setIcon(DM_General->imgChica->icon(Motif::Ok));
    ui->btnCancelar->setIcon(DM_General->imgChica->icon(Motif::Cancel));
    dsPersonas->bind(ui->nombre, QStringLiteral("nombre"));
    dsModelos->bind(ui->Marca, QStringLiteral("Marca"));
    dsModelos->bind(ui->modelo, QStringLiteral("modelo"));
    dsModelos->bind(ui->cilindrada, QStringLiteral("cilindrada"));
    dsV->bind(ui->dbPatente, QStringLiteral("patente"));
    dsV->bind(ui->dbAno, QStringLiteral("modelo")); // the model year: its whole-number field refuses other text
    dsV->bind(ui->dbColor, QStringLiteral("color"));
    dsV->bind(ui->dbChasis, QStringLiteral("chasis"));
    dsV->bind(ui->dbMotor, QStringLiteral("motor"));
    dsV->bind(ui->dbNotas, QStringLiteral("notas"));
    on(ui->btnMarcaModelo, &TfrmVehiculosAE::btnMarcaModeloClick);
    on(ui->btnOK, &TfrmVehiculosAE::btnOKClick);
    on(ui->btnCancelar, &TfrmVehiculosAE::btnCancelarClick);
}

TfrmVehiculosAE::~TfrmVehiculosAE() = default;

bool TfrmVehiculosAE::Editar(QWidget* parent, int idPropietario, int idVehiculo)
{
    TfrmVehiculosAE editor(parent);
    editor.idPropietario = idPropietario;
    editor.idVehiculo = idVehiculo;
    return editor.exec() == QDialog::Accepted;
}

int TfrmVehiculosAE::Agregar(QWidget* parent, int idPropietario)
{
    TfrmVehiculosAE editor(parent);
    editor.idPropietario = idPropietario;
    return editor.exec() == QDialog::Accepted ? editor.idVehiculo : -1;
}

void TfrmVehiculosAE::FormShow()
{
    DMC.RecargarCliente(idPropietario); // the owner's name
    if (idVehiculo == -1) {
        DMV.NuevoVehiculo(); // no model yet
    } else {
        DMV.CargarVehiculo(idVehiculo);
        MostrarModelo(DMV.tbVehiculos.field(QStringLiteral("refModelo")).asInteger());
    }
    ui->dbPatente->setFocus(); // the first field: a plate typed at once lands there
}

void TfrmVehiculosAE::MostrarModelo(int id)
{
    // A deleted model or make shows nothing, but the vehicle keeps the model.
    DMMM.CargarMarcaModelo(id);
    idModelo = id;
}

void TfrmVehiculosAE::btnMarcaModeloClick()
{
    TfrmListadoMarcasModelos list(this);
    // OK on an empty list gives -1: no model chosen any more.
    if (list.exec() == QDialog::Accepted)
        MostrarModelo(list.idModelo);
}

void TfrmVehiculosAE::btnOKClick()
{
    if (idModelo == -1) {
        Prompts::instance().showMessage(QStringLiteral("Falta seleccionar el modelo del vehículo para poder cargarlo"));
        ui->btnMarcaModelo->setFocus();
        return;
    }
    // Nothing else is checked. The owner is always the one the caller named.
    saveAndClose([this] {
        MemTable& vehiculo = DMV.tbVehiculos;
        vehiculo.setValue(QStringLiteral("refModelo"), idModelo);
        vehiculo.setValue(QStringLiteral("refPropietario"), idPropietario);
        vehiculo.post();
        idVehiculo = DMV.GuardarVehiculo();
    });
}

void TfrmVehiculosAE::btnCancelarClick()
{
    cancelAndClose();
}
