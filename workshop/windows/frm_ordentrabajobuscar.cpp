/*
 * Lets the user search work orders by one chosen criterion and returns the key of the order
 * picked. The radio group sets the criterion, and ConfigurarCriterio shows its page. Buscar runs
 * the number, date and no-exit-date searches in DMBOT, whose table feeds the results grid. The
 * customer and vehicle searches run as soon as the user picks one in their own pickers. OK reads
 * the key from the current row, and Elegir hands it back once the dialog closes.
 */
#include "frm_ordentrabajobuscar.h"

#include "dmGeneral.h"
#include "keyedtable.h"
#include "frm_buscarCliente.h"
#include "frm_buscarvehiculo.h"
#include "imagelist.h"
#include "ui_frm_ordentrabajobuscar.h"

#include <QRegularExpressionValidator>

namespace {
// The criteria in the order of their choice.
enum class Criterio { Ninguno = -1, NroOrden, Cliente, Vehiculo, FechaIngreso, FechaEgreso, SinFechaEgreso };
}

TfrmOrdenTrabajoBuscar::TfrmOrdenTrabajoBuscar(QWidget* parent)
    : SearchForm(parent), ui(std::make_unique<Ui::TfrmOrdenTrabajoBuscar>())
{
    ui->setupUi(this);
    ui->btnBuscar->setIcon(DM_General->imgGrande->icon(Motif::Search));
    ui->btnBuscarFechas->setIcon(DM_General->imgGrande->icon(Motif::Search));
    ui->btnCliente->setIcon(DM_General->imgChica->icon(Motif::PersonEdit));
    ui->btnBusVehiculo->setIcon(DM_General->imgChica->icon(Motif::Search));
    ui->btnBuscarBlanco->setIcon(DM_General->imgChica->icon(Motif::PersonEdit));
    ui->btnOK->setIcon(DM_General->imgChica->icon(Motif::Ok));
    ui->btnCancelar->setIcon(DM_General->imgChica->icon(Motif::Cancel));
    // Only digits can be typed, and the box may also be left empty, so Buscar sees either digits
    // or nothing.
    ui->edCritOT->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    ui->edFechaIni->setDialogTitle(QStringLiteral("Seleccionar Fecha"));
    ui->edFechaFin->setDialogTitle(QStringLiteral("Seleccionar Fecha"));

    const Qt::Alignment centred = Qt::AlignCenter;
    // The grid shows DMBOT.tbOT, and btnOKClick is given as the grid's handler, so choosing a row
    // goes through the same check as the OK button.
    setUpResults(ui->RxDBGrid1, DMBOT.tbOT,
                 {{QStringLiteral("nroOrden"), QStringLiteral("Orden"), designScaled(105), centred},
                  {QStringLiteral("marca"), QStringLiteral("Marca"), designScaled(180)},
                  {QStringLiteral("modelo"), QStringLiteral("Modelo"), designScaled(195)},
                  {QStringLiteral("patente"), QStringLiteral("Patente"), designScaled(150)},
                  {QStringLiteral("Propietario"), QStringLiteral("Propietario"), designScaled(330)},
                  {QStringLiteral("ingFecha"), QStringLiteral("Ingreso"), designScaled(135), centred},
                  {QStringLiteral("egresoFecha"), QStringLiteral("Egreso"), designScaled(135), centred}},
                 &TfrmOrdenTrabajoBuscar::btnOKClick);
    ui->RxDBGrid1->setAutoFillColumns(true);

    // Each label is bound to the field that has the same name as its object name, so renaming a
    // label in the form breaks its binding.
    DataSource* cliente = dataSource(DMC.tbClientes);
    for (QLabel* dato : {ui->nombre, ui->cuit, ui->documento})
        cliente->bind(dato, dato->objectName());
    DataSource* vehiculo = dataSource(DMBV.tbBuscarVehiculo);
    for (QLabel* dato : {ui->Marca, ui->Modelo, ui->Patente, ui->Propietario})
        vehiculo->bind(dato, dato->objectName());

    on(ui->rgCriterio, &RadioGroup::itemClicked, &TfrmOrdenTrabajoBuscar::rgCriterioSelectionChanged);
    onEnter(ui->edCritOT, &TfrmOrdenTrabajoBuscar::btnBuscarClick);
    on(ui->btnBuscar, &TfrmOrdenTrabajoBuscar::btnBuscarClick);
    on(ui->btnBuscarFechas, &TfrmOrdenTrabajoBuscar::btnBuscarClick);
    on(ui->btnBuscarBlanco, &TfrmOrdenTrabajoBuscar::btnBuscarBlancoClick);
    on(ui->btnCliente, &TfrmOrdenTrabajoBuscar::btnClienteClick);
    on(ui->btnBusVehiculo, &TfrmOrdenTrabajoBuscar::btnBusVehiculoClick);
    on(ui->btnOK, &TfrmOrdenTrabajoBuscar::btnOKClick);
    on(ui->btnCancelar, &TfrmOrdenTrabajoBuscar::btnCancelarClick);
}

