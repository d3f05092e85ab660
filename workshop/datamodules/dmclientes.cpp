/*
 * Holds the customer module's SQL and ties it to in-memory tables: KeyedTable pairs tbClientes and
 * tbCondicionIVA with their select, insert, update and soft-delete statements, while SqlQuery
 * objects on the shared connection fill the vehicle, contact, search and condition lists through
 * DM_General. Loading a customer fills three tables from one key: the record, its vehicles and its
 * contacts. tbClientes holds either the record being edited or the search results, and
 * tbCondicionIVA holds either one condition being edited or the live list, so each condition edit
 * ends by refilling the list. Both delete statements only set bVisible to 0.
 */
#include "dmclientes.h"

#include "dmGeneral.h"
#include "errors.h"

namespace {


// ---- Customers -----------------------------------------------------------------

const QString kSELCliente = QStringLiteral(
    "SELECT idCliente, nombre, cuit, documento, domicilio, refListaPrecios, refCondicionIVA, notas, bVisible"
    " FROM Clientes WHERE (idCliente = :idcliente)");

// Parameters are bound by name, so the column order here need not match the SELECT, and every
// column the SELECT reads is written.
const QString kINSCliente = QStringLiteral(
    "INSERT INTO Clientes (idCliente, nombre, cuit, documento, refListaPrecios, refCondicionIVA, notas, bVisible,"
    " domicilio) VALUES (:idCliente, :nombre, :cuit, :documento, :refListaPrecios, :refCondicionIVA, :notas,"
    " :bVisible, :domicilio)");

// Rewrites every column but the key, in the row named by the bound idCliente.
const QString kUPDCliente = QStringLiteral(
    "UPDATE Clientes SET nombre = :nombre, cuit = :cuit, documento = :documento, refListaPrecios = :refListaPrecios,"
    " refCondicionIVA = :refCondicionIVA, notas = :notas, bVisible = :bVisible, domicilio = :domicilio"
    " WHERE (idCliente = :idCliente)");

// The row stays, so CargarCliente can still load a deleted customer; only the searches, which keep
// bVisible = 1, stop finding it.
const QString kDELClientes = QStringLiteral("UPDATE Clientes SET bVisible = 0 WHERE (idCliente = :idCliente)");

// The searches leave the address out; the typed text is always a bound parameter.
#define BUSQUEDA_COLUMNS                                                                                              \
    "SELECT idCliente, nombre, cuit, documento, refListaPrecios, refCondicionIVA, notas, bVisible FROM Clientes"    \
    " WHERE (bVisible = 1)"

// The typed text sits between two % signs, so "ez" becomes the pattern %ez% and finds a customer
// named Perez; a row whose column is NULL never matches.
const QString kBuscarNombre = QStringLiteral(BUSQUEDA_COLUMNS " and (Nombre LIKE '%' || :parametro ||'%')");
const QString kBuscarCUIT = QStringLiteral(BUSQUEDA_COLUMNS " and (cuit LIKE '%' || :parametro ||'%')");
const QString kBuscarDocumento = QStringLiteral(BUSQUEDA_COLUMNS " and (documento LIKE '%' || :parametro ||'%')");
#undef BUSQUEDA_COLUMNS

// The model's and the make's visibility stand in the WHERE clause, so a vehicle
// whose model or make is deleted or missing is not listed.
const QString kLevantarVehiculosPropietario = QStringLiteral(
    "SELECT v.idVehiculo as idVehiculo, v.patente as patente, v.modelo as ano, MA.Marca as Marca,"
    " MO.modelo as modelo"
    " FROM vehiculos as V"
    " left join ModelosVehiculos as MO ON V.refModelo = MO.idModeloVehiculo"
    " left join MarcasVehiculos as MA ON MO.refMarca = MA.idMarcaVehiculo"
    " WHERE (v.bVisible = 1) and (MO.bvisible = 1) and (MA.bvisible = 1)"
    " and (v.refPropietario = :refPropietario)");

// A contact keeps showing the name of a deleted type; type 0 shows nothing.
const QString kLevantarContactosCliente = QStringLiteral(
    "SELECT c.idContacto as idContacto, t.tipoContacto as tipoContacto, c.contacto as contacto"
    " FROM contactos c LEFT JOIN tiposcontactos t on t.idTipoContacto = c.refTipoContacto"
    " WHERE (c.bVisible = 1) and (c.refCliente = :refCliente)");

// ---- Fiscal conditions ------------------------------------------------------------

const QString kSEL_CondicionIVA = QStringLiteral(
    "SELECT idCondicionIVA, condicionIVA, bVisible FROM CondicionIVA WHERE (idCondicionIVA = :idcondicionIVA)");
const QString kINS_CondicionIVA = QStringLiteral(
    "INSERT INTO CondicionIVA (idCondicionIVA, condicionIVA, bVisible)"
    " VALUES (:idCondicionIVA, :condicionIVA, :bVisible)");
const QString kUPD_CondicionIVA = QStringLiteral(
    "UPDATE CondicionIVA SET condicionIVA = :condicionIVA, bVisible = :bVisible"
    " WHERE (idCondicionIVA = :idCondicionIVA)");
const QString kDEL_CondicionIVA =
    QStringLiteral("UPDATE CondicionIVA SET bVisible = 0 WHERE (idCondicionIVA = :idCondicionIVA)");
// There is no ORDER BY, so the list comes in whatever order the database returns it.
const QString kCondicionesIVA =
    QStringLiteral("SELECT idCondicionIVA, condicionIVA, bVisible FROM CondicionIVA WHERE (bVisible = 1)");

} // namespace

