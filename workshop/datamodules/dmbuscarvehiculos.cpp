/*
 * Searches vehicles in the same way as the work-order search, rebuilding the statement in m_lineas
 * and running it into tbBuscarVehiculo. The text searches do not place typed text in the
 * statement: they bind it as :texto, and m_texto carries it from buscarTexto to Ejecutar. A null
 * m_texto tells Ejecutar that no parameter is to be bound. BuscarPorId places its number directly
 * in the text.
 */
#include "dmbuscarvehiculos.h"

#include "dmGeneral.h"

TDM_BuscarVehiculos::TDM_BuscarVehiculos(QObject* parent)
    : QObject(parent), tbBuscarVehiculo(QStringLiteral("tbBuscarVehiculo")), qBuscar(TDM_General::conexion())
{
    tbBuscarVehiculo.addField(QStringLiteral("idVehiculo"), FieldKind::Integer);
    tbBuscarVehiculo.addField(QStringLiteral("Marca"), FieldKind::FixedText, 500);
    tbBuscarVehiculo.addField(QStringLiteral("Modelo"), FieldKind::FixedText, 500);
    tbBuscarVehiculo.addField(QStringLiteral("Patente"), FieldKind::FixedText, 50);
    tbBuscarVehiculo.addField(QStringLiteral("Propietario"), FieldKind::FixedText, 500);
}

TDM_BuscarVehiculos::~TDM_BuscarVehiculos() = default;

void TDM_BuscarVehiculos::ArmarConsulta()
{
    // Only the vehicle's own visibility counts: the names of deleted makes,
    // models and owners are still shown and searched.
    m_lineas = QStringList{
        QStringLiteral("SELECT v.idVehiculo,ma.marca, mo.modelo , v.patente, c.nombre as propietario "),
        QStringLiteral("FROM  vehiculos v "),
        QStringLiteral("      left join ModelosVehiculos mo on mo.idModeloVehiculo = v.refModelo"),
        QStringLiteral("      left join MarcasVehiculos ma on ma.idMarcaVehiculo = mo.refMarca"),
        QStringLiteral("      left join clientes C on C.idCliente = v.refPropietario"),
        QStringLiteral("WHERE (v.bvisible = 1) "),
    };
    // Without this reset, a BuscarPorId after a text search would bind leftover text to a
    // statement that has no :texto.
    m_texto = QString(); // no text parameter
}

void TDM_BuscarVehiculos::Ejecutar()
{
    DM_General->Refrescar(tbBuscarVehiculo); // the previous rows are gone even when the search fails
    qBuscar.close();
    qBuscar.setSql(m_lineas.join(QLatin1Char('\n')));
    // Null and empty text differ here: only null skips the binding.
    if (m_texto.isNull())
        DM_General->Llenar(tbBuscarVehiculo, qBuscar);
    else
        DM_General->Llenar(tbBuscarVehiculo, qBuscar, QStringLiteral("texto"), m_texto);
}

void TDM_BuscarVehiculos::buscarTexto(const char* columna, const QString& texto)
{
    ArmarConsulta();
    // The typed text is a bound parameter, never part of the statement.
    m_lineas << QStringLiteral(" and (%1 LIKE '%' || :texto || '%')").arg(QLatin1String(columna));
    // An empty text makes the pattern '%%', which matches every vehicle whose column is not null.
    // A vehicle without an owner has a null c.nombre from the left join, so it is not found by an
    // owner search.
    m_texto = texto.isNull() ? QStringLiteral("") : texto;
    Ejecutar();
}

void TDM_BuscarVehiculos::BuscarPorMarca(const QString& texto)
{
    buscarTexto("ma.marca", texto);
}

void TDM_BuscarVehiculos::BuscarPorModelo(const QString& texto)
{
    buscarTexto("mo.modelo", texto);
}

void TDM_BuscarVehiculos::BuscarPorPatente(const QString& texto)
{
    buscarTexto("v.patente", texto);
}

void TDM_BuscarVehiculos::BuscarPorPropietario(const QString& texto)
{
    buscarTexto("c.nombre", texto);
}

void TDM_BuscarVehiculos::BuscarPorId(int id)
{
    ArmarConsulta();
    m_lineas << QStringLiteral(" and (v.idVehiculo = %1)").arg(id);
    Ejecutar();
}
