/*
 * Edits one work order in a modal dialog. The order's fields, its customer, its vehicle with make
 * and model, its amount lines and its pictures each come from their own table, bound to the
 * widgets in the constructor. FormShow either starts an empty order or reloads a stored one with
 * its lines and pictures. The customer and vehicle keys are kept in idCliente and idVehiculo and
 * are written into the order only when GrabarOT stores it. Adding amounts, adding pictures and
 * printing all need the order's key idOT, so they store the order first.
 */
#include "frm_ordentrabajoae.h"

#include "dbgrid.h"
#include "dbimage.h"
#include "dmGeneral.h"
#include "dmrptordenesdetrabajo.h"
#include "errors.h"
#include "frm_buscarCliente.h"
#include "frm_clienteae.h"
#include "frm_otmontos_am.h"
#include "frm_vehiculoscliente.h"
#include "imagelist.h"
#include "pictures.h"
#include "ui_frm_ordentrabajoae.h"
#include "wholefile.h"

#include <QDir>
#include <QFileInfo>
#include <iterator>

namespace {

// Descriptions and patterns alternate, separated by '|', one pair per file type. The last pair
// accepts any file.
const QString kFiltroImagenes = QStringLiteral(
    "JPEG Files (*.jpeg;*.jpg;*.jpe;*.jfif)|*.jpeg;*.jpg;*.jpe;*.jfif|PNG Files (*.png)|*.png|"
    "Archivos Bitmap (*.bmp)|*.bmp|Tagged Image File Format Files (*.tif;*.tiff)|*.tif;*.tiff|"
    "Graphics Interchange Format Files (*.gif)|*.gif|Todos los archivos (*.*)|*.*");

// Pictures are stored as JPEG data of this quality, whatever their file held.
constexpr int kCalidadJpeg = 85;

// The sheets in the order of the "Imprimir" choice.
enum class Hoja { Ninguna = -1, Ingreso, UsoInterno, SoloMontos, EgresoSinMontos, Egreso };

} // namespace

