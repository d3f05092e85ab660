#include "dmarticulos.h"

#include "dmGeneral.h"
#include "errors.h"

namespace {


// Every select returns the same eleven columns; the cost date comes back as the
// dd/mm/yyyy text the memory table reads, and the stock a second time as it was
// read (stockLeido), which the update compares the edited stock with.
#define ARTICULOS_COLUMNS                                                                                             \
    "SELECT idArticulo, codigo, descripcion, stockMinimo, stockActual, stockActual as stockLeido, costo,"            \
    " strftime('%d/%m/%Y' , fechaCosto) as fechaCosto, precioPublico, Notas, bVisible FROM Articulos"

const QString kSELArticulos = QStringLiteral(ARTICULOS_COLUMNS " WHERE (idArticulo = :idArticulo)");
const QString kTodosLosArticulos = QStringLiteral(ARTICULOS_COLUMNS " WHERE (bVisible = 1) ORDER BY descripcion");
// Typed text is always a bound parameter, never part of the statement.
const QString kFiltrarCodigo =
    QStringLiteral(ARTICULOS_COLUMNS " WHERE (bVisible = 1) and (codigo LIKE '%' || :codigo ||'%' )");
const QString kFiltrarDescripcion =
    QStringLiteral(ARTICULOS_COLUMNS " WHERE (bVisible = 1) and (descripcion LIKE '%'|| :descripcion || '%' )");
#undef ARTICULOS_COLUMNS

const QString kINSArticulos = QStringLiteral(
    "INSERT INTO Articulos (idArticulo, codigo, descripcion, stockMinimo, stockActual, costo, fechaCosto,"
    " precioPublico, Notas, bVisible)"
    " VALUES (:idArticulo, :codigo, :descripcion, :stockMinimo, :stockActual, :costo,"
    " strftime('%Y-%m-%d' , :fechaCosto), :precioPublico, :Notas, :bVisible)");

// The stock is written only when it was changed since it was read: an amount
// line saved meanwhile, in another window or program, has moved the stored
// stock, and rewriting the value read would undo that move.
const QString kUPDArticulos = QStringLiteral(
    "UPDATE Articulos SET codigo = :codigo, descripcion = :descripcion, stockMinimo = :stockMinimo,"
    " stockActual = CASE WHEN :stockActual IS :stockLeido THEN stockActual ELSE :stockActual END, costo = :costo, fechaCosto = strftime('%Y-%m-%d' , :fechaCosto),"
    " precioPublico = :precioPublico, notas = :notas, bVisible = :bVisible WHERE (idArticulo = :idArticulo)");

const QString kDELArticulos = QStringLiteral("UPDATE Articulos SET bVisible = 0 WHERE (idArticulo = :idArticulo)");

} // namespace

TDM_Articulos::TDM_Articulos(QObject* parent)
    : QObject(parent),
      tbArticulos(QStringLiteral("tbArticulos")),
      articulos(tbArticulos, QStringLiteral("idArticulo"), kSELArticulos, kINSArticulos, kUPDArticulos, kDELArticulos),
      qTodosLosArticulos(TDM_General::conexion(), kTodosLosArticulos),
      qFiltrarCodigo(TDM_General::conexion(), kFiltrarCodigo),
      qFiltrarDescripcion(TDM_General::conexion(), kFiltrarDescripcion)
{
    declareFields();
    DataModuleCreate();
}

TDM_Articulos::~TDM_Articulos() = default;

void TDM_Articulos::declareFields()
{
    MemTable& t = tbArticulos;
    t.addField(QStringLiteral("idArticulo"), FieldKind::Integer);
    t.addField(QStringLiteral("codigo"), FieldKind::FixedText, 500);
    t.addField(QStringLiteral("descripcion"), FieldKind::FixedText, 2000);
    t.addField(QStringLiteral("stockActual"), FieldKind::Float).displayFormat = formatoStock;
    t.addField(QStringLiteral("stockMinimo"), FieldKind::Float).displayFormat = formatoStock;
    t.addField(QStringLiteral("stockLeido"), FieldKind::Float); // stockActual as read; null for a new article
    t.addField(QStringLiteral("costo"), FieldKind::Float).currency = true;
    t.addField(QStringLiteral("fechaCosto"), FieldKind::Date);
    t.addField(QStringLiteral("precioPublico"), FieldKind::Float).currency = true;
    // Notes are text of any length; unlike a fixed-text field a null is stored as null.
    t.addField(QStringLiteral("Notas"), FieldKind::Memo);
    t.addField(QStringLiteral("bVisible"), FieldKind::Integer);
    t.setAfterInsert([this](MemTable& table) { tbArticulosAfterInsert(table); });
}

void TDM_Articulos::DataModuleCreate()
{
    tbArticulos.clear();
}

void TDM_Articulos::tbArticulosAfterInsert(MemTable& table)
{
    table.setValue(QStringLiteral("stockActual"), 0.0);
    table.setValue(QStringLiteral("stockMinimo"), 0.0);
    table.setValue(QStringLiteral("fechaCosto"), TDM_General::now().date());
    table.setValue(QStringLiteral("costo"), 0.0);
    table.setValue(QStringLiteral("precioPublico"), 0.0);
    table.setValue(QStringLiteral("bVisible"), 1);
}

void TDM_Articulos::NuevoArticulo()
{
    articulos.nuevo();
}

void TDM_Articulos::CargarArticulo(int id)
{
    articulos.cargar(id);
}

void TDM_Articulos::GuardarArticulo()
{
    articulos.guardar();
}

void TDM_Articulos::BorrarArticulo(int id)
{
    articulos.borrar(id);
}

void TDM_Articulos::ListarArticulos()
{
    DM_General->Llenar(tbArticulos, qTodosLosArticulos);
}

void TDM_Articulos::SinFiltro()
{
    ListarArticulos();
}

void TDM_Articulos::FiltrarPorCodigo(const QString& texto)
{
    DM_General->LlenarConTexto(tbArticulos, qFiltrarCodigo, QStringLiteral("codigo"), texto);
}

void TDM_Articulos::FiltrarPorDescripcion(const QString& texto)
{
    DM_General->LlenarConTexto(tbArticulos, qFiltrarDescripcion, QStringLiteral("descripcion"), texto);
}

void TDM_Articulos::SumarStock(int id, double cantidad)
{
    if (!articulos.cargar(id)) {
        // A blank record here would be inserted as a new article by the save
        // that follows every stock change.
        DM_General->Refrescar(tbArticulos);
        throw Error(QStringLiteral("No existe el artículo %1: no se puede ajustar su stock").arg(id));
    }
    Field stock = tbArticulos.field(QStringLiteral("stockActual"));
    stock.setValue(stock.asFloat() + cantidad);
}
