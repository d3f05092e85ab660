#include "dmprecios.h"

#include "dmGeneral.h"

namespace {

const QString kSEL_ListaPrecio = QStringLiteral(
    "SELECT idListaPrecio, nombreLista, ordenLista, bVisible FROM ListasPrecios WHERE (idListaPrecio = :idListaPrecio)");
// The key of a new list is the one the engine would give it (the largest key plus
// one), taken here so that the list's order can be that same key in one statement.
const QString kINS_ListaPrecio = QStringLiteral(
    "INSERT INTO ListasPrecios (idListaPrecio, nombreLista, ordenLista, bVisible)"
    " SELECT clave, :nombreLista, coalesce(:ordenLista, clave), :bVisible"
    " FROM (SELECT coalesce(:idListaPrecio, (SELECT coalesce(max(idListaPrecio), 0) + 1 FROM ListasPrecios)) AS clave)");
const QString kUPD_ListaPrecio = QStringLiteral(
    "UPDATE ListasPrecios SET nombreLista = :nombreLista, ordenLista = :ordenLista, bVisible = :bVisible"
    " WHERE (idListaPrecio = :idListaPrecio)");
const QString kDEL_ListaPrecio =
    QStringLiteral("UPDATE ListasPrecios SET bVisible = 0 WHERE (idListaPrecio = :idListaPrecio)");
const QString kTodasLasListas = QStringLiteral("SELECT * FROM ListasPrecios WHERE (bVisible = 1) ORDER BY OrdenLista");

const QString kOrden = QStringLiteral("ordenLista");

} // namespace

TDM_Precios::TDM_Precios(QObject* parent)
    : QObject(parent),
      tbListasPrecios(QStringLiteral("tbListasPrecios")),
      listas(tbListasPrecios, QStringLiteral("idListaPrecio"), kSEL_ListaPrecio, kINS_ListaPrecio, kUPD_ListaPrecio,
             kDEL_ListaPrecio),
      qTodasLasListas(TDM_General::conexion(), kTodasLasListas)
{
    declareFields();
    DataModuleCreate();
}

TDM_Precios::~TDM_Precios() = default;

void TDM_Precios::declareFields()
{
    tbListasPrecios.addField(QStringLiteral("idListaPrecio"), FieldKind::Integer);
    tbListasPrecios.addField(QStringLiteral("nombreLista"), FieldKind::FixedText, 2000);
    tbListasPrecios.addField(kOrden, FieldKind::Integer);
    tbListasPrecios.addField(QStringLiteral("bVisible"), FieldKind::Integer);
    tbListasPrecios.setAfterInsert([this](MemTable& table) { tbListasPreciosAfterInsert(table); });
}

void TDM_Precios::DataModuleCreate()
{
    tbListasPrecios.clear();
}

void TDM_Precios::tbListasPreciosAfterInsert(MemTable& table)
{
    table.setValue(QStringLiteral("bVisible"), 1);
    // The list's own key: still empty on a new list, so the insert gives it the new key.
    table.setValue(kOrden, table.value(QStringLiteral("idListaPrecio")));
}

void TDM_Precios::AgregarLista(const QString& nombre)
{
    listas.nuevo();
    tbListasPrecios.setValue(QStringLiteral("nombreLista"), nombre.isNull() ? QStringLiteral("") : nombre);
}

void TDM_Precios::CargarLista(int id)
{
    listas.cargar(id);
}

void TDM_Precios::GuardarListas()
{
    listas.guardar();
}

void TDM_Precios::BorrarLista(int id)
{
    listas.borrar(id);
}

void TDM_Precios::ListarListas()
{
    DM_General->Llenar(tbListasPrecios, qTodasLasListas);
}

void TDM_Precios::MoverLista(bool subir)
{
    MemTable& t = tbListasPrecios;
    // The place to stand on after the lists are listed again: the neighbour's
    // place after a swap, which the moved list then holds; else its own.
    int lugar = t.recNo();
    const int vecino = subir ? lugar - 1 : lugar + 1;
    if (lugar >= 0 && vecino >= 0 && vecino < t.rowCount()) {
        const int orden = t.fieldIndex(kOrden);
        const QVariant propio = t.valueAt(lugar, orden);
        const QVariant ajeno = t.valueAt(vecino, orden);
        if (propio != ajeno) {
            t.moveTo(vecino);
            t.setValue(orden, propio);
            t.moveTo(lugar);
            t.setValue(orden, ajeno);
            t.post();
            lugar = vecino;
        }
    }
    GuardarListas();
    ListarListas();
    if (lugar >= 0)
        t.moveTo(lugar);
}

void TDM_Precios::SubirLista()
{
    MoverLista(true);
}

void TDM_Precios::BajarLista()
{
    MoverLista(false);
}