// There is one data source for each table the dialog shows: the order, its amount lines, its
// pictures, the customer, the vehicle, and the vehicle's make and model.
TfrmOrdenDeTrabajoAE::TfrmOrdenDeTrabajoAE(QWidget* parent)
    : Form(parent),
      dsOt(dataSource(DMOT.tbOrdenesDeTrabajo)),
      dsMontos(dataSource(DMOT.tbOTMontos)),
      dsImagenes(dataSource(DMOT.tbOTImg)),
      dsCli(dataSource(DMC.tbClientes)),
      dsVehiculo(dataSource(DMV.tbVehiculos)),
      dsMarcas(dataSource(DMMM.tbMarcasModelos)),
      ui(std::make_unique<Ui::TfrmOrdenDeTrabajoAE>())
{
    ui->setupUi(this);
    ImageList& chica = *DM_General->imgChica;
    ui->btnClienteAlta->setIcon(chica.icon(Motif::PersonAdd));
    ui->btnClienteAM->setIcon(chica.icon(Motif::PersonEdit));
    ui->btnCambiarVehiculo->setIcon(DM_General->imgGrande->icon(Motif::Search));
    ui->btnMontoNuevo->setIcon(chica.icon(Motif::Add));
    ui->btnMontoEdit->setIcon(chica.icon(Motif::DocumentEdit));
    ui->btnMontoBorrar->setIcon(chica.icon(Motif::Remove));
    ui->btnAgregarImg->setIcon(chica.icon(Motif::Add));
    ui->btnModificarImg->setIcon(chica.icon(Motif::DocumentEdit));
    ui->btnEliminarImg->setIcon(chica.icon(Motif::Remove));
    ui->btnOK->setIcon(chica.icon(Motif::Ok));
    ui->btnCancelar->setIcon(chica.icon(Motif::Cancel));
    ui->ingFecha->setDialogTitle(QStringLiteral("Seleccionar Fecha"));
    ui->egresoFecha->setDialogTitle(QStringLiteral("Seleccionar Fecha"));
    // No label of their own: the group and the tab say what they are.
    ui->ingFecha->setAccessibleName(QStringLiteral("Fecha de ingreso"));
    ui->ingHora->setAccessibleName(QStringLiteral("Hora de ingreso"));
    ui->egresoFecha->setAccessibleName(QStringLiteral("Fecha de egreso"));

    dsOt->bind(ui->nroOrden, QStringLiteral("nroOrden"));
    dsOt->bind(ui->ingFecha, QStringLiteral("ingFecha"));
    dsOt->bind(ui->ingHora, QStringLiteral("ingHora"));
    dsOt->bind(ui->ingKm, QStringLiteral("ingKm"));
    // These check boxes are bound by object name, so each widget must be named exactly as its
    // field. Renaming one in the designer changes the field it binds.
    for (QCheckBox* marca :
         {ui->ingAndando, ui->ingGrua, ui->entregaDocumentacion, ui->entregaLlaves, ui->entregaCasco})
        dsOt->bind(marca, marca->objectName());
    dsOt->bind(ui->entregaOtro, QStringLiteral("entregaOtro"));
    dsOt->bind(ui->solicitudServicio, QStringLiteral("solicitudServicio"));
    dsOt->bind(ui->dbNotasTrabajo, QStringLiteral("detallesTrabajo"));
    dsOt->bind(ui->egresoFecha, QStringLiteral("egresoFecha"));
    dsOt->bind(ui->InformeTecnico, QStringLiteral("InformeTecnico"));

    // The same rule holds here: each label's object name is the customer field it shows.
    for (QLabel* dato : {ui->nombre, ui->cuit, ui->documento})
        dsCli->bind(dato, dato->objectName());
    dsVehiculo->bind(ui->patente, QStringLiteral("patente"));
    // The vehicle's "modelo" field is shown as the year. The model name shown in ui->modelo comes
    // from the make-and-model table below.
    dsVehiculo->bind(ui->anio, QStringLiteral("modelo"));
    dsMarcas->bind(ui->Marca, QStringLiteral("Marca"));
    dsMarcas->bind(ui->modelo, QStringLiteral("modelo"));
    dsMarcas->bind(ui->cilindrada, QStringLiteral("cilindrada"));

    ui->grdMontos->setDataSource(dsMontos);
    ui->grdMontos->setColumns({{QStringLiteral("codigo"), QStringLiteral("Código"), designScaled(143)},
                               {QStringLiteral("descripcion"), QStringLiteral("Descripción"), designScaled(345), {},
                                true},
                               {QStringLiteral("cantidad"), QStringLiteral("Cantidad"), designScaled(90)},
                               {QStringLiteral("precioPublico"), QStringLiteral("P.U.Público"), designScaled(173)},
                               {QStringLiteral("precioTotal"), QStringLiteral("Total Público"), designScaled(173)},
                               {QStringLiteral("precioCostoTotal"), QStringLiteral("Total Costo"), designScaled(173)}});
    ui->grdMontos->setAutoFillColumns(true);
    ui->grdImagenes->setDataSource(dsImagenes);
    ui->grdImagenes->setColumns(
        {{QStringLiteral("texto"), QStringLiteral("Texto de la imagen"), designScaled(300), {}, true}});
    ui->grdImagenes->setAutoFillColumns(true);
    dsImagenes->bind(ui->dbImagen, QStringLiteral("imagen"));
    ui->splImagenes->setSizes({designScaled(900), designScaled(380)});

    OPD.filter = kFiltroImagenes; // no default extension: a picture is chosen, not named
    SPD.filter = kFiltroImagenes;
    // Exported files always hold JPEG data, so the save dialog proposes ".jpg".
    SPD.defaultExtension = QStringLiteral(".jpg");

    on(ui->btnOK, &TfrmOrdenDeTrabajoAE::btnOKClick);
    on(ui->btnCancelar, &TfrmOrdenDeTrabajoAE::btnCancelarClick);
    on(ui->btnClienteAM, &TfrmOrdenDeTrabajoAE::btnClienteAMClick);
    on(ui->btnClienteAlta, &TfrmOrdenDeTrabajoAE::btnClienteAltaClick);
    on(ui->btnCambiarVehiculo, &TfrmOrdenDeTrabajoAE::btnCambiarVehiculoClick);
    on(ui->btnMontoNuevo, &TfrmOrdenDeTrabajoAE::btnMontoNuevoClick);
    on(ui->btnMontoEdit, &TfrmOrdenDeTrabajoAE::btnMontoEditClick);
    on(ui->btnMontoBorrar, &TfrmOrdenDeTrabajoAE::btnMontoBorrarClick);
    on(ui->BtnImprimir, &TfrmOrdenDeTrabajoAE::BtnImprimirClick);
    on(ui->btnAgregarImg, &TfrmOrdenDeTrabajoAE::btnAgregarImgClick);
    on(ui->btnModificarImg, &TfrmOrdenDeTrabajoAE::btnModificarImgClick);
    on(ui->btnEliminarImg, &TfrmOrdenDeTrabajoAE::btnEliminarImgClick);
    on(ui->btnExportarImg, &TfrmOrdenDeTrabajoAE::btnExportarImgClick);
}

