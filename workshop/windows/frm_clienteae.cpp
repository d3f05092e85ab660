/*
 * Edits one customer through controls bound to the customers module: the customer row, its
 * contacts, its vehicles, and two lookup tables for the IVA condition and the price list. FormShow
 * loads the stored customer or starts a new one. Adding a contact or a vehicle first stores a new
 * customer so the child editor gets a key, and every child editor or delete is followed by
 * reloading that list from the database. Deletes ask first and run through their own short-lived
 * vehicle or contact module. OK requires at least one vehicle and then stores the customer.
 */
#include "frm_clienteae.h"

#include "dmGeneral.h"
#include "dmformasContacto.h"
#include "dmvehiculos.h"
#include "frm_contactoam.h"
#include "frm_vehiculosae.h"
#include "imagelist.h"
#include "prompts.h"
#include "ui_frm_clienteae.h"

#include <QCoreApplication>

namespace {

// Asks whether to delete the list's current row, named by one of its fields. The
// question comes also for a grid that shows no row, naming nothing; true only for Yes on a row.
bool confirmarBorrado(QWidget* parent, const MemTable& lista, const QString& campoNombre)
{
    // The name is read before asking; with no current row it comes out empty, giving "¿Elimino:
    // ?".
    const QString nombre = lista.value(campoNombre).toString();
    const bool si = Prompts::instance().question(parent, QStringLiteral("Confirmación"),
                                                 QStringLiteral("¿Elimino: ") + nombre + QStringLiteral("?"),
                                                 Prompts::Icon::Information);
    return si && lista.recNo() >= 0;
}

} // namespace

// The data sources take tables of DMC and DMP, which are declared before them and so are built
// first.
TfrmClientesAE::TfrmClientesAE(QWidget* parent)
    : Form(parent),
      dsCliente(dataSource(DMC.tbClientes)),
      dsContactos(dataSource(DMC.tbContactosCliente)),
      dsVehiculos(dataSource(DMC.tbVehiculosCliente)),
      dsCondicionIVA(dataSource(DMC.tbCondicionIVA)),
      dsListasPrecios(dataSource(DMP.tbListasPrecios)),
      ui(std::make_unique<Ui::TfrmClientesAE>())
{
    ui->setupUi(this);
    ui->btnAddContacto->setIcon(DM_General->imgGrande->icon(Motif::DatabaseAdd));
    ui->btnEditContacto->setIcon(DM_General->imgGrande->icon(Motif::Database));
    ui->btnDelContacto->setIcon(DM_General->imgGrande->icon(Motif::DatabaseRemove));
    ui->btnAddVehiculo->setIcon(DM_General->imgGrande->icon(Motif::DatabaseAdd));
    ui->btnEditVehiculo->setIcon(DM_General->imgGrande->icon(Motif::Database));
    ui->btnDelVehiculo->setIcon(DM_General->imgGrande->icon(Motif::DatabaseRemove));
    ui->btnOK->setIcon(DM_General->imgChica->icon(Motif::Ok));
    ui->btnCancelar->setIcon(DM_General->imgChica->icon(Motif::Cancel));

    dsCliente->bind(ui->DBEdit1, QStringLiteral("nombre"));
    dsCliente->bind(ui->DBEdit3, QStringLiteral("documento"));
    dsCliente->bind(ui->DBEdit4, QStringLiteral("domicilio"));
    dsCliente->bind(ui->DBEdit2, QStringLiteral("cuit"));
    // The IVA combo stores idCondicionIVA in refCondicionIVA and shows the condicionIVA text.
    dsCliente->bindLookup(ui->RxDBLookupCombo2, QStringLiteral("refCondicionIVA"), dsCondicionIVA->table(),
                          QStringLiteral("idCondicionIVA"), QStringLiteral("condicionIVA"));
    // Hidden: the customer's price list stays as it was loaded.
    dsCliente->bindLookup(ui->RxDBLookupCombo1, QStringLiteral("refListaPrecios"), dsListasPrecios->table(),
                          QStringLiteral("idListaPrecio"), QStringLiteral("nombreLista"));
    dsCliente->bind(ui->DBMemo1, QStringLiteral("Notas"));

    ui->RxDBGrid2->setDataSource(dsContactos);
    ui->RxDBGrid2->setColumns({{QStringLiteral("TipoContacto"), QStringLiteral("Contacto"), designScaled(260)},
                               {QStringLiteral("Contacto"), QStringLiteral("Detalle"), designScaled(640)}});
    ui->RxDBGrid2->setAutoFillColumns(true);
    ui->RxDBGrid1->setDataSource(dsVehiculos);
    ui->RxDBGrid1->setColumns({{QStringLiteral("patente"), QStringLiteral("Patente"), designScaled(200)},
                               {QStringLiteral("ano"), QStringLiteral("Año"), designScaled(100)},
                               {QStringLiteral("marca"), QStringLiteral("Marca"), designScaled(260)},
                               {QStringLiteral("modelo"), QStringLiteral("Modelo"), designScaled(340)}});
    ui->RxDBGrid1->setAutoFillColumns(true);

    on(ui->btnAddVehiculo, &TfrmClientesAE::btnAddVehiculoClick);
    on(ui->btnEditVehiculo, &TfrmClientesAE::btnEditVehiculoClick);
    on(ui->btnDelVehiculo, &TfrmClientesAE::btnDelVehiculoClick);
    on(ui->btnAddContacto, &TfrmClientesAE::btnAddContactoClick);
    on(ui->btnEditContacto, &TfrmClientesAE::btnEditContactoClick);
    on(ui->btnDelContacto, &TfrmClientesAE::btnDelContactoClick);
    on(ui->btnOK, &TfrmClientesAE::btnOKClick);
    on(ui->btnCancelar, &TfrmClientesAE::btnCancelarClick);

    // The two lookup lists are read once.
    DMP.ListarListas();
    DMC.ListarCondicionesIVA();
}