// Members are built in their order in the class, which declares the MemTables first, so each table
// exists before the KeyedTable given it.
TDM_Clientes::TDM_Clientes(QObject* parent)
    : QObject(parent),
      tbClientes(QStringLiteral("tbClientes")),
      tbCondicionIVA(QStringLiteral("tbCondicionIVA")),
      tbVehiculosCliente(QStringLiteral("tbVehiculosCliente")),
      tbContactosCliente(QStringLiteral("tbContactosCliente")),
      clientes(tbClientes, QStringLiteral("idCliente"), kSELCliente, kINSCliente, kUPDCliente, kDELClientes),
      condicionesIVA(tbCondicionIVA, QStringLiteral("idCondicionIVA"), kSEL_CondicionIVA, kINS_CondicionIVA,
                     kUPD_CondicionIVA, kDEL_CondicionIVA),
      qCondicionesIVA(TDM_General::conexion(), kCondicionesIVA),
      qBuscarNombre(TDM_General::conexion(), kBuscarNombre),
      qBuscarCUIT(TDM_General::conexion(), kBuscarCUIT),
      qBuscarDocumento(TDM_General::conexion(), kBuscarDocumento),
      qLevantarVehiculosPropietario(TDM_General::conexion(), kLevantarVehiculosPropietario),
      qLevantarContactosCliente(TDM_General::conexion(), kLevantarContactosCliente)
{
    // Fields are declared before DataModuleCreate clears the two editable tables.
    declareFields();
    DataModuleCreate();
}

TDM_Clientes::~TDM_Clientes() = default;

void TDM_Clientes::declareFields()
{
    MemTable& c = tbClientes;
    c.addField(QStringLiteral("idCliente"), FieldKind::Integer);
    c.addField(QStringLiteral("nombre"), FieldKind::FixedText, 2000);
    // As with the other FixedText fields, the size is the most characters the field keeps: 15 for
    // a CUIT and 10 for a document number.
    c.addField(QStringLiteral("cuit"), FieldKind::FixedText, 15);
    c.addField(QStringLiteral("documento"), FieldKind::FixedText, 10);
    c.addField(QStringLiteral("refCondicionIVA"), FieldKind::Integer);
    c.addField(QStringLiteral("refListaPrecios"), FieldKind::Integer);
    c.addField(QStringLiteral("Notas"), FieldKind::Memo);
    c.addField(QStringLiteral("bVisible"), FieldKind::Integer);
    c.addField(QStringLiteral("domicilio"), FieldKind::FixedText, 2000);
    c.setAfterInsert([this](MemTable& table) { tbClientesAfterInsert(table); });

    MemTable& iva = tbCondicionIVA;
    iva.addField(QStringLiteral("idCondicionIVA"), FieldKind::Integer);
    iva.addField(QStringLiteral("condicionIVA"), FieldKind::FixedText, 2000);
    iva.addField(QStringLiteral("bVisible"), FieldKind::Integer);
    iva.setAfterInsert([this](MemTable& table) { tbCondicionIVAAfterInsert(table); });

    MemTable& v = tbVehiculosCliente;
    v.addField(QStringLiteral("idVehiculo"), FieldKind::Integer);
    v.addField(QStringLiteral("patente"), FieldKind::FixedText, 200);
    // Filled from v.modelo, which the vehicle query renames ano.
    v.addField(QStringLiteral("ano"), FieldKind::Integer);
    v.addField(QStringLiteral("marca"), FieldKind::FixedText, 200);
    v.addField(QStringLiteral("modelo"), FieldKind::FixedText, 200);

    MemTable& k = tbContactosCliente;
    k.addField(QStringLiteral("idContacto"), FieldKind::Integer);
    // Shown 50 wide although the field keeps up to 200 characters.
    k.addField(QStringLiteral("TipoContacto"), FieldKind::FixedText, 200).displayWidth = 50;
    k.addField(QStringLiteral("Contacto"), FieldKind::FixedText, 2000);
}

// tbVehiculosCliente and tbContactosCliente are not cleared here; they are filled when a customer
// is loaded.
void TDM_Clientes::DataModuleCreate()
{
    tbClientes.clear();
    tbCondicionIVA.clear();
}

void TDM_Clientes::tbClientesAfterInsert(MemTable& table)
{
    // Both references start at 0 and the record starts live (bVisible 1), so once saved it is
    // found by the searches, which keep only bVisible = 1.
    table.setValue(QStringLiteral("refCondicionIVA"), 0);
    table.setValue(QStringLiteral("refListaPrecios"), 0);
    table.setValue(QStringLiteral("bVisible"), 1);
}