TfrmOrdenDeTrabajoAE::~TfrmOrdenDeTrabajoAE() = default;

bool TfrmOrdenDeTrabajoAE::Editar(QWidget* parent, int idOT)
{
    TfrmOrdenDeTrabajoAE editor(parent);
    editor.idOT = idOT;
    // Within this file, only btnOKClick accepts the dialog, and it does so only after the order
    // was stored.
    return editor.exec() == QDialog::Accepted;
}

void TfrmOrdenDeTrabajoAE::FormShow()
{
    // A new order has no customer or vehicle. The totals are refreshed for the empty order, and
    // focus goes to the customer search.
    if (idOT == -1) {
        DMOT.NuevaOT();
        idCliente = 0;
        idVehiculo = 0;
        ui->btnCambiarVehiculo->setEnabled(false); // until a customer is chosen
        ActualizarTotales();
        ui->PC_Estadios->setCurrentWidget(ui->tabIngreso);
        ui->btnClienteAM->setFocus();
        return;
    }
    // A stored order reloads its record, lines and pictures. The customer and vehicle keys are
    // then taken from the order so MostrarClienteVehiculo can show them.
    DMOT.RecargarOT(idOT);
    DMOT.CargarMontosPorOT(idOT);
    DMOT.CargarImagenesPorOT(idOT);
    idCliente = DMOT.tbOrdenesDeTrabajo.field(QStringLiteral("refCliente")).asInteger();
    idVehiculo = DMOT.tbOrdenesDeTrabajo.field(QStringLiteral("refVehiculo")).asInteger();
    MostrarClienteVehiculo();
    ui->PC_Estadios->setCurrentWidget(ui->tabUsoInterno);
    ui->dbNotasTrabajo->setFocus();
}

void TfrmOrdenDeTrabajoAE::MostrarClienteVehiculo()
{
    DMC.CargarCliente(idCliente);
    // Without a customer no picker opens: it could only add a vehicle with no owner.
    if (idVehiculo == 0 && idCliente >= 1) {
        // A single vehicle is taken without asking. With none or several vehicles the picker
        // opens, and a result of 0 or less leaves idVehiculo at 0.
        if (DMC.tbVehiculosCliente.recordCount() == 1) {
            DMC.tbVehiculosCliente.first();
            idVehiculo = KeyedTable::claveActual(DMC.tbVehiculosCliente, QStringLiteral("idVehiculo"));
        } else if (const int elegido = TfrmVehiculosCliente::Elegir(this, idCliente); elegido > 0) {
            idVehiculo = elegido;
        }
    }
    MostrarVehiculo();
    ActualizarTotales();
    if (idOT == -1) {
        // A new order keeps the customer it was given first.
        ui->btnClienteAM->setEnabled(false);
        ui->btnClienteAlta->setEnabled(false);
    }
}

void TfrmOrdenDeTrabajoAE::MostrarVehiculo()
{
    // The vehicle is reloaded even when idVehiculo is 0. The make and model are then loaded from
    // whatever refModelo the vehicle table holds.
    DMV.RecargarVehiculo(idVehiculo);
    DMMM.CargarMarcaModelo(DMV.tbVehiculos.field(QStringLiteral("refModelo")).asInteger());
    // No vehicle: the group stays empty rather than showing a new record's year 0.
    if (DMV.tbVehiculos.field(QStringLiteral("idVehiculo")).isNull())
        DMV.tbVehiculos.clear();
    // The change-vehicle button follows the customer: it is enabled only while one is set.
    ui->btnCambiarVehiculo->setEnabled(idCliente >= 1);
}

void TfrmOrdenDeTrabajoAE::ActualizarTotales()
{
    // Both sums start at 0 and are filled through CalcularTotales' reference arguments.
    double costos = 0;
    double aCobrar = 0;
    DMOT.CalcularTotales(costos, aCobrar);
    ui->edTotalCostos->setValue(costos);
    ui->edTotalACobrar->setValue(aCobrar);
}

