/*
 * Prints one stored work order on one of five sheets. The constructor defines two in-memory
 * tables, a one-row order record and the order's amount lines, and registers them as the report's
 * datasets, with the order record as the main one. Imprimir runs the same steps for every sheet:
 * load the template, put the logo in, rebuild the order record, fill the amount lines for the two
 * sheets that list amounts, then send the report out. The order record is built by reloading the
 * work-order, vehicle, make-model and customer modules in turn, each by a key read from the row
 * loaded before it.
 */
#include "dmrptordenesdetrabajo.h"

#include "dmGeneral.h"

namespace {

// A flag counts only when it holds 1.
bool marcado(const Field& field)
{
    // Null and every value other than 1, such as 0, 2 or -1, count as unmarked.
    return !field.isNull() && field.asInteger() == 1;
}

// Turns a flag into the text printed on the sheet: 1 gives "SI", while null or 0 give "NO".
QString siNo(const Field& field)
{
    return marcado(field) ? QStringLiteral("SI") : QStringLiteral("NO");
}

} // namespace

// The string passed to ReportModule is the prefix of the proposed PDF file name. Each field name
// here is a column of the print record that the sheets' templates read.
TDM_rptOrdenesDeTrabajo::TDM_rptOrdenesDeTrabajo(QObject* parent)
    : ReportModule(QStringLiteral("IngresoOT"), parent),
      tbOT(QStringLiteral("tbOT")),
      tbOTMontos(QStringLiteral("tbOTMontos"))
{
    tbOT.addField(QStringLiteral("Nro"), FieldKind::Integer);
    tbOT.addField(QStringLiteral("VehiculoMarca"), FieldKind::FixedText, 500);
    tbOT.addField(QStringLiteral("VehiculoModelo"), FieldKind::FixedText, 500);
    tbOT.addField(QStringLiteral("VehiculoPatente"), FieldKind::FixedText, 50);
    tbOT.addField(QStringLiteral("VehiculoAnio"), FieldKind::Integer);
    // Mileage and quantities as the order's module shows them, also where a template gives no format.
    tbOT.addField(QStringLiteral("VehiculoKm"), FieldKind::Float).displayFormat = TDM_OrdenesTrabajo::formatoKm;
    tbOT.addField(QStringLiteral("PropietarioNombre"), FieldKind::FixedText, 500);
    tbOT.addField(QStringLiteral("IngresoFecha"), FieldKind::Date);
    tbOT.addField(QStringLiteral("IngresoHora"), FieldKind::Time);
    tbOT.addField(QStringLiteral("IngresoAndando"), FieldKind::FixedText, 50);
    tbOT.addField(QStringLiteral("IngresoGrua"), FieldKind::FixedText, 50);
    tbOT.addField(QStringLiteral("Entrega"), FieldKind::FixedText, 500);
    tbOT.addField(QStringLiteral("EntregaOtras"), FieldKind::Memo);
    tbOT.addField(QStringLiteral("SolicitudServicio"), FieldKind::Memo);
    tbOT.addField(QStringLiteral("DetallesTrabajo"), FieldKind::Memo);
    tbOT.addField(QStringLiteral("EgresoFecha"), FieldKind::Date);
    tbOT.addField(QStringLiteral("InformeTecnico"), FieldKind::Memo);

    tbOTMontos.addField(QStringLiteral("idOTMonto"), FieldKind::Integer);
    tbOTMontos.addField(QStringLiteral("refOT"), FieldKind::Integer);
    tbOTMontos.addField(QStringLiteral("codigo"), FieldKind::FixedText, 50);
    tbOTMontos.addField(QStringLiteral("descripcion"), FieldKind::FixedText, 1000);
    tbOTMontos.addField(QStringLiteral("cantidad"), FieldKind::Float).displayFormat =
        TDM_OrdenesTrabajo::formatoCantidad;
    // The four price fields are flagged as currency for display, unlike the quantity, which uses
    // the order module's format.
    tbOTMontos.addField(QStringLiteral("precioPublico"), FieldKind::Float).currency = true;
    tbOTMontos.addField(QStringLiteral("precioCosto"), FieldKind::Float).currency = true;
    tbOTMontos.addField(QStringLiteral("precioTotal"), FieldKind::Float).currency = true;
    tbOTMontos.addField(QStringLiteral("precioCostoTotal"), FieldKind::Float).currency = true;
    tbOTMontos.addField(QStringLiteral("bVisible"), FieldKind::Integer);

    // The templates refer to the two tables by these dataset names.
    elReporte.addDataset(QStringLiteral("rpDS_OT"), &tbOT);
    elReporte.addDataset(QStringLiteral("rpDS_OTMontos"), &tbOTMontos);
    elReporte.setMainDataset(QStringLiteral("rpDS_OT"));
}

TDM_rptOrdenesDeTrabajo::~TDM_rptOrdenesDeTrabajo() = default;

void TDM_rptOrdenesDeTrabajo::ImprimirIngreso(int idOT, Salida salida)
{
    Imprimir(QStringLiteral("ot_ingreso.lrf"), idOT, false, salida);
}

void TDM_rptOrdenesDeTrabajo::ImprimirUsoInterno(int idOT, Salida salida)
{
    Imprimir(QStringLiteral("ot_usointerno.lrf"), idOT, false, salida);
}