TfrmClientesAE::~TfrmClientesAE() = default;

// After Cancel, -1 is returned even when an added contact or vehicle has already stored the
// customer.
int TfrmClientesAE::Nuevo(QWidget* parent)
{
    TfrmClientesAE editor(parent);
    return editor.exec() == QDialog::Accepted ? editor.idCliente : -1;
}

bool TfrmClientesAE::Modificar(QWidget* parent, int idCliente)
{
    TfrmClientesAE editor(parent);
    editor.idCliente = idCliente;
    return editor.exec() == QDialog::Accepted;
}

void TfrmClientesAE::FormShow()
{
    // Only -1 starts a new customer; any other key is loaded as a stored one.
    if (idCliente == -1)
        DMC.NuevoCliente();
    else
        DMC.CargarCliente(idCliente); // with its contacts and vehicles
}

void TfrmClientesAE::GuardarSiEsNuevo()
{
    // A key below 1 means the customer was never stored, for example -1. Once it is stored, the
    // returned key keeps later clicks from storing it again.
    if (idCliente < 1) {
        // Edits still pending in the bound controls are written into the row first, so what was
        // typed is what gets stored.
        commitEdits();
        // A failed save raises here: the key stays unknown and no editor opens.
        idCliente = DMC.GuardarClienteNuevo(); // reloads it: the edits show what was stored
    }
    // The reloaded values are painted before the next editor covers them.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmClientesAE::EditarVehiculo(int id)
{
    // Without a key the child editor cannot name its customer, so nothing opens for -1.
    if (idCliente < 0)
        return;
    TfrmVehiculosAE::Editar(this, idCliente, id);
    DMC.CargarVehiculosCliente(idCliente);
}

void TfrmClientesAE::EditarContacto(int id)
{
    if (idCliente < 0)
        return;
    TfrmContactoAM::Editar(this, idCliente, id);
    DMC.CargarContactosCliente(idCliente);
}

void TfrmClientesAE::btnAddVehiculoClick()
{
    GuardarSiEsNuevo();
    EditarVehiculo(-1);
}

void TfrmClientesAE::btnEditVehiculoClick()
{
    // With no current row recNo is negative and no editor opens.
    if (DMC.tbVehiculosCliente.recNo() >= 0)
        EditarVehiculo(KeyedTable::claveActual(DMC.tbVehiculosCliente, QStringLiteral("idVehiculo")));
}

void TfrmClientesAE::btnDelVehiculoClick()
{
    // The delete runs through a separate vehicles module; the customer's vehicle list is then
    // reloaded from the database.
    TDM_Vehiculos vehiculos;
    // The question names the model, not the plate.
    if (!confirmarBorrado(this, DMC.tbVehiculosCliente, QStringLiteral("modelo")))
        return;
    vehiculos.BorrarVehiculo(KeyedTable::claveActual(DMC.tbVehiculosCliente, QStringLiteral("idVehiculo")));
    DMC.CargarVehiculosCliente(idCliente);
}

void TfrmClientesAE::btnAddContactoClick()
{
    GuardarSiEsNuevo();
    EditarContacto(-1);
}

void TfrmClientesAE::btnEditContactoClick()
{
    if (DMC.tbContactosCliente.recNo() >= 0)
        EditarContacto(KeyedTable::claveActual(DMC.tbContactosCliente, QStringLiteral("idContacto")));
}

void TfrmClientesAE::btnDelContactoClick()
{
    TDM_FormasContacto contactos;
    // The question names the contact's detail.
    if (!confirmarBorrado(this, DMC.tbContactosCliente, QStringLiteral("Contacto")))
        return;
    // The contact is deleted through its own module by the current row's key, then the contact
    // list is reloaded.
    contactos.BorrarContacto(KeyedTable::claveActual(DMC.tbContactosCliente, QStringLiteral("idContacto")));
    DMC.CargarContactosCliente(idCliente);
}

void TfrmClientesAE::btnOKClick()
{
    // A customer without vehicle rows is refused before anything is stored; for a new customer
    // this means a vehicle must be added first, and adding it stores the customer.
    if (DMC.tbVehiculosCliente.rowCount() == 0) {
        Prompts::instance().showMessage(QStringLiteral("El cliente no tiene vehiculos asignados"));
        return;
    }
    saveAndClose([this] { DMC.GuardarCliente(); });
}

void TfrmClientesAE::btnCancelarClick()
{
    cancelAndClose();
}