bool TfrmOrdenDeTrabajoAE::GrabarOT()
{
    // Without a customer nothing is stored and false is returned. OK, printing, new amounts and
    // new pictures all stop here.
    if (idCliente < 1) {
        Prompts::instance().showMessage(QStringLiteral("Antes de Grabar, hay seleccionar al cliente"));
        return false;
    }
    // Edits are committed before the record is opened for editing, as in btnCambiarVehiculoClick.
    // This way, what was typed is stored together with the customer and vehicle keys.
    commitEdits();
    MemTable& ot = DMOT.tbOrdenesDeTrabajo;
    ot.edit();
    ot.setValue(QStringLiteral("refCliente"), idCliente);
    ot.setValue(QStringLiteral("refVehiculo"), idVehiculo);
    // idOT takes the key GuardarOT returns. The amount and picture actions test this key before
    // they store the order again.
    idOT = DMOT.GuardarOT();
    return true;
}

bool TfrmOrdenDeTrabajoAE::GrabarYRecargarOT()
{
    if (!GrabarOT())
        return false;
    // The order is reread by its key after storing, so the record shown is the stored one before
    // its key is used.
    DMOT.RecargarOT(idOT);
    return true;
}

void TfrmOrdenDeTrabajoAE::btnOKClick()
{
    // The dialog stays open when storing was refused.
    if (GrabarOT())
        accept();
}

void TfrmOrdenDeTrabajoAE::btnCancelarClick()
{
    cancelAndClose();
}

void TfrmOrdenDeTrabajoAE::ReleerOT()
{
    DMOT.CargarOT(DMOT.ordenes.claveActual());
}

void TfrmOrdenDeTrabajoAE::AsignarCliente(int cliente)
{
    // The order is reread before refCliente is written. The vehicle is then cleared so
    // MostrarClienteVehiculo picks one of the new customer's vehicles.
    ReleerOT();
    DMOT.tbOrdenesDeTrabajo.setValue(QStringLiteral("refCliente"), cliente);
    idCliente = cliente;
    idVehiculo = 0;
    MostrarClienteVehiculo();
}

void TfrmOrdenDeTrabajoAE::btnClienteAMClick()
{
    const int cliente = TfrmBuscarCliente::Elegir(this);
    // Only a key above 0 replaces the customer. Anything else leaves the order as it was.
    if (cliente > 0)
        AsignarCliente(cliente);
}

void TfrmOrdenDeTrabajoAE::btnClienteAltaClick()
{
    const int cliente = TfrmClientesAE::Nuevo(this);
    if (cliente > 0)
        AsignarCliente(cliente);
}

void TfrmOrdenDeTrabajoAE::btnCambiarVehiculoClick()
{
    if (idCliente >= 1) {
        const int elegido = TfrmVehiculosCliente::Elegir(this, idCliente);
        // Unlike MostrarClienteVehiculo, this accepts 0, so the order can be left without a
        // vehicle. Only a negative result keeps the current one.
        if (elegido >= 0) {
            idVehiculo = elegido;
            // Only the vehicle changes: what was typed stays, and nothing is stored yet.
            commitEdits();
            MemTable& ot = DMOT.tbOrdenesDeTrabajo;
            ot.edit();
            ot.setValue(QStringLiteral("refVehiculo"), idVehiculo);
            ot.post();
        }
    }
    // Runs even without a customer, so the vehicle group and its button are always refreshed.
    MostrarVehiculo();
}

// ---- Amount lines --------------------------------------------------------------

void TfrmOrdenDeTrabajoAE::btnMontoNuevoClick()
{
    // A new order has no key for its lines to refer to. It is stored, once the user agrees, before
    // the line editor opens with idOT.
    if (idOT == -1) {
        if (!Prompts::instance().question(this, QStringLiteral("Cargar montos"),
                                          QStringLiteral("Para cargar montos en una OT nueva, primero debo guardarla. "
                                                         "¿Grabo la orden y continúa con la carga de los montos?"),
                                          Prompts::Icon::Information))
            return;
        if (!GrabarYRecargarOT())
            return;
    }
    EditarMonto(-1);
}

void TfrmOrdenDeTrabajoAE::btnMontoEditClick()
{
    // A line shown and current: no line when the grid shows none.
    if (DMOT.tbOTMontos.recordCount() >= 1 && DMOT.tbOTMontos.recNo() >= 0)
        EditarMonto(DMOT.montos.claveActual());
}

