/*
 * Holds the SQL of vehicle makes and models and ties it to in-memory tables: two KeyedTables edit
 * one make in tbMarcas and one model in tbModelos, while SqlQuery objects on the shared connection
 * fill the make list and the joined make/model list through DM_General. tbMarcas serves both for
 * the make being edited and for ListarMarcas, and the full list, every filter and
 * CargarMarcaModelo all fill the same tbMarcasModelos. Deletes only set bVisible to 0, and the
 * joined lists drop a model whose make is deleted even while the model row stays live.
 */
#include "dmmarcasmodelos.h"

#include "dmGeneral.h"
#include "errors.h"

namespace {


// ---- Makes -----------------------------------------------------------------------

const QString kSEL_Marca = QStringLiteral(
    "SELECT idMarcaVehiculo, marca, bVisible FROM MarcasVehiculos WHERE (idMarcaVehiculo = :idMarcaVehiculo)");
const QString kINS_Marca = QStringLiteral(
    "INSERT INTO MarcasVehiculos (idMarcaVehiculo, marca, bVisible) VALUES (:idMarcaVehiculo, :marca, :bVisible)");
const QString kUPD_Marca = QStringLiteral(
    "UPDATE MarcasVehiculos SET marca = :marca, bVisible = :bVisible WHERE (idMarcaVehiculo = :idmarcaVehiculo)");
// The make's models keep bVisible 1, yet no joined list shows them while the make is deleted.
const QString kDEL_Marcas =
    QStringLiteral("UPDATE MarcasVehiculos SET bVisible = 0 WHERE (idMarcaVehiculo = :idMarcaVehiculo)");
// Ordered by name, so a make lookup lists the live makes alphabetically.
const QString kTodasLasMarcas = QStringLiteral("SELECT * FROM MarcasVehiculos WHERE (bVisible = 1) ORDER BY marca");

// ---- Models ----------------------------------------------------------------------

const QString kSEL_Modelo = QStringLiteral(
    "SELECT idModeloVehiculo, modelo, cilindrada, refMarca, bVisible FROM ModelosVehiculos"
    " WHERE (idModeloVehiculo = :idModeloVehiculo)");
const QString kINS_Modelo = QStringLiteral(
    "INSERT INTO ModelosVehiculos (idModeloVehiculo, modelo, cilindrada, refMarca, bVisible)"
    " VALUES (:idModeloVehiculo, :modelo, :cilindrada, :refMarca, :bVisible)");
const QString kUPD_Modelo = QStringLiteral(
    "UPDATE ModelosVehiculos SET modelo = :modelo, cilindrada = :cilindrada, refMarca = :refMarca,"
    " bVisible = :bVisible WHERE (idModeloVehiculo = :idModeloVehiculo)");
// Its make is untouched, and the vehicles that reference the model stay, but the customers
// module's vehicle list stops showing them.
const QString kDEL_Modelo =
    QStringLiteral("UPDATE ModelosVehiculos SET bVisible = 0 WHERE (idModeloVehiculo = :idModeloVehiculo)");

// ---- Joined make/model lists -----------------------------------------------------
// Both visibility tests stand in the WHERE clause, so the left joins keep only
// pairs in which the make and the model exist and are live.

#define MM_HEAD                                                                                                       \
    "SELECT *\n"                                                                                                      \
    "FROM MarcasVehiculos Ma\n"                                                                                       \
    "         LEFT JOIN ModelosVehiculos Mo ON Ma.idMarcaVehiculo = Mo.refMarca\n"                                    \
    "WHERE (Ma.bVisible = 1)\n"                                                                                       \
    "              and (Mo.bVisible = 1) \n"
// Sorted by make, then model, then displacement: two models named alike under one make come
// smallest displacement first.
#define MM_ORDER "ORDER BY Ma.Marca, Mo.modelo, Mo.cilindrada"

const QString kTodasMarcasModelos = QStringLiteral(MM_HEAD MM_ORDER);
// The filter text sits between two % signs, so "ord" finds every live make whose name contains it.
const QString kFiltroMarca =
    QStringLiteral(MM_HEAD "             and (Ma.marca LIKE '%' || :filtro || '%'  )\n" MM_ORDER);
const QString kFiltroModelo =
    QStringLiteral(MM_HEAD "             and (Mo.Modelo LIKE '%' || :filtro || '%'  )\n" MM_ORDER);
// Exact equality with the bound integer: FiltrarPorCilindrada(1600) finds a displacement stored as
// 1600 but not 1598 or 1600.5.
const QString kFiltroCilindrada = QStringLiteral(MM_HEAD "             and (Mo.cilindrada = :filtro )\n" MM_ORDER);
#undef MM_HEAD

// Starts from the model by its key; with both visibility tests, a deleted model or a deleted make
// gives no row.
const QString kMarcasPorModelo = QStringLiteral(
    "SELECT *\n"
    "FROM ModelosVehiculos Mo\n"
    "         LEFT JOIN MarcasVehiculos Ma ON Ma.idMarcaVehiculo = Mo.refMarca\n"
    "WHERE (Ma.bVisible = 1)\n"
    "              and (Mo.bVisible = 1) \n"
    "              and (Mo.idModeloVehiculo = :elModelo)\n" MM_ORDER);
#undef MM_ORDER

} // namespace

