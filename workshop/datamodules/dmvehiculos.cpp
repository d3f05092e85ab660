/*
 * Keeps one vehicle record in a memory table and hands every operation to a KeyedTable built on
 * the four Vehiculos statements. New, load, save and delete each go through the global data
 * module, so it must be connected before construction. The after-insert handler gives a new record
 * its defaults, and a save writes that record and returns its key.
 */
#include "dmvehiculos.h"

#include "dmGeneral.h"

namespace {

const QString kSEL_Vehiculo = QStringLiteral(
    "SELECT idVehiculo, refModelo, patente, modelo, refPropietario, chasis, motor, notas, bVisible, color"
    " FROM Vehiculos WHERE (idVehiculo = :idVehiculo)");
const QString kINS_Vehiculo = QStringLiteral(
    "INSERT INTO Vehiculos (idVehiculo, refModelo, patente, modelo, refPropietario, chasis, motor, notas, bVisible,"
    " color) VALUES (:idVehiculo, :refModelo, :patente, :modelo, :refPropietario, :chasis, :motor, :notas,"
    " :bvisible, :color)");
const QString kUPD_Vehiculo = QStringLiteral(
    "UPDATE Vehiculos SET refModelo = :refmodelo, patente = :patente, modelo = :modelo,"
    " refPropietario = :refPropietario, chasis = :chasis, motor = :motor, notas = :notas, bVisible = :bVisible,"
    " color = :color WHERE (idVehiculo = :idVehiculo)");
const QString kDEL_Vehiculo = QStringLiteral("UPDATE Vehiculos SET bVisible = 0 WHERE (idVehiculo = :idVehiculo)");

} // namespace

TDM_Vehiculos::TDM_Vehiculos(QObject* parent)
    : QObject(parent),
      tbVehiculos(QStringLiteral("tbVehiculos")),
      vehiculos(tbVehiculos, QStringLiteral("idVehiculo"), kSEL_Vehiculo, kINS_Vehiculo, kUPD_Vehiculo, kDEL_Vehiculo)
{
    declareFields();
}

TDM_Vehiculos::~TDM_Vehiculos() = default;

void TDM_Vehiculos::declareFields()
{
    MemTable& v = tbVehiculos;
    v.addField(QStringLiteral("idVehiculo"), FieldKind::Integer);
    v.addField(QStringLiteral("refModelo"), FieldKind::Integer);
    v.addField(QStringLiteral("patente"), FieldKind::FixedText, 50);
    v.addField(QStringLiteral("modelo"), FieldKind::Integer); // the model year
    v.addField(QStringLiteral("refPropietario"), FieldKind::Integer);
    v.addField(QStringLiteral("chasis"), FieldKind::FixedText, 200);
    v.addField(QStringLiteral("motor"), FieldKind::FixedText, 200);
    v.addField(QStringLiteral("notas"), FieldKind::Memo);
    v.addField(QStringLiteral("bVisible"), FieldKind::Integer);
    v.addField(QStringLiteral("color"), FieldKind::FixedText, 300);
    v.setAfterInsert([this](MemTable& table) { tbVehiculosAfterInsert(table); });
}

void TDM_Vehiculos::tbVehiculosAfterInsert(MemTable& table)
{
    // Colour and notes stay null: the save stores "-" and null for them.
    table.setValue(QStringLiteral("refModelo"), 0);
    table.setValue(QStringLiteral("patente"), QStringLiteral(""));
    table.setValue(QStringLiteral("modelo"), 0);
    table.setValue(QStringLiteral("refPropietario"), 0);
    table.setValue(QStringLiteral("chasis"), QStringLiteral(""));
    table.setValue(QStringLiteral("motor"), QStringLiteral(""));
    table.setValue(QStringLiteral("bVisible"), 1);
}

void TDM_Vehiculos::NuevoVehiculo()
{
    vehiculos.nuevo();
}

void TDM_Vehiculos::CargarVehiculo(int id)
{
    vehiculos.cargar(id);
}

void TDM_Vehiculos::RecargarVehiculo(int id)
{
    // Reads the row from the database again, which drops any unsaved change in the memory table.
    CargarVehiculo(id);
}

int TDM_Vehiculos::GuardarVehiculo()
{
    // A record whose key is null or below 1 is new: the select finds no row, it is inserted, and
    // the key returned is the connection's last row id. A loaded record with key 7 returns 7.
    return vehiculos.guardarDevolviendoClave();
}

void TDM_Vehiculos::BorrarVehiculo(int id)
{
    // Only bVisible becomes 0. Saving a copy of this vehicle that was loaded earlier then raises
    // RegistroBorrado instead of making the row live again.
    vehiculos.borrar(id);
}