void TDM_rptOrdenesDeTrabajo::ImprimirSoloMontos(int idOT, Salida salida)
{
    Imprimir(QStringLiteral("ot_solomontos.lrf"), idOT, true, salida);
}

void TDM_rptOrdenesDeTrabajo::ImprimirEgresoSinMontos(int idOT, Salida salida)
{
    Imprimir(QStringLiteral("ot_egresosinmontos.lrf"), idOT, false, salida);
}

void TDM_rptOrdenesDeTrabajo::ImprimirEgreso(int idOT, Salida salida)
{
    Imprimir(QStringLiteral("ot_egreso.lrf"), idOT, true, salida);
}

// The template is loaded before CargarLogo, because the logo goes into a picture object of the
// loaded report. Any step that raises Error stops the sequence before Emitir, so nothing is shown,
// printed or written.
void TDM_rptOrdenesDeTrabajo::Imprimir(const QString& plantilla, int idOT, bool conMontos, Salida salida)
{
    elReporte.loadFromFile(plantilla);
    CargarLogo();
    LlenarDatosOT(idOT);
    // Only ImprimirSoloMontos and ImprimirEgreso pass true and load the amount lines.
    if (conMontos)
        CargarMontos(idOT);
    Emitir(salida);
}

// The reloads must stay in this order: the order row gives the vehicle and customer keys, and the
// vehicle row gives the model key.
void TDM_rptOrdenesDeTrabajo::LlenarDatosOT(int idOT)
{
    DMOT.RecargarOT(idOT);
    MemTable& ot = DMOT.tbOrdenesDeTrabajo;
    DMV.RecargarVehiculo(ot.field(QStringLiteral("refVehiculo")).asInteger());
    MemTable& vehiculo = DMV.tbVehiculos;
    DMMM.CargarMarcaModelo(vehiculo.field(QStringLiteral("refModelo")).asInteger());
    MemTable& marcaModelo = DMMM.tbMarcasModelos;
    DMC.RecargarCliente(ot.field(QStringLiteral("refCliente")).asInteger());

    // The record table is refreshed through the global data module, then a single row is appended,
    // filled field by field and posted.
    DM_General->Refrescar(tbOT);
    tbOT.append();
    // Copies the source field's value into the named column of the row being built.
    auto copiar = [this](const char* destino, const Field& origen) {
        tbOT.setValue(QString::fromLatin1(destino), origen.value());
    };
    copiar("Nro", ot.field(QStringLiteral("nroOrden")));
    // A model that is missing or deleted leaves the make and model empty.
    if (!marcaModelo.isEmpty()) {
        copiar("VehiculoMarca", marcaModelo.field(QStringLiteral("Marca")));
        copiar("VehiculoModelo", marcaModelo.field(QStringLiteral("modelo")));
    }
    copiar("VehiculoPatente", vehiculo.field(QStringLiteral("patente")));
    // The year column takes the vehicle's modelo field; the model name comes from the make-model
    // table instead.
    copiar("VehiculoAnio", vehiculo.field(QStringLiteral("modelo")));
    copiar("VehiculoKm", ot.field(QStringLiteral("ingKm")));
    copiar("PropietarioNombre", DMC.tbClientes.field(QStringLiteral("nombre")));
    copiar("IngresoFecha", ot.field(QStringLiteral("ingFecha")));
    copiar("IngresoHora", ot.field(QStringLiteral("ingHora")));
    // Both flags go through siNo, so a null flag prints "NO".
    tbOT.setValue(QStringLiteral("IngresoAndando"), siNo(ot.field(QStringLiteral("ingAndando"))));
    tbOT.setValue(QStringLiteral("IngresoGrua"), siNo(ot.field(QStringLiteral("ingGrua"))));

    // Each marked item adds its word padded with spaces: with casco and llaves marked the text is
    // " CASCO   LLAVES  ", and with none marked it stays empty.
    QString entrega;
    if (marcado(ot.field(QStringLiteral("entregaCasco"))))
        entrega += QStringLiteral(" CASCO  ");
    if (marcado(ot.field(QStringLiteral("entregaDocumentacion"))))
        entrega += QStringLiteral(" DOCUMENTACIÓN  ");
    if (marcado(ot.field(QStringLiteral("entregaLlaves"))))
        entrega += QStringLiteral(" LLAVES  ");
    tbOT.setValue(QStringLiteral("Entrega"), entrega);

    copiar("EntregaOtras", ot.field(QStringLiteral("entregaOtro")));
    copiar("SolicitudServicio", ot.field(QStringLiteral("solicitudServicio")));
    copiar("DetallesTrabajo", ot.field(QStringLiteral("detallesTrabajo")));
    // An open order has no exit date: the field stays empty rather than a zero date.
    copiar("EgresoFecha", ot.field(QStringLiteral("egresoFecha")));
    copiar("InformeTecnico", ot.field(QStringLiteral("InformeTecnico")));
    tbOT.post();
    elReporte.setMainDataset(QStringLiteral("rpDS_OT"));
}

// Fills tbOTMontos by running the work-order module's amount statement with refOT set to the
// order's key.
void TDM_rptOrdenesDeTrabajo::CargarMontos(int idOT)
{
    // The work-order module's statement; the article each line draws has no field here.
    DM_General->Llenar(tbOTMontos, DMOT.qMontosPorOT, QStringLiteral("refOT"), idOT);
}