void TfrmOrdenDeTrabajoAE::EditarMonto(int idOTMonto)
{
    // A cancelled edit leaves the lines and totals as they were. A stored one reloads both.
    if (!TfrmOTMontos_AM::Editar(this, idOT, idOTMonto))
        return;
    DMOT.CargarMontosPorOT(idOT);
    ActualizarTotales();
}

void TfrmOrdenDeTrabajoAE::btnMontoBorrarClick()
{
    if (!Prompts::instance().question(this, QStringLiteral("Borrar monto"),
                                      QStringLiteral("¿Elimino el renglón seleccionado?"),
                                      Prompts::Icon::Information))
        return;
    // The stock the line took from its article is not given back.
    DMOT.BorrarMonto(DMOT.montos.claveActual());
    // Lines and totals are reread from the store after the delete.
    DMOT.CargarMontosPorOT(idOT);
    ActualizarTotales();
}

// ---- Printing ------------------------------------------------------------------

void TfrmOrdenDeTrabajoAE::BtnImprimirClick()
{
    // Stored first, then printed and edited on by its key: order numbers are
    // typed and may repeat, so the number could name another order.
    if (!GrabarYRecargarOT())
        return;
    // Hoja::Ninguna, the value given to chosen, falls through the switch without printing. The
    // order has been stored either way.
    const auto salida = ui->rgSalida->chosen(ReportModule::Salida::SinEmitir);
    // The report module exists only for this call.
    TDM_rptOrdenesDeTrabajo impresion(this);
    switch (ui->rgInforme->chosen(Hoja::Ninguna)) {
    case Hoja::Ingreso:
        impresion.ImprimirIngreso(idOT, salida);
        break;
    case Hoja::UsoInterno:
        impresion.ImprimirUsoInterno(idOT, salida);
        break;
    case Hoja::SoloMontos:
        impresion.ImprimirSoloMontos(idOT, salida);
        break;
    case Hoja::EgresoSinMontos:
        impresion.ImprimirEgresoSinMontos(idOT, salida);
        break;
    case Hoja::Egreso:
        impresion.ImprimirEgreso(idOT, salida);
        break;
    case Hoja::Ninguna:
        break;
    }
}

// ---- Pictures ------------------------------------------------------------------

void TfrmOrdenDeTrabajoAE::btnAgregarImgClick()
{
    // A picture needs its order's key: an order never stored is stored without asking.
    if (idOT < 1 && !GrabarYRecargarOT())
        return;
    // An empty name ends here, before any picture row is added.
    const QString archivo = Prompts::instance().openPicture(this, OPD);
    if (archivo.isEmpty())
        return;
    // Read and converted before anything is added, so a file that is no readable
    // picture leaves the list as it was.
    const QByteArray jpeg = pictures::toJpeg(pictures::readFile(archivo, true), kCalidadJpeg);
    // The row gets the JPEG data first. When no caption comes back, the picture is still stored,
    // just without text.
    DMOT.NuevaImagen(idOT);
    MemTable& imagen = DMOT.tbOTImg;
    imagen.setValue(QStringLiteral("imagen"), jpeg);
    const std::optional<QString> texto = Prompts::instance().inputText(
        this, QStringLiteral("Imagenes"), QStringLiteral("Ingrese descripción de la imagen"), QString());
    if (texto)
        imagen.setValue(QStringLiteral("texto"), *texto);
    GuardarImagen();
}

void TfrmOrdenDeTrabajoAE::btnModificarImgClick()
{
    MemTable& imagen = DMOT.tbOTImg;
    // With no rows or no current row there is nothing to change.
    if (imagen.recordCount() < 1 || imagen.recNo() < 0)
        return;
    // The picture is reloaded from the store by its key and order first. A picture that is gone is
    // reported and the list refreshed, instead of being written back.
    if (!DMOT.CargarImagen(DMOT.imagenes.claveActual(), idOT)) {
        ImagenQueYaNoEsta(QStringLiteral("Imagenes"),
                          QStringLiteral("No se puede modificar: la imagen ya no está en la base."));
        return;
    }
    const std::optional<QString> texto =
        Prompts::instance().inputText(this, QStringLiteral("Imagenes"), QStringLiteral("Ingrese la nueva descripción"),
                                      imagen.field(QStringLiteral("texto")).asString());
    if (texto)
        imagen.setValue(QStringLiteral("texto"), *texto);
    GuardarImagen();
}

