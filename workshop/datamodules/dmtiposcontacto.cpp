/*
 * Keeps the contact types in one memory table: ListarTipos fills it with the live types,
 * AgregarTipo adds rows in memory only, and GuardarTipos writes them through the keyed table built
 * on the four statements below. Deleting only clears bVisible, so a deleted type drops out of the
 * list while its row stays stored.
 */
#include "dmtiposcontacto.h"

#include "dmGeneral.h"

namespace {

const QString kSELTipoContacto = QStringLiteral(
    "SELECT idTipoContacto, tipoContacto, bVisible FROM TiposContactos WHERE (idTipoContacto = :idtipoContacto)");
const QString kINSTipoContacto = QStringLiteral(
    "INSERT INTO TiposContactos (idTipoContacto, TipoContacto, bVisible)"
    " VALUES (:idTipoContacto, :tipoContacto, :bVisible)");
const QString kUPDTipoContacto = QStringLiteral(
    "UPDATE TiposContactos SET tipoContacto = :tipoContacto, bVisible = :bVisible"
    " WHERE (idTipoContacto = :idTipoContacto)");
// Soft delete: the row stays, and the list query below leaves it out because it reads only
// bVisible = 1.
const QString kDEL_TipoContacto =
    QStringLiteral("UPDATE TiposContactos SET bVisible = 0 WHERE (idTipoContacto = :idTipoContacto)");
// No order is asked for, so types come in whatever order the engine returns them.
const QString kTodosLosContactos =
    QStringLiteral("SELECT idTipoContacto, tipoContacto, bVisible FROM TiposContactos WHERE (bVisible = 1)");

} // namespace

TDM_TiposContacto::TDM_TiposContacto(QObject* parent)
    : QObject(parent),
      tbTiposContacto(QStringLiteral("tbTiposContacto")),
      tipos(tbTiposContacto, QStringLiteral("idTipoContacto"), kSELTipoContacto, kINSTipoContacto, kUPDTipoContacto,
            kDEL_TipoContacto),
      qTodosLosContactos(TDM_General::conexion(), kTodosLosContactos)
{
    declareFields();
    DataModuleCreate();
}

TDM_TiposContacto::~TDM_TiposContacto() = default;

void TDM_TiposContacto::declareFields()
{
    tbTiposContacto.addField(QStringLiteral("idTipoContacto"), FieldKind::Integer);
    tbTiposContacto.addField(QStringLiteral("tipoContacto"), FieldKind::FixedText, 2000);
    tbTiposContacto.addField(QStringLiteral("bVisible"), FieldKind::Integer);
    tbTiposContacto.setAfterInsert([this](MemTable& table) { tbTiposContactoAfterInsert(table); });
}

void TDM_TiposContacto::DataModuleCreate()
{
}

void TDM_TiposContacto::tbTiposContactoAfterInsert(MemTable& table)
{
    // A new type starts visible, so once saved it appears in ListarTipos.
    table.setValue(QStringLiteral("bVisible"), 1);
}

void TDM_TiposContacto::ListarTipos()
{
    DM_General->Llenar(tbTiposContacto, qTodosLosContactos);
    tbTiposContacto.edit(); // on an empty list this starts a new blank type
}

void TDM_TiposContacto::AgregarTipo(const QString& nombre)
{
    tbTiposContacto.insert();
    // A null name is stored as an empty string.
    tbTiposContacto.setValue(QStringLiteral("tipoContacto"), nombre.isNull() ? QStringLiteral("") : nombre);
    // Posted to memory only; nothing reaches the database until GuardarTipos.
    tbTiposContacto.post();
}

void TDM_TiposContacto::GuardarTipos()
{
    tipos.guardar();
}

void TDM_TiposContacto::BorrarTipo(int idTipoContacto)
{
    // Does not reload the table, so the listed rows still show the type until ListarTipos runs
    // again.
    tipos.borrar(idTipoContacto);
}
