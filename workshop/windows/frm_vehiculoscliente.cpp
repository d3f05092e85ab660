#include "frm_vehiculoscliente.h"

#include "dmGeneral.h"
#include "frm_vehiculosae.h"
#include "imagelist.h"
#include "ui_frm_vehiculoscliente.h"

TfrmVehiculosCliente::TfrmVehiculosCliente(QWidget* parent)
    : SearchForm(parent), ui(std::make_unique<Ui::TfrmVehiculosCliente>())
{
    ui->setupUi(this);
    ui->btnOK->setIcon(DM_General->imgChica->icon(Motif::Ok));
    ui->btnNuevo->setIcon(DM_General->imgChica->icon(Motif::DatabaseAdd));
    ui->btnCancelar->setIcon(DM_General->imgChica->icon(Motif::Cancel));
    // Chosen with OK only.
    setUpResults(ui->RxDBGrid1, DMC.tbVehiculosCliente,
                 {{QStringLiteral("patente"), QStringLiteral("Patente"), designScaled(200)},
                  {QStringLiteral("ano"), QStringLiteral("Año"), designScaled(100)},
                  {QStringLiteral("marca"), QStringLiteral("Marca"), designScaled(240)},
                  {QStringLiteral("modelo"), QStringLiteral("Modelo"), designScaled(300)}});
    ui->RxDBGrid1->setAutoFillColumns(true);
    on(ui->btnOK, &TfrmVehiculosCliente::btnOKClick);
    on(ui->btnNuevo, &TfrmVehiculosCliente::btnNuevoClick);
    on(ui->btnCancelar, &TfrmVehiculosCliente::btnCancelarClick);
}

TfrmVehiculosCliente::~TfrmVehiculosCliente() = default;

int TfrmVehiculosCliente::Elegir(QWidget* parent, int idCliente)
{
    TfrmVehiculosCliente picker(parent);
    picker.idCliente = idCliente;
    return picker.exec() == QDialog::Accepted ? picker.idVehiculo : -1;
}

void TfrmVehiculosCliente::FormShow()
{
    // Callers that hold "no customer" as 0 open it so too: a vehicle added here
    // would belong to nobody.
    if (idCliente < 1) {
        // Later: a close from within the first show would come before the modal loop runs.
        later(&TfrmVehiculosCliente::cancelAndClose);
        return;
    }
    DMC.CargarVehiculosCliente(idCliente);
}

void TfrmVehiculosCliente::btnOKClick()
{
    idVehiculo = KeyedTable::claveActual(DMC.tbVehiculosCliente, QStringLiteral("idVehiculo")); // 0 when the grid shows no row
    accept();
}

void TfrmVehiculosCliente::btnNuevoClick()
{
    if (idCliente < 1)
        return;
    // The new vehicle is listed at once and made current, so OK chooses it.
    const int nuevo = TfrmVehiculosAE::Agregar(this, idCliente);
    if (nuevo < 0)
        return;
    DMC.CargarVehiculosCliente(idCliente);
    goToResult(QStringLiteral("idVehiculo"), nuevo);
    // On the grid, Enter chooses the new vehicle instead of adding another.
    ui->RxDBGrid1->setFocus();
}

void TfrmVehiculosCliente::btnCancelarClick()
{
    cancelAndClose();
}
