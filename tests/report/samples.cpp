/*
 * Builds in-memory tables and template text that the report tests feed to the engine. Each table
 * function declares its fields with kinds, widths and currency or display-format flags, then
 * appends and posts rows whose values are computed from the row index, so tests can work out the
 * expected strings. Rows are filled by field index in articles, orderLines and numbered, so their
 * setValue order must follow their addField order; order sets values by field name instead.
 * articles and orderLines call first() before returning, numbered does not.
 */
#include "samples.h"

#include <QDate>
#include <QTime>

namespace samples {

std::unique_ptr<MemTable> articles(int rows)
{
    // The table and field names must match what the templates reference, because tests register
    // the table under a dataset name and the templates read fields by name.
    auto table = std::make_unique<MemTable>(QStringLiteral("tbListArticulos"));
    table->addField(QStringLiteral("codigo"), FieldKind::FixedText, 200);
    table->addField(QStringLiteral("Descripcion"), FieldKind::FixedText, 2000);
    // Stock, mileage and quantities with their display formats in the program.
    for (const char* stock : {"StockActual", "StockMinimo"})
        table->addField(QLatin1String(stock), FieldKind::Float).displayFormat = QStringLiteral("#############.###");
    table->addField(QStringLiteral("PrecioPublico"), FieldKind::Float).currency = true;
    table->addField(QStringLiteral("Costo"), FieldKind::Float).currency = true;
    table->addField(QStringLiteral("OT"), FieldKind::Integer);
    // Descriptions cycle through the six kinds by i % 6, so rows 0 and 6 share a kind and differ
    // only in their model number.
    static const char* const kinds[] = {"Filtro de aceite", "Pastillas de freno delanteras", "Correa de distribución",
                                        "Bujía de encendido", "Amortiguador trasero", "Lámpara H4 12V 60/55W"};
    for (int i = 0; i < rows; ++i) {
        table->append();
        // arg(i + 1, 5, 10, '0') pads the 1-based row number to five digits in base 10: row i = 41
        // gets ART-00042.
        table->setValue(0, QStringLiteral("ART-%1").arg(i + 1, 5, 10, QLatin1Char('0')));
        table->setValue(1, QStringLiteral("%1 modelo %2").arg(QString::fromUtf8(kinds[i % 6])).arg(i + 1));
        // Current stock runs 0 to 16 by i % 17 against a fixed minimum of 5, so rows 0 to 4 are
        // below the minimum and row 5 sits exactly at it.
        table->setValue(2, double(i % 17));
        table->setValue(3, 5.0);
        // Price and cost grow linearly with the row: row 4 has price 1000 + 4 × 10.25 = 1041 and
        // cost 600 + 4 × 6.5 = 626.
        table->setValue(4, 1000.0 + i * 10.25);
        table->setValue(5, 600.0 + i * 6.5);
        // Integer division makes three consecutive rows share an order number: rows 0 to 2 get 100
        // and rows 3 to 5 get 101.
        table->setValue(6, 100 + i / 3);
        table->post();
    }
    table->first();
    return table;
}

// Builds a single-row record; an empty informeTecnico selects the built-in report text, so only
// tests that need a long memo pass their own.
std::unique_ptr<MemTable> order(const QString& informeTecnico)
{
    auto table = std::make_unique<MemTable>(QStringLiteral("tbOT"));
    table->addField(QStringLiteral("Nro"), FieldKind::Integer);
    table->addField(QStringLiteral("VehiculoMarca"), FieldKind::FixedText, 500);
    table->addField(QStringLiteral("VehiculoModelo"), FieldKind::FixedText, 500);
    table->addField(QStringLiteral("VehiculoPatente"), FieldKind::FixedText, 50);
    table->addField(QStringLiteral("VehiculoAnio"), FieldKind::Integer);
    table->addField(QStringLiteral("VehiculoKm"), FieldKind::Float).displayFormat =
        QStringLiteral("###############.##");
    table->addField(QStringLiteral("PropietarioNombre"), FieldKind::FixedText, 500);
    table->addField(QStringLiteral("IngresoFecha"), FieldKind::Date);
    table->addField(QStringLiteral("IngresoHora"), FieldKind::Time);
    table->addField(QStringLiteral("IngresoAndando"), FieldKind::FixedText, 50);
    table->addField(QStringLiteral("IngresoGrua"), FieldKind::FixedText, 50);
    table->addField(QStringLiteral("Entrega"), FieldKind::FixedText, 500);
    table->addField(QStringLiteral("EntregaOtras"), FieldKind::Memo);
    table->addField(QStringLiteral("SolicitudServicio"), FieldKind::Memo);
    table->addField(QStringLiteral("DetallesTrabajo"), FieldKind::Memo);
    table->addField(QStringLiteral("EgresoFecha"), FieldKind::Date);
    table->addField(QStringLiteral("InformeTecnico"), FieldKind::Memo);
    // Values here are set by field name, so the order of these calls need not follow the addField
    // order above.
    table->append();
    table->setValue(QStringLiteral("Nro"), 1532);
    table->setValue(QStringLiteral("VehiculoMarca"), QStringLiteral("Peugeot"));
    table->setValue(QStringLiteral("VehiculoModelo"), QStringLiteral("208 Allure 1.6"));
    table->setValue(QStringLiteral("VehiculoPatente"), QStringLiteral("AB 123 CD"));
    table->setValue(QStringLiteral("VehiculoAnio"), 2019);
    table->setValue(QStringLiteral("VehiculoKm"), 84250.0);
    table->setValue(QStringLiteral("PropietarioNombre"), QStringLiteral("Martínez, Ana Lucía"));
    table->setValue(QStringLiteral("IngresoFecha"), QDate(2024, 3, 5));
    table->setValue(QStringLiteral("IngresoHora"), QTime(14, 30, 7));
    table->setValue(QStringLiteral("IngresoAndando"), QStringLiteral("SI"));
    table->setValue(QStringLiteral("IngresoGrua"), QStringLiteral("NO"));
    table->setValue(QStringLiteral("Entrega"), QStringLiteral(" DOCUMENTACIÓN   LLAVES  "));
    table->setValue(QStringLiteral("EntregaOtras"), QStringLiteral("Auxilio y criquet en el baúl."));
    table->setValue(QStringLiteral("SolicitudServicio"),
                    QStringLiteral("Service de los 80.000 km. Ruido en el tren delantero al pasar por lomos de burro.\n"
                                   "Revisar luz de check engine encendida."));
    table->setValue(QStringLiteral("DetallesTrabajo"),
                    QStringLiteral("Bujes de parrilla gastados. Pedir repuesto al proveedor habitual."));
    table->setValue(QStringLiteral("EgresoFecha"), QDate(2024, 3, 8));
    table->setValue(QStringLiteral("InformeTecnico"),
                    informeTecnico.isEmpty()
                        ? QStringLiteral("Se realizó el service completo: cambio de aceite y filtros, revisión de "
                                         "frenos y tren delantero. Se reemplazaron los bujes de parrilla. La luz de "
                                         "check engine se debía al sensor de oxígeno, que se reemplazó.")
                        : informeTecnico);
    // post commits the one appended row; without it the record would hold no data for the
    // templates.
    table->post();
    return table;
}

// Line i has quantity 1 + i % 3 (1, 2, 3, 1, ...) and unit price 2500 + 1000 × i; totals are
// quantity × price and costs are 60 % of the price. With four rows the totals are 2500, 7000,
// 13500 and 5500, which sum to 28500.
std::unique_ptr<MemTable> orderLines(int rows)
{
    auto table = std::make_unique<MemTable>(QStringLiteral("tbOTMontos"));
    table->addField(QStringLiteral("idOTMonto"), FieldKind::Integer);
    table->addField(QStringLiteral("refOT"), FieldKind::Integer);
    table->addField(QStringLiteral("codigo"), FieldKind::FixedText, 50);
    table->addField(QStringLiteral("descripcion"), FieldKind::FixedText, 1000);
    table->addField(QStringLiteral("cantidad"), FieldKind::Float).displayFormat =
        QStringLiteral("###############.####");
    table->addField(QStringLiteral("precioPublico"), FieldKind::Float).currency = true;
    table->addField(QStringLiteral("precioCosto"), FieldKind::Float).currency = true;
    table->addField(QStringLiteral("precioTotal"), FieldKind::Float).currency = true;
    table->addField(QStringLiteral("precioCostoTotal"), FieldKind::Float).currency = true;
    table->addField(QStringLiteral("bVisible"), FieldKind::Integer);
    for (int i = 0; i < rows; ++i) {
        const double quantity = 1 + i % 3;
        const double price = 2500.0 + 1000.0 * i;
        table->append();
        table->setValue(0, i + 1);
        table->setValue(1, 1);
        table->setValue(2, QStringLiteral("R-%1").arg(i + 1));
        // Only the first line is labour; the others are named by their 1-based position, e.g.
        // Repuesto 2.
        table->setValue(3, i == 0 ? QStringLiteral("Mano de obra: service completo") : QStringLiteral("Repuesto %1").arg(i + 1));
        table->setValue(4, quantity);
        table->setValue(5, price);
        table->setValue(6, price * 0.6);
        table->setValue(7, quantity * price);
        table->setValue(8, quantity * price * 0.6);
        table->setValue(9, 1);
        table->post();
    }
    table->first();
    return table;
}

// Returns nine names, and the engine test makes one data row from each, so adding a name here adds
// a round-trip and a loading case.
QStringList deliveredTemplates()
{
    return {QStringLiteral("art_minimo.lrf"),     QStringLiteral("art_todos.lrf"),
            QStringLiteral("art_todos_pp.lrf"),   QStringLiteral("art_ot_fing.lrf"),
            QStringLiteral("ot_ingreso.lrf"),     QStringLiteral("ot_usointerno.lrf"),
            QStringLiteral("ot_solomontos.lrf"),  QStringLiteral("ot_egresosinmontos.lrf"),
            QStringLiteral("ot_egreso.lrf")};
}

// Words are numbered from 1 and joined by single spaces, e.g. longText(3) gives "palabra1 palabra2
// palabra3", so a reader can confirm order and completeness by counting.
QString longText(int words)
{
    QStringList list;
    for (int i = 1; i <= words; ++i)
        list << QStringLiteral("palabra%1").arg(i);
    return list.join(QLatin1Char(' '));
}

// The repeat attribute on the master header puts the column heading on each page, which the
// pagination test counts once per page. [Page] and [Pages] in the footer let a test check the last
// page number. Changing any height or margin changes how many rows fit on a page.
QByteArray countingTemplate()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" title="Prueba">
  <page width="100" height="100" left="10" top="10" right="10" bottom="10"/>
  <band kind="PageHeader" height="5"><text x="0" y="0" w="80" h="5">Encabezado</text></band>
  <band kind="MasterHeader" height="5" repeat="1"><text x="0" y="0" w="80" h="5">Columnas</text></band>
  <band kind="MasterData" height="5" dataset="datos"><text x="0" y="0" w="80" h="5">fila [datos."n"]</text></band>
  <band kind="PageFooter" height="10"><text x="0" y="2" w="80" h="5">Página [Page] de [Pages]</text></band>
</report>)";
}

// Row n holds the value n, starting at 1; zero rows gives a table with its field and no data.
std::unique_ptr<MemTable> numbered(int rows)
{
    auto table = std::make_unique<MemTable>(QStringLiteral("datos"));
    table->addField(QStringLiteral("n"), FieldKind::Integer);
    for (int i = 1; i <= rows; ++i) {
        table->append();
        table->setValue(0, i);
        table->post();
    }
    return table;
}

} // namespace samples