// The class declares the MemTables before the KeyedTables, so each table is built before the
// KeyedTable given it.
TDM_MarcasModelos::TDM_MarcasModelos(QObject* parent)
    : QObject(parent),
      tbMarcas(QStringLiteral("tbMarcas")),
      tbModelos(QStringLiteral("tbModelos")),
      tbMarcasModelos(QStringLiteral("tbMarcasModelos")),
      marcas(tbMarcas, QStringLiteral("idMarcaVehiculo"), kSEL_Marca, kINS_Marca, kUPD_Marca, kDEL_Marcas),
      modelos(tbModelos, QStringLiteral("idModeloVehiculo"), kSEL_Modelo, kINS_Modelo, kUPD_Modelo, kDEL_Modelo),
      qTodasLasMarcas(TDM_General::conexion(), kTodasLasMarcas),
      qTodasMarcasModelos(TDM_General::conexion(), kTodasMarcasModelos),
      qFiltroMarca(TDM_General::conexion(), kFiltroMarca),
      qFiltroModelo(TDM_General::conexion(), kFiltroModelo),
      qFiltroCilindrada(TDM_General::conexion(), kFiltroCilindrada),
      qMarcasPorModelo(TDM_General::conexion(), kMarcasPorModelo)
{
    declareFields();
    DataModuleCreate();
}

TDM_MarcasModelos::~TDM_MarcasModelos() = default;

void TDM_MarcasModelos::declareFields()
{
    tbMarcas.addField(QStringLiteral("idMarcaVehiculo"), FieldKind::Integer);
    tbMarcas.addField(QStringLiteral("Marca"), FieldKind::FixedText, 2000);
    tbMarcas.addField(QStringLiteral("bVisible"), FieldKind::Integer);
    tbMarcas.setAfterInsert([this](MemTable& table) { tbMarcasAfterInsert(table); });

    tbModelos.addField(QStringLiteral("idModeloVehiculo"), FieldKind::Integer);
    tbModelos.addField(QStringLiteral("modelo"), FieldKind::FixedText, 2000);
    tbModelos.addField(QStringLiteral("cilindrada"), FieldKind::Float).displayFormat = QStringLiteral("#####.##");
    tbModelos.addField(QStringLiteral("refMarca"), FieldKind::Integer);
    tbModelos.addField(QStringLiteral("bVisible"), FieldKind::Integer);
    tbModelos.setAfterInsert([this](MemTable& table) { tbModelosAfterInsert(table); });

    // No after-insert hook and no bVisible field: tbMarcasModelos is only filled from the joined
    // queries, and no KeyedTable writes it.
    tbMarcasModelos.addField(QStringLiteral("idModeloVehiculo"), FieldKind::Integer);
    tbMarcasModelos.addField(QStringLiteral("Marca"), FieldKind::FixedText, 2000);
    tbMarcasModelos.addField(QStringLiteral("modelo"), FieldKind::FixedText, 2000);
    tbMarcasModelos.addField(QStringLiteral("cilindrada"), FieldKind::Float).displayFormat = QStringLiteral("#####.##");
    tbMarcasModelos.addField(QStringLiteral("refMarca"), FieldKind::Integer);
}

// Clears nothing, unlike the customer and contact modules; the tables stay as declareFields leaves
// them.
void TDM_MarcasModelos::DataModuleCreate()
{
}

void TDM_MarcasModelos::tbMarcasAfterInsert(MemTable& table)
{
    table.setValue(QStringLiteral("bVisible"), 1);
}

void TDM_MarcasModelos::tbModelosAfterInsert(MemTable& table)
{
    // Only visibility gets a default; refMarca gets none here, and a model saved without a live
    // make never shows in the joined lists.
    table.setValue(QStringLiteral("bVisible"), 1);
}

// ---- Makes -----------------------------------------------------------------------

void TDM_MarcasModelos::NuevaMarca()
{
    marcas.nuevo();
}

void TDM_MarcasModelos::CargarMarca(int id)
{
    // Loads by key whether the make is live or deleted, since kSEL_Marca does not test bVisible.
    marcas.cargar(id);
}

void TDM_MarcasModelos::GuardarMarca()
{
    marcas.guardar();
}

void TDM_MarcasModelos::BorrarMarca(int id)
{
    marcas.borrar(id);
}

void TDM_MarcasModelos::ListarMarcas()
{
    // Fills tbMarcas, the same table CargarMarca edits, so listing replaces the make being edited.
    DM_General->Llenar(tbMarcas, qTodasLasMarcas);
}

// ---- Models ----------------------------------------------------------------------

void TDM_MarcasModelos::NuevoModelo()
{
    modelos.nuevo();
}

void TDM_MarcasModelos::CargarModelo(int id)
{
    modelos.cargar(id);
}

void TDM_MarcasModelos::GuardarModelo()
{
    modelos.guardar();
}

void TDM_MarcasModelos::BorrarModelo(int id)
{
    modelos.borrar(id);
}

// ---- Joined make/model lists -----------------------------------------------------

void TDM_MarcasModelos::ListarMarcasModelos()
{
    DM_General->Llenar(tbMarcasModelos, qTodasMarcasModelos);
}

void TDM_MarcasModelos::FiltrarPorMarca(const QString& texto)
{
    // Text filters go through LlenarConTexto, while FiltrarPorCilindrada binds its integer through
    // Llenar.
    DM_General->LlenarConTexto(tbMarcasModelos, qFiltroMarca, QStringLiteral("filtro"), texto);
}

void TDM_MarcasModelos::FiltrarPorModelo(const QString& texto)
{
    DM_General->LlenarConTexto(tbMarcasModelos, qFiltroModelo, QStringLiteral("filtro"), texto);
}

void TDM_MarcasModelos::FiltrarPorCilindrada(int valor)
{
    DM_General->Llenar(tbMarcasModelos, qFiltroCilindrada, QStringLiteral("filtro"), valor);
}

void TDM_MarcasModelos::CargarMarcaModelo(int idModelo)
{
    // Reads the pair for one model key into the same table the full list and the filters use.
    DM_General->Llenar(tbMarcasModelos, qMarcasPorModelo, QStringLiteral("elModelo"), idModelo);
}
