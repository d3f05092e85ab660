#include "dmordenesTrabajo.h"

#include "dmGeneral.h"
#include "errors.h"
#include "settingskeys.h"

namespace {


// ---- Orders ------------------------------------------------------------------

// Deleted orders count: a number once handed out and stored is never given again.
const QString kMaximaOT = QStringLiteral("SELECT Max(nroOrden) as MaxOrden FROM OrdenesDeTrabajo");

// The eighteen columns of an order; dates and the time come back as the text
// the memory table reads (dd/mm/yyyy, hh:mm:ss).
#define OT_COLUMNS                                                                                                    \
    "SELECT idOrdenDeTrabajo, nroOrden, refVehiculo, refCliente,"                                                    \
    " strftime('%d/%m/%Y' , ingFecha) as ingFecha, strftime('%H:%M:%S' , ingHora) as ingHora,"                       \
    " ingKm, ingAndando, ingGrua, entregaDocumentacion, entregaLlaves, entregaCasco,"                                \
    " entregaOtro, solicitudServicio, detallesTrabajo, InformeTecnico,"                                              \
    " strftime('%d/%m/%Y' , egresoFecha) as egresoFecha, bVisible"                                                   \
    " FROM OrdenesDeTrabajo"

const QString kSEL_OT = QStringLiteral(OT_COLUMNS " WHERE (idOrdenDeTrabajo = :idOrdenDeTrabajo)");
const QString kSEL_OTPorNro = QStringLiteral(OT_COLUMNS " WHERE (nroOrden = :nroOrden)");
#undef OT_COLUMNS

const QString kINS_OT = QStringLiteral(
    "INSERT INTO OrdenesDeTrabajo (idOrdenDeTrabajo, nroOrden, refVehiculo, refCliente, ingFecha, ingHora, ingKm,"
    " ingAndando, ingGrua, entregaDocumentacion, entregaLlaves, entregaCasco, entregaOtro, solicitudServicio,"
    " detallesTrabajo, InformeTecnico, egresoFecha, bVisible)"
    " VALUES (:idOrdenDeTrabajo, :nroOrden, :refVehiculo, :refCliente, strftime('%Y-%m-%d' , :ingFecha),"
    " strftime('%H:%M:%S' , :ingHora), :ingKm, :ingAndando, :ingGrua, :entregaDocumentacion, :entregaLlaves,"
    " :entregaCasco, :entregaOtro, :solicitudServicio, :detallesTrabajo, :InformeTecnico,"
    " strftime('%Y-%m-%d' , :egresoFecha), :bVisible)");

const QString kUPD_OT = QStringLiteral(
    "UPDATE OrdenesDeTrabajo SET nroOrden = :nroOrden, refVehiculo = :refVehiculo, refCliente = :refCliente,"
    " ingFecha = strftime('%Y-%m-%d' , :ingFecha), ingHora = strftime('%H:%M:%S' , :ingHora), ingKm = :ingKm,"
    " ingAndando = :ingAndando, ingGrua = :ingGrua, entregaDocumentacion = :entregaDocumentacion,"
    " entregaLlaves = :entregaLlaves, entregaCasco = :entregaCasco, entregaOtro = :entregaOtro,"
    " solicitudServicio = :solicitudServicio, detallesTrabajo = :detallesTrabajo, InformeTecnico = :InformeTecnico,"
    " egresoFecha = strftime('%Y-%m-%d' , :egresoFecha), bVisible = :bVisible"
    " WHERE (idOrdenDeTrabajo = :idOrdenDeTrabajo)");

const QString kDEL_OT =
    QStringLiteral("UPDATE OrdenesDeTrabajo SET bVisible = 0 WHERE (idOrdenDeTrabajo = :idOrdenDeTrabajo)");
// Whether an order may still take lines and pictures: a missing row or a
// bVisible of 0 says it was deleted.
const QString kOTViva =
    QStringLiteral("SELECT bVisible FROM OrdenesDeTrabajo WHERE (idOrdenDeTrabajo = :idOrdenDeTrabajo)");

// ---- Amount lines --------------------------------------------------------------

#define MONTOS_COLUMNS                                                                                                \
    "SELECT idOTMonto, refOT, codigo, descripcion, cantidad, precioPublico, precioCosto, precioTotal, bVisible,"     \
    " precioCostoTotal, refArticulo FROM OrdenesDeTrabajoMontos"

const QString kSEL_OTMontos = QStringLiteral(MONTOS_COLUMNS " WHERE (idOTMonto = :idOTMonto)");
const QString kMontosPorOT = QStringLiteral(MONTOS_COLUMNS " WHERE (bVisible = 1) and (refOT = :refOT)");
#undef MONTOS_COLUMNS

const QString kINS_OTMontos = QStringLiteral(
    "INSERT INTO OrdenesDeTrabajoMontos (idOTMonto, refOT, codigo, descripcion, cantidad, precioPublico,"
    " precioCosto, precioTotal, bVisible, precioCostoTotal, refArticulo)"
    " VALUES (:idOTMonto, :refOT, :codigo, :descripcion, :cantidad, :precioPublico, :precioCosto, :precioTotal,"
    " :bVisible, :precioCostoTotal, :refArticulo)");

const QString kUPD_OTMontos = QStringLiteral(
    "UPDATE OrdenesDeTrabajoMontos SET refOT = :refOT, codigo = :codigo, descripcion = :descripcion,"
    " cantidad = :cantidad, precioPublico = :precioPublico, precioCosto = :precioCosto,"
    " precioTotal = :precioTotal, bVisible = :bVisible, precioCostoTotal = :precioCostoTotal,"
    " refArticulo = :refArticulo WHERE (idOTMonto = :idOTMonto)");

const QString kDEL_OTMontos =
    QStringLiteral("UPDATE OrdenesDeTrabajoMontos SET bVisible = 0 WHERE (IdOTMonto = :idOTMonto)");

// What a stored line draws from stock, and whether it is still live.
const QString kMontoGuardado = QStringLiteral(
    "SELECT cantidad, refArticulo, bVisible FROM OrdenesDeTrabajoMontos WHERE (idOTMonto = :idOTMonto)");
// Only the stock changes, by adding to what is stored; an empty stock counts as 0.
const QString kUPD_Stock = QStringLiteral(
    "UPDATE Articulos SET stockActual = IfNull(stockActual, 0) + :cantidad WHERE (idArticulo = :idArticulo)");

// ---- Pictures ------------------------------------------------------------------

const QString kSEL_OTImg =
    QStringLiteral("SELECT idImagenOT, refOT, imagen, texto FROM ImagenesOT WHERE (idImagenOT = :idImagenOT)");
const QString kINS_OTImg = QStringLiteral(
    "INSERT INTO ImagenesOT (idImagenOT, refOT, imagen, texto) VALUES (:idImagenOT, :refOT, :imagen, :texto)");
const QString kUPD_OTImg = QStringLiteral(
    "UPDATE ImagenesOT SET refOT = :refOT, imagen = :imagen, texto = :texto WHERE (idImagenOT = :idImagenOT)");
// The one real delete of the program: pictures have no soft-delete column. By
// key and order, as a picture is read: a key alone may name another order's
// picture. The key it returns tells whether a row went. BorrarImagen binds
// both; KeyedTable::borrar, which binds the key alone, removes nothing with it.
const QString kDEL_OTImg = QStringLiteral(
    "Delete from ImagenesOT WHERE (IdImagenOT = :idImagenOT) and (refOT = :refOT) RETURNING idImagenOT");
// An order's list of pictures holds their keys and descriptions; the bytes of a
// picture are read when someone looks at it (kImagenOT), so opening an order with
// many photos reads none of them. Index ixImagenesOT holds these three columns in
// the order of the keys: the rows, whose descriptions lie after megabytes of
// picture, are not read, and the pictures come in the order they were added.
const QString kImagenesPorOT =
    QStringLiteral("SELECT idImagenOT, refOT, texto FROM ImagenesOT WHERE (refOT = :refOT)");
// A picture is read by its key and its order: SQLite gives the highest key
// again once its row is deleted, so a key alone may name another order's picture.
const QString kImagenOT =
    QStringLiteral("SELECT imagen FROM ImagenesOT WHERE (idImagenOT = :idImagenOT) and (refOT = :refOT)");
const QString kImagenEsDeOT =
    QStringLiteral("SELECT 1 FROM ImagenesOT WHERE (idImagenOT = :idImagenOT) and (refOT = :refOT)");

// Commits a save of several steps. A commit refused (another workstation
// reading) fails the save itself: the transaction rolls back with the message.
void confirmar(Transaction& unidad)
{
    try {
        unidad.commit();
    } catch (const std::exception& e) {
        TDM_General::ErrorAlGuardar(e);
    }
}

} // namespace