void TDM_Clientes::tbCondicionIVAAfterInsert(MemTable& table)
{
    // Starts live, so ListarCondicionesIVA, which reads only bVisible = 1, lists it after saving.
    table.setValue(QStringLiteral("bVisible"), 1);
}

// ---- Customers -----------------------------------------------------------------

void TDM_Clientes::NuevoCliente()
{
    clientes.nuevo();
}

void TDM_Clientes::CargarCliente(int idCliente)
{
    // One key serves all three loads: a customer's key is the owner of its vehicles and the
    // customer of its contacts. A deleted customer still loads, but the two lists keep only live
    // rows.
    clientes.cargar(idCliente);
    CargarVehiculosCliente(idCliente);
    CargarContactosCliente(idCliente);
}

void TDM_Clientes::RecargarCliente(int idCliente)
{
    // Same work as CargarCliente: all three tables are read again from the database.
    CargarCliente(idCliente);
}

void TDM_Clientes::GuardarCliente()
{
    clientes.guardar();
}

int TDM_Clientes::GuardarClienteNuevo()
{
    const int id = clientes.guardarDevolviendoClave();
    // Nothing saved from an empty table: loading "the last key" would put
    // someone else's record under the editor.
    if (id > 0)
        CargarCliente(id);
    return id;
}

void TDM_Clientes::BorrarCliente(int idCliente)
{
    clientes.borrar(idCliente);
}

void TDM_Clientes::CargarVehiculosCliente(int idPropietario)
{
    DM_General->Llenar(tbVehiculosCliente, qLevantarVehiculosPropietario, QStringLiteral("refPropietario"), idPropietario);
}

void TDM_Clientes::CargarContactosCliente(int idCliente)
{
    // Only the contact's own bVisible is tested, so the live contacts of a deleted customer still
    // show.
    DM_General->Llenar(tbContactosCliente, qLevantarContactosCliente, QStringLiteral("refCliente"), idCliente);
}

void TDM_Clientes::BuscarClientes(SqlQuery& busqueda, const QString& texto)
{
    // Results go into tbClientes, the table the customer editor uses, so a search replaces the
    // loaded customer record.
    DM_General->LlenarConTexto(tbClientes, busqueda, QStringLiteral("parametro"), texto);
}

void TDM_Clientes::BuscarPorNombre(const QString& texto)
{
    BuscarClientes(qBuscarNombre, texto);
}

void TDM_Clientes::BuscarPorCUIT(const QString& texto)
{
    BuscarClientes(qBuscarCUIT, texto);
}

void TDM_Clientes::BuscarPorDocumento(const QString& texto)
{
    BuscarClientes(qBuscarDocumento, texto);
}

// ---- Fiscal conditions ------------------------------------------------------------

void TDM_Clientes::NuevaCondicionIVA()
{
    condicionesIVA.nuevo();
}

void TDM_Clientes::AgregarCondicionIVA(const QString& nombre)
{
    // Needs no list loaded first: one call makes the record, names it, saves it and reloads the
    // list.
    NuevaCondicionIVA();
    // A null name is stored as an empty string, not as NULL.
    tbCondicionIVA.setValue(QStringLiteral("condicionIVA"), nombre.isNull() ? QStringLiteral("") : nombre);
    GuardarCondicionIVA();
    // NuevaCondicionIVA left tbCondicionIVA holding the single new record; this refills it with
    // all live conditions.
    ListarCondicionesIVA();
}

void TDM_Clientes::CargarCondicionIVA(int idCondicionIVA)
{
    condicionesIVA.cargar(idCondicionIVA);
}

void TDM_Clientes::ModificarCondicionIVA(int idCondicionIVA, const QString& nombre)
{
    if (!condicionesIVA.cargar(idCondicionIVA)) {
        // Renaming on an empty list passes no real key; the blank record left
        // by the load would be stored as a new condition nobody asked for.
        ListarCondicionesIVA();
        throw Error(QStringLiteral("No existe la condición fiscal %1: no se puede modificar").arg(idCondicionIVA));
    }
    tbCondicionIVA.setValue(QStringLiteral("condicionIVA"), nombre.isNull() ? QStringLiteral("") : nombre);
    // post closes the edit of the loaded row before the save writes it.
    tbCondicionIVA.post();
    GuardarCondicionIVA();
    ListarCondicionesIVA();
}

void TDM_Clientes::GuardarCondicionIVA()
{
    condicionesIVA.guardar();
}

void TDM_Clientes::BorrarCondicionIVA(int idCondicionIVA)
{
    // Only the condition row changes; customers whose refCondicionIVA names it keep that value.
    condicionesIVA.borrar(idCondicionIVA);
}

void TDM_Clientes::ListarCondicionesIVA()
{
    // Fills tbCondicionIVA, the table the condition editor uses, so listing replaces any condition
    // being edited.
    DM_General->Llenar(tbCondicionIVA, qCondicionesIVA);
}
