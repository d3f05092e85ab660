/*
 * Prints the article listings: each entry point loads a report template, fills one memory table
 * from one query and emits the result to the chosen output. The table's fields and the dataset
 * name are declared once, at construction. The period text used by the work-order listing is kept
 * in a member and handed to the report through its value callback.
 */
#include "dmrptarticulos.h"

#include "dmGeneral.h"
#include "dmarticulos.h"


namespace {

// Only visible articles whose stock is strictly below the minimum; an article whose stock equals
// its minimum is left out.
const char* const kDebajoMinimo =
    "select * from Articulos "
    "where (stockActual < stockMinimo) and (bVisible = 1) "
    "Order By codigo, Descripcion";

const char* const kTodosLosArticulos =
    "select * from Articulos "
    "where (bVisible = 1) "
    "Order By codigo, Descripcion";

// One row per amount line: an article used on three visible work orders in the period appears
// three times, each with its order number as OT.
const char* const kArticulosPorOT =
    "select a.idArticulo, a.codigo, a.descripcion, a.stockActual, a.stockMinimo, a.PrecioPublico, a.costo, "
    "a.bvisible, OT.nroOrden as OT "
    "from Articulos a "
    "inner join OrdenesDeTrabajoMontos OTM on OTM.refArticulo = a.idArticulo "
    "inner join OrdenesDeTrabajo OT on OT.idOrdenDeTrabajo = OTM.refOT "
    "where (a.bVisible = 1) and (OTM.bVisible = 1) and (OT.bVisible = 1) "
    "and (OT.ingFecha >= :fIni) and ( OT.ingFecha <= :fFin) "
    "ORDER BY  a.codigo , a.descripcion, OT.NroOrden";

} // namespace

TDM_RptArticulos::TDM_RptArticulos(QObject* parent)
    : ReportModule(QStringLiteral("ListadoArticulos"), parent),
      tbListArticulos(QStringLiteral("tbListArticulos")),
      qDebajoMinimo(TDM_General::conexion(), QString::fromLatin1(kDebajoMinimo)),
      qTodosLosArticulos(TDM_General::conexion(), QString::fromLatin1(kTodosLosArticulos)),
      qArticulosPorOT(TDM_General::conexion(), QString::fromLatin1(kArticulosPorOT))
{
    DataModuleCreate();
}

TDM_RptArticulos::~TDM_RptArticulos() = default;

void TDM_RptArticulos::DataModuleCreate()
{
    tbListArticulos.addField(QStringLiteral("codigo"), FieldKind::FixedText, 200);
    tbListArticulos.addField(QStringLiteral("Descripcion"), FieldKind::FixedText, 2000);
    // Stock as the article module shows it, up to three decimals, also where a template gives no format.
    for (const char* stock : {"StockActual", "StockMinimo"})
        tbListArticulos.addField(QLatin1String(stock), FieldKind::Float).displayFormat = TDM_Articulos::formatoStock;
    tbListArticulos.addField(QStringLiteral("PrecioPublico"), FieldKind::Float).currency = true;
    tbListArticulos.addField(QStringLiteral("Costo"), FieldKind::Float).currency = true;
    tbListArticulos.addField(QStringLiteral("OT"), FieldKind::Integer);

    elReporte.definition().title = QStringLiteral("Listado Artículos");
    elReporte.addDataset(QStringLiteral("RP_DSArticulos"), &tbListArticulos);
    elReporte.setMainDataset(QStringLiteral("RP_DSArticulos"));
    elReporte.setGetValue([this](const QString& nombre, QVariant& valor) { return elReporteGetValue(nombre, valor); });
}

void TDM_RptArticulos::ListarDebajoMinimo(Salida salida)
{
    Listar(QStringLiteral("art_minimo.lrf"), qDebajoMinimo);
    Emitir(salida);
}

void TDM_RptArticulos::ListarTodos(Salida salida)
{
    Listar(QStringLiteral("art_todos.lrf"), qTodosLosArticulos);
    Emitir(salida);
}

void TDM_RptArticulos::ListarTodosPrecioPublico(Salida salida)
{
    // Same rows as ListarTodos; only the template differs.
    Listar(QStringLiteral("art_todos_pp.lrf"), qTodosLosArticulos);
    Emitir(salida);
}

void TDM_RptArticulos::ListarUsadosEnOT(const QDate& desde, const QDate& hasta, Salida salida)
{
    // Dates travel as 'YYYY-MM-DD' text, the form ingFecha is stored in, so
    // both ends of the period are included.
    qArticulosPorOT.setParam(QStringLiteral("fIni"), desde);
    qArticulosPorOT.setParam(QStringLiteral("fFin"), hasta);
    // Kept for the Periodo value the report asks for while printing.
    m_periodo = formatDate(desde) + QStringLiteral(" - ") + formatDate(hasta);
    Listar(QStringLiteral("art_ot_fing.lrf"), qArticulosPorOT);
    Emitir(salida);
}

void TDM_RptArticulos::Listar(const QString& plantilla, SqlQuery& query)
{
    elReporte.loadFromFile(plantilla);
    // Set after every template load, so these values replace whatever the template file carries.
    elReporte.definition().title = QStringLiteral("Listado Artículos");
    elReporte.setMainDataset(QStringLiteral("RP_DSArticulos"));
    DM_General->Refrescar(tbListArticulos);
    query.open();
    try {
        tbListArticulos.loadFrom(query);
    } catch (...) {
        // Closed on a failed copy too, then the failure goes on unchanged.
        query.close();
        throw;
    }
    query.close();
    CargarLogo();
}

bool TDM_RptArticulos::elReporteGetValue(const QString& nombre, QVariant& valor) const
{
    // Any other name returns false and leaves valor untouched; the match ignores case, so PERIODO
    // also gets the period.
    if (nombre.compare(QLatin1String("Periodo"), Qt::CaseInsensitive) != 0)
        return false;
    valor = m_periodo;
    return true;
}