TfrmOrdenTrabajoBuscar::~TfrmOrdenTrabajoBuscar() = default;

int TfrmOrdenTrabajoBuscar::Elegir(QWidget* parent)
{
    // The dialog lives only inside this call, so idOT is read right after exec returns; any close
    // other than OK gives -1.
    TfrmOrdenTrabajoBuscar search(parent);
    return search.exec() == QDialog::Accepted ? search.idOT : -1;
}

void TfrmOrdenTrabajoBuscar::FormShow()
{
    // Opens on the orders still without exit date, the focus on that criterion
    // so the arrow keys choose another at once.
    ui->rgCriterio->setFocus();
    ConfigurarCriterio();
    Buscar();
}

void TfrmOrdenTrabajoBuscar::ConfigurarCriterio()
{
    // Each change of criterion resets the dates, so a range typed earlier is lost; the range
    // becomes the 30 days before today through today.
    const QDate hoy = TDM_General::now().date();
    ui->edFechaIni->setDate(hoy.addDays(-30));
    ui->edFechaFin->setDate(hoy);
    // Criterio::Ninguno is the value used when no choice can be read, and it falls into default,
    // which leaves the page as it was.
    switch (ui->rgCriterio->chosen(Criterio::Ninguno)) {
    case Criterio::NroOrden:
        ui->pcBusqueda->setCurrentWidget(ui->TabNroOrden);
        // Only the number criterion moves the focus, so the number can be typed at once.
        ui->edCritOT->setFocus();
        break;
    case Criterio::Cliente:
        ui->pcBusqueda->setCurrentWidget(ui->tabCliente);
        break;
    case Criterio::Vehiculo:
        ui->pcBusqueda->setCurrentWidget(ui->tabVehiculo);
        break;
    case Criterio::FechaIngreso:
    case Criterio::FechaEgreso:
        ui->pcBusqueda->setCurrentWidget(ui->tabFechas);
        break;
    case Criterio::SinFechaEgreso:
        ui->pcBusqueda->setCurrentWidget(ui->tabBlanco);
        break;
    default:
        break;
    }
}

void TfrmOrdenTrabajoBuscar::Buscar()
{
    // Cliente and Vehiculo reach default: their search runs in the picker handlers, and a button
    // press on those pages changes nothing.
    switch (ui->rgCriterio->chosen(Criterio::Ninguno)) {
    case Criterio::NroOrden: {
        // Digits only; empty or beyond a whole number of 32 bits searches for 0.
        bool ok = false;
        const int numero = ui->edCritOT->text().toInt(&ok);
        DMBOT.BuscarPorNumero(ok ? numero : 0);
        break;
    }
    case Criterio::FechaIngreso:
        DMBOT.BuscarPorIngreso(ui->edFechaIni->date(), ui->edFechaFin->date());
        break;
    case Criterio::FechaEgreso:
        DMBOT.BuscarPorEgreso(ui->edFechaIni->date(), ui->edFechaFin->date());
        break;
    case Criterio::SinFechaEgreso:
        DMBOT.BuscarSinEgreso();
        break;
    default:
        // Customer and vehicle search when one is picked.
        break;
    }
}

void TfrmOrdenTrabajoBuscar::rgCriterioSelectionChanged()
{
    ConfigurarCriterio(); // the grid keeps the rows of the last search
}

void TfrmOrdenTrabajoBuscar::btnBuscarClick()
{
    Buscar();
}

void TfrmOrdenTrabajoBuscar::btnBuscarBlancoClick()
{
    Buscar();
}

void TfrmOrdenTrabajoBuscar::btnClienteClick()
{
    // Any key of 0 or less counts as no choice, and then the previous customer and results stay.
    const int idCliente = TfrmBuscarCliente::Elegir(this);
    if (idCliente <= 0)
        return;
    // Reloading the customer fills the labels bound in the constructor before the customer's
    // orders are listed.
    DMC.RecargarCliente(idCliente);
    DMBOT.BuscarPorCliente(idCliente);
}

void TfrmOrdenTrabajoBuscar::btnBusVehiculoClick()
{
    const int idVehiculo = TfrmBuscarVehiculo::Elegir(this);
    // Only -1 is treated as no choice here.
    if (idVehiculo == -1)
        return;
    // Loading this one vehicle into the vehicle table fills its bound labels.
    DMBV.BuscarPorId(idVehiculo);
    DMBOT.BuscarPorVehiculo(idVehiculo);
}

void TfrmOrdenTrabajoBuscar::btnOKClick()
{
    // With an empty grid, OK does nothing and the dialog stays open.
    if (!hasResults())
        return;
    // This reads the key of the current row, not the order number shown in the grid.
    idOT = KeyedTable::claveActual(DMBOT.tbOT, QStringLiteral("idOrdenDeTrabajo"));
    accept();
}

void TfrmOrdenTrabajoBuscar::btnCancelarClick()
{
    cancelAndClose();
}