void TfrmOrdenDeTrabajoAE::GuardarImagen()
{
    // The row is posted before the store, so the store sees the new data and caption.
    DMOT.tbOTImg.post();
    try {
        DMOT.GuardarImagen();
    } catch (...) {
        // What the list holds now was not stored: it shows the stored pictures
        // again before the error is. A load that fails too leaves it empty,
        // and the save's error is the one reported.
        try {
            DMOT.CargarImagenesPorOT(idOT);
        } catch (const std::exception&) {
        }
        throw;
    }
    // After a successful store the list is reread, so the grid shows the stored rows with their
    // keys.
    DMOT.CargarImagenesPorOT(idOT);
}

void TfrmOrdenDeTrabajoAE::ImagenQueYaNoEsta(const QString& titulo, const QString& aviso)
{
    Prompts::instance().message(this, titulo, aviso, Prompts::Icon::Warning);
    // The list is reread so the missing picture disappears from the grid.
    DMOT.CargarImagenesPorOT(idOT);
}

void TfrmOrdenDeTrabajoAE::btnEliminarImgClick()
{
    if (!Prompts::instance().question(this, QStringLiteral("Borrar Imagen"),
                                      QStringLiteral("¿Elimino el renglón seleccionado?"),
                                      Prompts::Icon::Information))
        return;
    // The blank row of an order without pictures is no picture: nothing to remove.
    const int clave = DMOT.imagenes.claveActual();
    // A key of 1 or more that BorrarImagen cannot delete means the picture is already gone. That
    // path reloads the list itself and returns, skipping the reload below.
    if (clave >= 1 && !DMOT.BorrarImagen(clave, idOT)) {
        ImagenQueYaNoEsta(QStringLiteral("Borrar Imagen"),
                          QStringLiteral("No se puede eliminar: la imagen ya no está en la base."));
        return;
    }
    DMOT.CargarImagenesPorOT(idOT);
}

void TfrmOrdenDeTrabajoAE::btnExportarImgClick()
{
    const int clave = DMOT.imagenes.claveActual();
    // A key below 1 means the list shows no stored picture.
    if (clave < 1) {
        Prompts::instance().showMessage(QStringLiteral("No hay ninguna imagen guardada para exportar."));
        return;
    }
    // The picture as stored now, read before a name is asked: one deleted at
    // another workstation (its key perhaps reused by another order) gives no file.
    const std::optional<QByteArray> guardada = DMOT.LeerImagen(clave, idOT);
    if (!guardada) {
        ImagenQueYaNoEsta(QStringLiteral("Exportar imagen"),
                          QStringLiteral("No se puede exportar: la imagen ya no está en la base."));
        return;
    }
    if (guardada->isEmpty()) {
        Prompts::instance().message(this, QStringLiteral("Exportar imagen"),
                                    QStringLiteral("No se puede exportar: la imagen guardada está vacía."),
                                    Prompts::Icon::Warning);
        return;
    }
    // The proposed name carries the key: key 42 proposes "imagen_42".
    SPD.fileName = QStringLiteral("imagen_%1").arg(clave);
    const QString elegido = Prompts::instance().saveFile(this, SPD);
    if (elegido.isEmpty())
        return;
    // The file holds JPEG data whatever name was typed: it gets the ".jpg"
    // extension. The dialog asked about replacing the name typed; when that is
    // another name, the file really written is asked about here.
    const QFileInfo info(elegido);
    // completeBaseName drops only the last suffix, so "fotos/auto.png" becomes "fotos/auto.jpg"
    // and "auto.tar.gz" becomes "auto.tar.jpg".
    const QString archivo = info.dir().filePath(info.completeBaseName() + QStringLiteral(".jpg"));
    // The user is asked only when the name changed and that file exists. Declining writes nothing.
    if (archivo != elegido && QFileInfo::exists(archivo)
        && !Prompts::instance().question(
            this, QStringLiteral("Exportar imagen"),
            QStringLiteral("El archivo \"%1\" ya existe. ¿Desea reemplazarlo?").arg(QFileInfo(archivo).fileName()),
            Prompts::Icon::Warning, true))
        return;
    // Writes the bytes read from the store before the dialogs, not the grid's copy.
    wholefile::write(archivo, *guardada);
}
