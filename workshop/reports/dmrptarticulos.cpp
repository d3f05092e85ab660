#include "dmrptarticulos.h"

#include "dmGeneral.h"
#include "errors.h"
#include "settingskeys.h"

#include <QBuffer>
#include <QFileInfo>
#include <QWidget>

namespace {

const char* const kDebajoMinimo =
    "select * from Articulos "
    "where (stockActual < stockMinimo) and (bVisible = 1) "
    "Order By codigo, Descripcion";

const char* const kTodosLosArticulos =
    "select * from Articulos "
    "where (bVisible = 1) "
    "Order By codigo, Descripcion";

const char* const kArticulosPorOT =
    "select a.idArticulo, a.codigo, a.descripcion, a.stockActual, a.stockMinimo, a.PrecioPublico, a.costo, "
    "a.bvisible, OT.nroOrden as OT "
    "from Articulos a "
    "inner join OrdenesDeTrabajoMontos OTM on OTM.refArticulo = a.idArticulo "
    "inner join OrdenesDeTrabajo OT on OT.idOrdenDeTrabajo = OTM.refOT "
    "where (a.bVisible = 1) and (OTM.bVisible = 1) and (OT.bVisible = 1) "
    "and (OT.ingFecha >= :fIni) and ( OT.ingFecha <= :fFin) "
    "ORDER BY  a.codigo , a.descripcion, OT.NroOrden";

TDM_General& general()
{
    if (!DM_General)
        throw Error(QStringLiteral("El módulo de datos general no está creado"));
    return *DM_General;
}

} // namespace

TDM_RptArticulos::TDM_RptArticulos(QObject* parent)
    : QObject(parent),
      tbListArticulos(QStringLiteral("tbListArticulos")),
      qDebajoMinimo(general().cnxBase, QString::fromLatin1(kDebajoMinimo)),
      qTodosLosArticulos(general().cnxBase, QString::fromLatin1(kTodosLosArticulos)),
      qArticulosPorOT(general().cnxBase, QString::fromLatin1(kArticulosPorOT))
{
    DataModuleCreate();
}

TDM_RptArticulos::~TDM_RptArticulos() = default;

void TDM_RptArticulos::DataModuleCreate()
{
    tbListArticulos.addField(QStringLiteral("codigo"), FieldKind::FixedText, 200);
    tbListArticulos.addField(QStringLiteral("Descripcion"), FieldKind::FixedText, 2000);
    tbListArticulos.addField(QStringLiteral("StockActual"), FieldKind::Float);
    tbListArticulos.addField(QStringLiteral("StockMinimo"), FieldKind::Float);
    tbListArticulos.addField(QStringLiteral("PrecioPublico"), FieldKind::Float).currency = true;
    tbListArticulos.addField(QStringLiteral("Costo"), FieldKind::Float).currency = true;
    tbListArticulos.addField(QStringLiteral("OT"), FieldKind::Integer);

    elReporte.definition().title = QStringLiteral("Listado Artículos");
    elReporte.addDataset(QStringLiteral("RP_DSArticulos"), &tbListArticulos);
    elReporte.setMainDataset(QStringLiteral("RP_DSArticulos"));
    elReporte.setGetValue([this](const QString& nombre, QVariant& valor) { return elReporteGetValue(nombre, valor); });

    SD.defaultExtension = QStringLiteral(".pdf");
    SD.filter = QStringLiteral("Archivos PDF|*.pdf|Todos los archivos|*.*");
}

void TDM_RptArticulos::ListarDebajoMinimo(int salida)
{
    Listar(QStringLiteral("art_minimo.lrf"), qDebajoMinimo);
    Emitir(salida);
}

void TDM_RptArticulos::ListarTodos(int salida)
{
    Listar(QStringLiteral("art_todos.lrf"), qTodosLosArticulos);
    Emitir(salida);
}

void TDM_RptArticulos::ListarTodosPrecioPublico(int salida)
{
    Listar(QStringLiteral("art_todos_pp.lrf"), qTodosLosArticulos);
    Emitir(salida);
}

void TDM_RptArticulos::ListarUsadosEnOT(const QDate& desde, const QDate& hasta, int salida)
{
    // Dates travel as 'YYYY-MM-DD' text, the form ingFecha is stored in, so
    // both ends of the period are included.
    qArticulosPorOT.setParam(QStringLiteral("fIni"), desde);
    qArticulosPorOT.setParam(QStringLiteral("fFin"), hasta);
    m_periodo = formatDate(desde) + QStringLiteral(" - ") + formatDate(hasta);
    Listar(QStringLiteral("art_ot_fing.lrf"), qArticulosPorOT);
    Emitir(salida);
}

void TDM_RptArticulos::Listar(const QString& plantilla, SqlQuery& query)
{
    elReporte.loadFromFile(plantilla);
    elReporte.definition().title = QStringLiteral("Listado Artículos");
    elReporte.setMainDataset(QStringLiteral("RP_DSArticulos"));
    general().Refrescar(tbListArticulos);
    query.open();
    try {
        tbListArticulos.loadFrom(query);
    } catch (...) {
        query.close();
        throw;
    }
    query.close();
    CargarLogo();
}

void TDM_RptArticulos::CargarLogo()
{
    const QString logo = Settings::read(general().configXML, Settings::LOGO_IMPRESION);
    if (logo == QLatin1String(Settings::SinImagen))
        return;
    QBuffer stream;
    TDM_General::Base64AStream(logo, stream);
    if (report::PictureObject* picture = elReporte.findPicture(QStringLiteral("LogoPagina")))
        picture->loadFromStream(stream);
}

QWidget* TDM_RptArticulos::ventana() const { return qobject_cast<QWidget*>(parent()); }

void TDM_RptArticulos::Emitir(int salida)
{
    switch (salida) {
    case VistaPreliminar:
        elReporte.showReport(ventana());
        break;
    case Impresora:
        if (elReporte.prepareReport())
            elReporte.printPreparedReport({}, 1);
        break;
    case ArchivoPDF: {
        SD.fileName = TDM_General::MarcaTiempo(QStringLiteral("ListadoArticulos"));
        QString archivo = Prompts::instance().saveFile(ventana(), SD);
        if (archivo.isEmpty())
            return;
        if (QFileInfo(archivo).suffix().isEmpty())
            archivo += SD.defaultExtension;
        if (elReporte.prepareReport())
            elReporte.exportToPdf(archivo);
        break;
    }
    default:
        break;
    }
}

bool TDM_RptArticulos::elReporteGetValue(const QString& nombre, QVariant& valor) const
{
    if (nombre.compare(QLatin1String("Periodo"), Qt::CaseInsensitive) != 0)
        return false;
    valor = m_periodo;
    return true;
}
