/*
 * Edits one contact at a time through a KeyedTable that pairs tbContactos with its select, insert,
 * update and soft-delete statements, and fills tbTiposContacto with the live contact types through
 * DM_General for the type selector. A new contact takes its customer from NuevoContacto and its
 * other defaults from the after-insert hook.
 */
#include "dmformasContacto.h"

#include "dmGeneral.h"

namespace {

// The notes column is read with the rest but kept by no field, and never written.
const QString kSELContacto = QStringLiteral(
    "SELECT idContacto, refCliente, refTipoContacto, contacto, notas, bVisible FROM Contactos"
    " WHERE (idContacto = :idcontacto)");
const QString kINSContacto = QStringLiteral(
    "INSERT INTO Contactos (idContacto, refCliente, refTipoContacto, contacto, bVisible)"
    " VALUES (:idContacto, :refCliente, :refTipoContacto, :contacto, :bVisible)");
const QString kUPDContacto = QStringLiteral(
    "UPDATE Contactos SET refCliente = :refCliente, refTipoContacto = :refTipoContacto, contacto = :contacto,"
    " bVisible = :bVisible WHERE (idContacto = :idContacto)");
// The row stays and still loads by key, since kSELContacto does not test bVisible; only lists that
// keep bVisible = 1 drop it.
const QString kDELContactos = QStringLiteral("UPDATE Contactos SET bVisible = 0 WHERE (idContacto = :idContacto)");
const QString kTodosLosTiposContacto = QStringLiteral(
    "SELECT idTipoContacto, TipoContacto, bVisible FROM TiposContactos WHERE (bVisible = 1) ORDER BY TipoContacto");

} // namespace

TDM_FormasContacto::TDM_FormasContacto(QObject* parent)
    : QObject(parent),
      tbContactos(QStringLiteral("tbContactos")),
      tbTiposContacto(QStringLiteral("tbTiposContacto")),
      contactos(tbContactos, QStringLiteral("idContacto"), kSELContacto, kINSContacto, kUPDContacto, kDELContactos),
      qTodosLosTiposContacto(TDM_General::conexion(), kTodosLosTiposContacto)
{
    declareFields();
    DataModuleCreate();
}

TDM_FormasContacto::~TDM_FormasContacto() = default;

void TDM_FormasContacto::declareFields()
{
    tbContactos.addField(QStringLiteral("idContacto"), FieldKind::Integer);
    tbContactos.addField(QStringLiteral("refCliente"), FieldKind::Integer);
    tbContactos.addField(QStringLiteral("refTipoContacto"), FieldKind::Integer);
    tbContactos.addField(QStringLiteral("Contacto"), FieldKind::FixedText, 2000);
    tbContactos.addField(QStringLiteral("bVisible"), FieldKind::Integer);
    tbContactos.setAfterInsert([this](MemTable& table) { tbContactosAfterInsert(table); });

    // A lookup list only: no defaults. Names longer than 200 characters are cut here.
    tbTiposContacto.addField(QStringLiteral("idTipoContacto"), FieldKind::Integer);
    tbTiposContacto.addField(QStringLiteral("TipoContacto"), FieldKind::FixedText, 200);
    tbTiposContacto.addField(QStringLiteral("bVisible"), FieldKind::Integer);
}

void TDM_FormasContacto::DataModuleCreate()
{
    // Only tbContactos is cleared; tbTiposContacto is filled only by ListarTiposContacto.
    tbContactos.clear();
}

void TDM_FormasContacto::tbContactosAfterInsert(MemTable& table)
{
    table.setValue(QStringLiteral("refCliente"), 0);
    // Type 0 matches no type, so the customer's contact list shows no type name for a contact
    // saved without one.
    table.setValue(QStringLiteral("refTipoContacto"), 0);
    table.setValue(QStringLiteral("bVisible"), 1);
}

void TDM_FormasContacto::NuevoContacto(int idCliente)
{
    contactos.nuevo();
    // Set after nuevo, over the 0 that tbContactosAfterInsert puts in refCliente.
    tbContactos.setValue(QStringLiteral("refCliente"), idCliente);
}

void TDM_FormasContacto::CargarContacto(int idContacto)
{
    contactos.cargar(idContacto);
}

void TDM_FormasContacto::GuardarContacto()
{
    contactos.guardar();
}

void TDM_FormasContacto::BorrarContacto(int idContacto)
{
    contactos.borrar(idContacto);
}

void TDM_FormasContacto::ListarTiposContacto()
{
    DM_General->Llenar(tbTiposContacto, qTodosLosTiposContacto);
}
