/*
 * Searches work orders. Each Buscar method goes through buscarCon, which first rebuilds the base
 * statement in m_lineas with ArmarConsulta. It then appends one condition beginning with "and",
 * placing a number or two formatted dates straight into the text. Ejecutar empties tbOT, sets the
 * newline-joined lines on qBuscar and fills tbOT through the global data module. Because m_lineas
 * is shared, any condition must be appended after ArmarConsulta and before Ejecutar, or it lands
 * on the previous search's statement.
 */
#include "dmbuscarot.h"

#include "dmGeneral.h"

TDM_BuscarOT::TDM_BuscarOT(QObject* parent)
    : QObject(parent), tbOT(QStringLiteral("tbOT")), qBuscar(TDM_General::conexion())
{
    // The eight fields take the eight columns of the select by name, so a column renamed or added
    // in ArmarConsulta needs its field here.
    tbOT.addField(QStringLiteral("idOrdenDeTrabajo"), FieldKind::Integer);
    tbOT.addField(QStringLiteral("nroOrden"), FieldKind::Integer);
    tbOT.addField(QStringLiteral("marca"), FieldKind::FixedText, 500);
    tbOT.addField(QStringLiteral("modelo"), FieldKind::FixedText, 1500);
    tbOT.addField(QStringLiteral("patente"), FieldKind::FixedText, 500);
    tbOT.addField(QStringLiteral("Propietario"), FieldKind::FixedText, 1500);
    tbOT.addField(QStringLiteral("ingFecha"), FieldKind::Date);
    tbOT.addField(QStringLiteral("egresoFecha"), FieldKind::Date);
}

TDM_BuscarOT::~TDM_BuscarOT() = default;

void TDM_BuscarOT::ArmarConsulta()
{
    // Only the order's own visibility counts: orders of deleted customers and
    // vehicles are still listed under their names.
    m_lineas = QStringList{
        QStringLiteral("SELECT o.idOrdenDeTrabajo,o.nroOrden,ma.marca,mo.modelo,v.patente"),
        QStringLiteral("      ,c.nombre as propietario"),
        QStringLiteral("      ,strftime('%d/%m/%Y' , o.ingFecha) as ingFecha"),
        QStringLiteral("      ,strftime('%d/%m/%Y' , o.egresoFecha) as egresoFecha"),
        QStringLiteral("FROM OrdenesDeTrabajo o"),
        QStringLiteral("      left join vehiculos v on v.idVehiculo = o.refVehiculo"),
        QStringLiteral("      left join ModelosVehiculos mo on mo.idModeloVehiculo = v.refModelo"),
        QStringLiteral("      left join MarcasVehiculos ma on ma.idMarcaVehiculo = mo.refMarca"),
        QStringLiteral("      left join clientes C on C.idCliente = o.refCliente"),
        QStringLiteral("WHERE (o.bvisible = 1) "),
    };
}

void TDM_BuscarOT::Ejecutar()
{
    DM_General->Refrescar(tbOT); // the previous rows are gone even when the search fails
    qBuscar.close();
    // Each entry becomes its own line, so the appended condition follows the base WHERE line and
    // is separated from it by the newline.
    qBuscar.setSql(m_lineas.join(QLatin1Char('\n')));
    DM_General->Llenar(tbOT, qBuscar);
}

void TDM_BuscarOT::buscarCon(const QString& condicion)
{
    ArmarConsulta();
    // The base ends in "WHERE (o.bvisible = 1) ", so every condition has to start with "and" to
    // narrow that filter rather than replace it.
    m_lineas << condicion;
    Ejecutar();
}

void TDM_BuscarOT::BuscarPorNumero(int nroOrden)
{
    buscarCon(QStringLiteral(" and (o.nroOrden = %1)").arg(nroOrden));
}

void TDM_BuscarOT::BuscarPorCliente(int idCliente)
{
    buscarCon(QStringLiteral(" and (o.refCliente = %1)").arg(idCliente));
}

void TDM_BuscarOT::BuscarPorVehiculo(int idVehiculo)
{
    buscarCon(QStringLiteral(" and (v.idVehiculo = %1)").arg(idVehiculo));
}

void TDM_BuscarOT::BuscarPorIngreso(const QDate& desde, const QDate& hasta)
{
    // The qualified o.ingFecha is the stored column, not the dd/mm/yyyy alias from the select, so
    // the comparison is against the value as stored.
    buscarCon(QStringLiteral(" and (o.ingFecha >= '%1') AND (o.ingFecha <= '%2')")
                  .arg(TDM_General::FechaISO(desde), TDM_General::FechaISO(hasta)));
}

void TDM_BuscarOT::BuscarPorEgreso(const QDate& desde, const QDate& hasta)
{
    buscarCon(QStringLiteral(" and (o.egresoFecha >= '%1') AND (o.egresoFecha <= '%2')")
                  .arg(TDM_General::FechaISO(desde), TDM_General::FechaISO(hasta)));
}

void TDM_BuscarOT::BuscarSinEgreso()
{
    // IfNull turns a null exit date into '000', so an order with a null egresoFecha and one stored
    // as '000' both count as having no exit.
    buscarCon(QStringLiteral(" and (IfNull(o.egresoFecha, '000') = '000')"));
}
