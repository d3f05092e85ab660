#pragma once

#include "memtable.h"
#include "sqlconnection.h"
#include "sqlquery.h"
#include "xmlconfig.h"

#include <QBuffer>
#include <QDateTime>
#include <QObject>
#include <exception>
#include <functional>
#include <memory>

class ImageList;

// The global data module: the settings document, the one database connection,
// the shared image lists and the generic record helpers every data module uses.
class TDM_General : public QObject {
    Q_OBJECT
public:
    // Reads "KVO.XML" from the current directory (raises ConfigError when it is not
    // well-formed). Connecting is DataModuleCreate's job.
    explicit TDM_General(QObject* parent = nullptr);
    ~TDM_General() override;

    // Creation handler: connects the database; raises on failure.
    void DataModuleCreate();
    // Connects cnxBase to the configured database, asking for the file when it is
    // missing. Raises Error("Error al abrir la BD: " + path) when the dialog is cancelled,
    // and DatabaseError when the file cannot be opened or lacks this system's tables.
    void ConectarBD();

    // Replaces the buffer's content with the decoded Base64 text and rewinds it.
    static void Base64AStream(const QString& text, QBuffer& stream);
    // prefix + yyyymmddhhnnss of the current local time.
    static QString MarcaTiempo(const QString& prefix);
    static QString FechaISO(const QDate& date); // yyyy-mm-dd

    // Posts a pending edit, then empties the table.
    void Refrescar(MemTable& table);
    // The list step: empties the table, runs the query (with one parameter
    // when a name is given) and copies its rows in; the query is closed after.
    void Llenar(MemTable& table, SqlQuery& query, const QString& param = QString(), const QVariant& value = QVariant());
    // Llenar with a typed text, always bound as a parameter and never part of the
    // statement; a null text is bound as "".
    void LlenarConTexto(MemTable& table, SqlQuery& query, const QString& param, const QString& texto);
    // The load step: Llenar by key, then edit mode; a key no row has leaves one
    // new record with the table's defaults. Returns whether a row was found.
    bool CargarRegistro(MemTable& table, SqlQuery& selectByKey, const QString& keyName, int key);
    // Runs a statement whose one parameter is a key (the deletes).
    void EjecutarPorClave(SqlQuery& statement, const QString& keyName, int key);

    // The connection and the settings of the global data module; raise Error
    // when it does not exist yet.
    static SqlConnection& conexion();
    static XmlConfig& configuracion();
    // Writes every record of the table in one transaction: update where the
    // select-by-key finds the row, insert otherwise. A save never brings a
    // deleted row back: a record that was stored (its key is 1 or more) whose
    // row is gone, or whose row's bVisible is 0 while the record's is not (it
    // was deleted at another workstation), has the cause
    // RegistroBorrado and nothing is written. Raises
    // Error("Error Grabar Datos - " + cause) after rolling back (see
    // ErrorAlGuardar); the table then stands on the failing record. A transaction
    // that cannot start is raised as it is.
    void GuardarTabla(SqlQuery& selectByKey, SqlQuery& insert, SqlQuery& update, MemTable& table,
                      const QString& keyName);
    // Raises the failure of a save after its cause: "Error Grabar Datos - "
    // followed by the cause's message, as DatabaseBusy when the cause was one
    // (another workstation held the database), else as Error.
    [[noreturn]] static void ErrorAlGuardar(const std::exception& causa);
    // Why a save refuses a record deleted at another workstation.
    static const QString RegistroBorrado;
    // Whether a stored row's bVisible marks it deleted: it holds 0 (a null is no mark).
    static bool MarcaBorrado(const QVariant& bVisible);
    // Fills every parameter of the statement from the same-named field of the current record.
    // A null fixed-text field goes as "-". Raises FieldError for a missing field.
    void CopiarParametros(SqlQuery& statement, MemTable& table);

    // Writes the settings file when anything changed. Raises ConfigError.
    void GuardarConfiguracion();

    XmlConfig configXML;
    SqlConnection cnxBase;
    std::unique_ptr<ImageList> imgChica; // 16 x 16
    std::unique_ptr<ImageList> imgGrande; // 32 x 32

    // Clock used for dates and time stamps; tests replace it.
    static std::function<QDateTime()> now;
};

// The one instance, created first at start-up.
extern TDM_General* DM_General;