TDM_OrdenesTrabajo::TDM_OrdenesTrabajo(QObject* parent)
    : QObject(parent),
      tbOrdenesDeTrabajo(QStringLiteral("tbOrdenesDeTrabajo")),
      tbOTMontos(QStringLiteral("tbOTMontos")),
      tbOTImg(QStringLiteral("tbOTImg")),
      ordenes(tbOrdenesDeTrabajo, QStringLiteral("idOrdenDeTrabajo"), kSEL_OT, kINS_OT, kUPD_OT, kDEL_OT),
      montos(tbOTMontos, QStringLiteral("idOTMonto"), kSEL_OTMontos, kINS_OTMontos, kUPD_OTMontos, kDEL_OTMontos),
      imagenes(tbOTImg, QStringLiteral("idImagenOT"), kSEL_OTImg, kINS_OTImg, kUPD_OTImg, kDEL_OTImg),
      qMaximaOT(TDM_General::conexion(), kMaximaOT),
      qMontoGuardado(TDM_General::conexion(), kMontoGuardado),
      UPD_Stock(TDM_General::conexion(), kUPD_Stock),
      SEL_OTPorNro(TDM_General::conexion(), kSEL_OTPorNro),
      qMontosPorOT(TDM_General::conexion(), kMontosPorOT),
      qImagenesPorOT(TDM_General::conexion(), kImagenesPorOT),
      qImagenOT(TDM_General::conexion(), kImagenOT),
      qImagenEsDeOT(TDM_General::conexion(), kImagenEsDeOT),
      qOTViva(TDM_General::conexion(), kOTViva)
{
    declareFields();
    DataModuleCreate();
}

TDM_OrdenesTrabajo::~TDM_OrdenesTrabajo() = default;

void TDM_OrdenesTrabajo::declareFields()
{
    MemTable& ot = tbOrdenesDeTrabajo;
    ot.addField(QStringLiteral("idOrdenDeTrabajo"), FieldKind::Integer);
    ot.addField(QStringLiteral("nroOrden"), FieldKind::Integer);
    ot.addField(QStringLiteral("refVehiculo"), FieldKind::Integer);
    ot.addField(QStringLiteral("refCliente"), FieldKind::Integer);
    ot.addField(QStringLiteral("ingKm"), FieldKind::Float).displayFormat = formatoKm;
    ot.addField(QStringLiteral("ingAndando"), FieldKind::Integer);
    ot.addField(QStringLiteral("ingGrua"), FieldKind::Integer);
    ot.addField(QStringLiteral("entregaDocumentacion"), FieldKind::Integer);
    ot.addField(QStringLiteral("entregaLlaves"), FieldKind::Integer);
    ot.addField(QStringLiteral("entregaCasco"), FieldKind::Integer);
    ot.addField(QStringLiteral("entregaOtro"), FieldKind::Memo);
    ot.addField(QStringLiteral("solicitudServicio"), FieldKind::Memo);
    ot.addField(QStringLiteral("detallesTrabajo"), FieldKind::Memo);
    ot.addField(QStringLiteral("InformeTecnico"), FieldKind::Memo);
    ot.addField(QStringLiteral("bVisible"), FieldKind::Integer);
    ot.addField(QStringLiteral("ingFecha"), FieldKind::Date);
    ot.addField(QStringLiteral("ingHora"), FieldKind::Time);
    ot.addField(QStringLiteral("egresoFecha"), FieldKind::Date);
    ot.setAfterInsert([this](MemTable& t) { tbOrdenesDeTrabajoAfterInsert(t); });

    MemTable& m = tbOTMontos;
    m.addField(QStringLiteral("idOTMonto"), FieldKind::Integer);
    m.addField(QStringLiteral("refOT"), FieldKind::Integer);
    m.addField(QStringLiteral("codigo"), FieldKind::FixedText, 50);
    m.addField(QStringLiteral("descripcion"), FieldKind::FixedText, 1000).displayWidth = 1000;
    m.addField(QStringLiteral("cantidad"), FieldKind::Float).displayFormat = formatoCantidad;
    m.addField(QStringLiteral("precioPublico"), FieldKind::Float).currency = true;
    m.addField(QStringLiteral("precioCosto"), FieldKind::Float).currency = true;
    m.addField(QStringLiteral("precioTotal"), FieldKind::Float).currency = true;
    m.addField(QStringLiteral("precioCostoTotal"), FieldKind::Float).currency = true;
    m.addField(QStringLiteral("refArticulo"), FieldKind::Integer);
    m.addField(QStringLiteral("bVisible"), FieldKind::Integer);
    m.setAfterInsert([this](MemTable& t) { tbOTMontosAfterInsert(t); });

    MemTable& img = tbOTImg;
    img.addField(QStringLiteral("idImagenOT"), FieldKind::Integer);
    img.addField(QStringLiteral("refOT"), FieldKind::Integer);
    img.addField(QStringLiteral("imagen"), FieldKind::Blob).readOnDemand = [this](const MemTable& t, int row) {
        // Read as the picture is painted: a lock another program holds fails at
        // once (DatabaseBusy, and the picture asks again) rather than freezing
        // the window for the busy timeout.
        BusyTimeoutScope sinEspera(TDM_General::conexion(), 0);
        const auto clave = [&](const char* campo) { return t.valueAt(row, t.fieldIndex(QLatin1String(campo))).toInt(); };
        return QVariant(LeerImagen(clave("idImagenOT"), clave("refOT")).value_or(QByteArray()));
    };
    img.addField(QStringLiteral("texto"), FieldKind::FixedText, 500);
}

void TDM_OrdenesTrabajo::DataModuleCreate()
{
    tbOrdenesDeTrabajo.clear();
    tbOTMontos.clear();
}

void TDM_OrdenesTrabajo::tbOrdenesDeTrabajoAfterInsert(MemTable& table)
{
    table.setValue(QStringLiteral("nroOrden"), SiguienteNroOrden());
    table.setValue(QStringLiteral("refVehiculo"), 0);
    table.setValue(QStringLiteral("refCliente"), 0);
    table.setValue(QStringLiteral("ingFecha"), TDM_General::now().date());
    table.setValue(QStringLiteral("ingHora"), TDM_General::now().time());
    table.setValue(QStringLiteral("ingKm"), 0.0);
    table.setValue(QStringLiteral("ingAndando"), 0);
    table.setValue(QStringLiteral("ingGrua"), 0);
    table.setValue(QStringLiteral("entregaDocumentacion"), 0);
    table.setValue(QStringLiteral("entregaCasco"), 0);
    table.setValue(QStringLiteral("entregaLlaves"), 0);
    table.setValue(QStringLiteral("bVisible"), 1);
}

void TDM_OrdenesTrabajo::tbOTMontosAfterInsert(MemTable& table)
{
    table.setValue(QStringLiteral("codigo"), QStringLiteral(""));
    table.setValue(QStringLiteral("descripcion"), QStringLiteral(""));
    table.setValue(QStringLiteral("cantidad"), 1.0);
    table.setValue(QStringLiteral("precioPublico"), 0.0);
    table.setValue(QStringLiteral("precioCosto"), 0.0);
    table.setValue(QStringLiteral("precioTotal"), 0.0);
    table.setValue(QStringLiteral("precioCostoTotal"), 0.0);
    table.setValue(QStringLiteral("bVisible"), 1);
}

// ---- Orders ------------------------------------------------------------------

int TDM_OrdenesTrabajo::SiguienteNroOrden()
{
    const int floor = Settings::read(DM_General->configXML, Settings::ULTIMAORDENTRABAJO);
    qMaximaOT.close();
    qMaximaOT.open();
    int result = floor;
    if (!qMaximaOT.eof()) {
        const qint64 maximum = qMaximaOT.value(QStringLiteral("MaxOrden")).toLongLong(); // null reads as 0
        if (maximum >= floor)
            result = int(maximum + 1);
    }
    // Reading leaves no statement pending on the connection.
    qMaximaOT.close();
    Settings::write(DM_General->configXML, Settings::ULTIMAORDENTRABAJO, result);
    return result;
}

void TDM_OrdenesTrabajo::NuevaOT()
{
    ordenes.nuevo();
}

void TDM_OrdenesTrabajo::CargarOT(int idOrdenDeTrabajo)
{
    ordenes.cargar(idOrdenDeTrabajo);
}

void TDM_OrdenesTrabajo::RecargarOT(int idOrdenDeTrabajo)
{
    CargarOT(idOrdenDeTrabajo);
}

void TDM_OrdenesTrabajo::CargarOTPorNumero(int nroOrden)
{
    DM_General->Refrescar(tbOrdenesDeTrabajo);
    SEL_OTPorNro.close();
    SEL_OTPorNro.setParam(QStringLiteral("nroOrden"), nroOrden);
    SEL_OTPorNro.open();
    const int id = SEL_OTPorNro.eof() ? 0 : SEL_OTPorNro.value(QStringLiteral("idOrdenDeTrabajo")).toInt();
    SEL_OTPorNro.close();
    CargarOT(id);
}

int TDM_OrdenesTrabajo::GuardarOT()
{
    return ordenes.guardarDevolviendoClave();
}

void TDM_OrdenesTrabajo::BorrarOT(int idOrdenDeTrabajo)
{
    ordenes.borrar(idOrdenDeTrabajo);
}

// ---- Amount lines --------------------------------------------------------------

void TDM_OrdenesTrabajo::NuevoMonto(int idOT)
{
    montos.nuevo();
    tbOTMontos.setValue(QStringLiteral("refOT"), idOT);
}

void TDM_OrdenesTrabajo::CargarMonto(int idOTMonto)
{
    montos.cargar(idOTMonto);
}

void TDM_OrdenesTrabajo::GuardarDeOT(KeyedTable& tabla, const std::function<void()>& antes)
{
    // The outermost transaction holds the write lock from its start: nothing
    // read here can change before the save.
    Transaction unidad(TDM_General::conexion());
    try {
        const MemTable& t = tabla.tabla();
        const int ot = t.fieldIndex(QStringLiteral("refOT"));
        int comprobada = 0;
        for (int row = 0; row < t.rowCount(); ++row) {
            // A record of no order (the blank one a list leaves) has nothing to check.
            const int idOT = t.valueAt(row, ot).toInt();
            if (idOT < 1 || idOT == comprobada)
                continue;
            qOTViva.close();
            qOTViva.setParam(QStringLiteral("idOrdenDeTrabajo"), idOT);
            qOTViva.open();
            const bool viva = !qOTViva.eof() && !TDM_General::MarcaBorrado(qOTViva.value(0));
            qOTViva.close();
            if (!viva)
                throw Error(TDM_General::RegistroBorrado);
            comprobada = idOT;
        }
        if (antes)
            antes();
    } catch (const std::exception& e) {
        TDM_General::ErrorAlGuardar(e);
    }
    tabla.guardar();
    confirmar(unidad);
}

void TDM_OrdenesTrabajo::GuardarMonto()
{
    GuardarDeOT(montos);
}

void TDM_OrdenesTrabajo::AjustarStockYGuardarMonto()
{
    GuardarDeOT(montos, [this] { MoverStockDelMonto(); });
}

void TDM_OrdenesTrabajo::MoverStockDelMonto()
{
    double cantidadGuardada = 0;
    int articuloGuardado = 0;
    bool borrada = false;
    const QVariant clave = tbOTMontos.value(QStringLiteral("idOTMonto"));
    if (!clave.isNull()) {
        qMontoGuardado.close();
        qMontoGuardado.setParam(QStringLiteral("idOTMonto"), clave.toInt());
        qMontoGuardado.open();
        if (!qMontoGuardado.eof()) {
            borrada = TDM_General::MarcaBorrado(qMontoGuardado.value(QStringLiteral("bVisible")));
            cantidadGuardada = qMontoGuardado.value(QStringLiteral("cantidad")).toDouble();
            articuloGuardado = qMontoGuardado.value(QStringLiteral("refArticulo")).toInt();
        }
        qMontoGuardado.close();
    }
    // A deleted line is never written again nor moves stock: deleting gave
    // nothing back, so changing it now would count it anew.
    if (borrada)
        throw Error(TDM_General::RegistroBorrado);
    const double cantidad = tbOTMontos.field(QStringLiteral("cantidad")).asFloat();
    const int articulo = tbOTMontos.value(QStringLiteral("refArticulo")).toInt();
    if (articulo == articuloGuardado) {
        // Falls by what the line adds, rises by what it takes off.
        MoverStock(articulo, cantidadGuardada - cantidad);
    } else {
        MoverStock(articuloGuardado, cantidadGuardada);
        MoverStock(articulo, -cantidad);
    }
}

void TDM_OrdenesTrabajo::MoverStock(int idArticulo, double cantidad)
{
    if (idArticulo <= 0 || cantidad == 0)
        return;
    UPD_Stock.setParam(QStringLiteral("idArticulo"), idArticulo);
    UPD_Stock.setParam(QStringLiteral("cantidad"), cantidad);
    UPD_Stock.exec();
}

void TDM_OrdenesTrabajo::BorrarMonto(int idOTMonto)
{
    montos.borrar(idOTMonto);
}

void TDM_OrdenesTrabajo::CargarMontosPorOT(int idOT)
{
    DM_General->CargarRegistro(tbOTMontos, qMontosPorOT, QStringLiteral("refOT"), idOT);
}

void TDM_OrdenesTrabajo::CalcularTotales(double& costos, double& aCobrar)
{
    // The lines are read where they stand: moving through the table would post
    // the unsaved blank line that loading an order without lines leaves, and
    // lose the current line.
    const MemTable& m = tbOTMontos;
    const int cantidad = m.fieldIndex(QStringLiteral("cantidad"));
    const int precioCosto = m.fieldIndex(QStringLiteral("precioCosto"));
    const int precioPublico = m.fieldIndex(QStringLiteral("precioPublico"));
    costos = 0;
    aCobrar = 0;
    for (int row = 0; row < m.rowCount(); ++row) {
        const double quantity = m.valueAt(row, cantidad).toDouble(); // null reads as 0
        costos += quantity * m.valueAt(row, precioCosto).toDouble();
        aCobrar += quantity * m.valueAt(row, precioPublico).toDouble();
    }
}

// ---- Pictures ------------------------------------------------------------------

void TDM_OrdenesTrabajo::NuevaImagen(int idOT)
{
    imagenes.nuevo();
    tbOTImg.setValue(QStringLiteral("refOT"), idOT);
}

bool TDM_OrdenesTrabajo::CargarImagen(int idImagenOT, int idOT)
{
    if (imagenes.cargar(idImagenOT) && tbOTImg.field(QStringLiteral("refOT")).asInteger() == idOT)
        return true;
    // Not this order's picture (any more): nothing to edit, and nothing to save.
    DM_General->Refrescar(tbOTImg);
    return false;
}

bool TDM_OrdenesTrabajo::ImagenDeOT(SqlQuery& sentencia, int idImagenOT, int idOT)
{
    sentencia.close();
    sentencia.setParam(QStringLiteral("idImagenOT"), idImagenOT);
    sentencia.setParam(QStringLiteral("refOT"), idOT);
    sentencia.open();
    const bool fila = !sentencia.eof();
    sentencia.close();
    return fila;
}

void TDM_OrdenesTrabajo::GuardarImagen()
{
    GuardarDeOT(imagenes, [this] {
        // The save itself refuses a stored picture whose row is gone; this also
        // refuses one whose key another order's new picture took meanwhile.
        const MemTable& img = tbOTImg;
        const int id = img.fieldIndex(QStringLiteral("idImagenOT"));
        const int ot = img.fieldIndex(QStringLiteral("refOT"));
        for (int row = 0; row < img.rowCount(); ++row) {
            const int clave = img.valueAt(row, id).toInt();
            if (clave >= 1 && !ImagenDeOT(qImagenEsDeOT, clave, img.valueAt(row, ot).toInt()))
                throw Error(TDM_General::RegistroBorrado);
        }
    });
}

bool TDM_OrdenesTrabajo::BorrarImagen(int idImagenOT, int idOT)
{
    return ImagenDeOT(imagenes.remove, idImagenOT, idOT);
}

void TDM_OrdenesTrabajo::CargarImagenesPorOT(int idOT)
{
    DM_General->CargarRegistro(tbOTImg, qImagenesPorOT, QStringLiteral("refOT"), idOT);
}

std::optional<QByteArray> TDM_OrdenesTrabajo::LeerImagen(int idImagenOT, int idOT)
{
    qImagenOT.close();
    qImagenOT.setParam(QStringLiteral("idImagenOT"), idImagenOT);
    qImagenOT.setParam(QStringLiteral("refOT"), idOT);
    qImagenOT.open();
    std::optional<QByteArray> bytes;
    if (!qImagenOT.eof())
        bytes = qImagenOT.value(0).toByteArray();
    qImagenOT.close();
    return bytes;
}
