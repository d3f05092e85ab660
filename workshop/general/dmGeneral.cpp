#include "dmGeneral.h"

#include "dbpath.h"
#include "errors.h"
#include "imagelist.h"
#include "prompts.h"
#include "settingskeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QtDebug>
#include <vector>

TDM_General* DM_General = nullptr;

std::function<QDateTime()> TDM_General::now = [] { return QDateTime::currentDateTime(); };

namespace {
// The open dialog remembers the last file name it held during the run.
QString lastDatabaseFileName = QStringLiteral("velmora.db");

// Fills every parameter of a statement from the same-named field of the
// current record; a null fixed-text field goes as "-". Kept for the records of
// one save, it finds the field behind each parameter once, at the first copy
// (raising there for a missing field), instead of by name for every record.
class ParameterCopy {
public:
    explicit ParameterCopy(SqlQuery& statement) : m_statement(statement) {}

    void copy(MemTable& table)
    {
        if (!m_named) {
            m_names = m_statement.paramNames();
            m_named = true;
        }
        for (qsizetype i = 0; i < m_names.size(); ++i) {
            const QString& name = m_names.at(i);
            if (size_t(i) == m_fields.size())
                m_fields.push_back(table.field(name).index());
            const int field = m_fields[size_t(i)];
            const QVariant value = table.value(field);
            if (table.fieldDef(field).kind == FieldKind::FixedText && value.isNull())
                m_statement.setParam(name, QStringLiteral("-"));
            else
                m_statement.setParam(name, value);
        }
    }

private:
    SqlQuery& m_statement;
    QStringList m_names;
    std::vector<int> m_fields;
    bool m_named = false;
};

// The tables of this system, as the starting database names them.
const QStringList kOwnTables{
    QStringLiteral("Articulos"),       QStringLiteral("Clientes"),
    QStringLiteral("CondicionIVA"),    QStringLiteral("Contactos"),
    QStringLiteral("TiposContactos"),  QStringLiteral("ListasPrecios"),
    QStringLiteral("MarcasVehiculos"), QStringLiteral("ModelosVehiculos"),
    QStringLiteral("Vehiculos"),       QStringLiteral("OrdenesDeTrabajo"),
    QStringLiteral("OrdenesDeTrabajoMontos"), QStringLiteral("ImagenesOT"),
};

// An empty file, or another program's database, opens without complaint and
// fails only at the first save: refuse it at connection. Reads the schema
// list only. Raises DatabaseError naming what is missing.
void requireOwnTables(SqlConnection& connection)
{
    SqlQuery tables(connection, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    QSet<QString> present;
    for (tables.open(); !tables.eof(); tables.next())
        present.insert(tables.value(0).toString().toLower());
    QStringList missing;
    for (const QString& table : kOwnTables)
        if (!present.contains(table.toLower()))
            missing << table;
    if (missing.isEmpty())
        return;
    const QString path = connection.path();
    connection.close();
    if (missing.size() == kOwnTables.size())
        throw DatabaseError(
            QStringLiteral("El archivo %1 no es una base de datos del taller: no tiene ninguna de sus tablas").arg(path));
    throw DatabaseError(QStringLiteral("La base de datos %1 está incompleta: le faltan las tablas %2")
                            .arg(path, missing.join(QStringLiteral(", "))));
}
} // namespace

TDM_General::TDM_General(QObject* parent)
    : QObject(parent),
      configXML(QStringLiteral("KVO.XML"), QStringLiteral("Varendal")),
      imgChica(std::make_unique<ImageList>(16)),
      imgGrande(std::make_unique<ImageList>(32))
{
    configXML.load();
}

TDM_General::~TDM_General()
{
    if (DM_General == this)
        DM_General = nullptr;
    // The program writes the settings explicitly at its end and reports failures
    // there; this last try keeps a choice made during a failed start-up.
    try {
        configXML.flush();
    } catch (const Error& e) {
        qWarning("%s", qPrintable(e.message()));
    }
}

void TDM_General::DataModuleCreate()
{
    ConectarBD();
}

void TDM_General::ConectarBD()
{
    for (;;) {
        const QString folder = Settings::read(configXML, Settings::PATHBD);
        const QString name = Settings::read(configXML, Settings::NAMEBD);
        const QString library = Settings::read(configXML, Settings::NAMELIB);
        const QString databasePath = joinDataPath(folder, name);

        if (cnxBase.isOpen())
            cnxBase.close();
        cnxBase.setLibraryLocation(joinDataPath(folder, library));

        if (QFileInfo(databasePath).isFile()) {
            cnxBase.open(databasePath);
            requireOwnTables(cnxBase);
            return;
        }

        FileRequest request;
        request.title = QStringLiteral("Abrir Base de Datos");
        request.initialFolder = QDir::cleanPath(QCoreApplication::applicationDirPath());
        request.fileName = lastDatabaseFileName;
        request.filter = QStringLiteral("Base de Datos|*.db|Todos los archivos|*.*");
        request.defaultExtension = QStringLiteral(".db");
        const QString chosen = Prompts::instance().openFile(nullptr, request);
        if (chosen.isEmpty())
            throw Error(QStringLiteral("Error al abrir la BD: ") + databasePath);

        const QFileInfo file(chosen);
        lastDatabaseFileName = file.fileName();
        Settings::write(configXML, Settings::PATHBD, QDir::cleanPath(file.absolutePath()) + QLatin1Char('/'));
        Settings::write(configXML, Settings::NAMEBD, file.fileName());
        Settings::write(configXML, Settings::NAMELIB, QStringLiteral("sqlite3.dll"));
    }
}

void TDM_General::Base64AStream(const QString& text, QBuffer& stream)
{
    // Qt's decoder skips characters outside the alphabet and tolerates missing padding.
    const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    if (stream.isOpen())
        stream.close();
    stream.setData(bytes);
    stream.open(QIODevice::ReadWrite);
    stream.seek(0);
}

QString TDM_General::MarcaTiempo(const QString& prefix)
{
    return prefix + now().toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString TDM_General::FechaISO(const QDate& date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

void TDM_General::Refrescar(MemTable& table)
{
    table.clear();
}

void TDM_General::Llenar(MemTable& table, SqlQuery& query, const QString& param, const QVariant& value)
{
    Refrescar(table);
    query.close();
    if (!param.isEmpty())
        query.setParam(param, value);
    query.open();
    table.loadFrom(query);
    // Closed at once: a query left on a row keeps a read lock on the file.
    query.close();
}

void TDM_General::LlenarConTexto(MemTable& table, SqlQuery& query, const QString& param, const QString& texto)
{
    Llenar(table, query, param, texto.isNull() ? QStringLiteral("") : texto);
}

bool TDM_General::CargarRegistro(MemTable& table, SqlQuery& selectByKey, const QString& keyName, int key)
{
    Llenar(table, selectByKey, keyName, key);
    const bool found = !table.isEmpty();
    table.edit(); // on an empty table this appends a record with the defaults
    return found;
}

void TDM_General::EjecutarPorClave(SqlQuery& statement, const QString& keyName, int key)
{
    statement.close();
    statement.setParam(keyName, key);
    statement.exec();
}

namespace {
TDM_General& existing()
{
    if (!DM_General)
        throw Error(QStringLiteral("El módulo de datos general no está creado"));
    return *DM_General;
}
} // namespace

SqlConnection& TDM_General::conexion()
{
    return existing().cnxBase;
}

XmlConfig& TDM_General::configuracion()
{
    return existing().configXML;
}

void TDM_General::CopiarParametros(SqlQuery& statement, MemTable& table)
{
    ParameterCopy(statement).copy(table);
}

const QString TDM_General::RegistroBorrado =
    QStringLiteral("El registro fue borrado en otra estación de trabajo; no se guardó ningún cambio.");

bool TDM_General::MarcaBorrado(const QVariant& bVisible)
{
    return !bVisible.isNull() && bVisible.toLongLong() == 0;
}

namespace {

// Whether writing the record would turn the soft-deleted row the select-by-key
// stands on live again. Tables without bVisible (or selects that do not read
// it) are not soft-deleted.
bool devolveriaBorrado(const SqlQuery& guardado, const MemTable& table)
{
    const int columna = guardado.columnIndex(QStringLiteral("bVisible"));
    const int campo = table.fieldIndex(QStringLiteral("bVisible"));
    return columna >= 0 && campo >= 0 && TDM_General::MarcaBorrado(guardado.value(columna))
           && !TDM_General::MarcaBorrado(table.value(campo));
}

} // namespace

void TDM_General::GuardarTabla(SqlQuery& selectByKey, SqlQuery& insert, SqlQuery& update, MemTable& table,
                               const QString& keyName)
{
    cnxBase.beginTransaction(); // a failure here is raised as it is
    try {
        ParameterCopy toInsert(insert), toUpdate(update);
        int keyField = -1; // found at the first record, which raises when the table lacks it
        table.first();
        while (!table.eof()) {
            selectByKey.close();
            if (keyField < 0)
                keyField = table.field(keyName).index();
            const Field key = table.field(keyField);
            if (key.kind() == FieldKind::Integer)
                selectByKey.setParam(keyName, key.asInteger());
            else
                selectByKey.setParam(keyName, key.asString().trimmed());
            selectByKey.open();
            const bool found = !selectByKey.eof();
            // Read inside the transaction, which holds the write lock: no other
            // workstation can delete the row between this check and the write.
            const bool stored = key.kind() == FieldKind::Integer && key.asInteger() >= 1;
            if (found ? devolveriaBorrado(selectByKey, table) : stored)
                throw Error(RegistroBorrado);
            (found ? toUpdate : toInsert).copy(table);
            SqlQuery& statement = found ? update : insert;
            statement.exec();
            table.next();
        }
        // A statement left on a row keeps a read lock that would stop other programs writing.
        selectByKey.close();
        cnxBase.commit();
    } catch (const std::exception& e) {
        selectByKey.close();
        try {
            cnxBase.rollback();
        } catch (const std::exception&) {
            // The original failure is the one worth reporting.
        }
        ErrorAlGuardar(e);
    }
}

void TDM_General::ErrorAlGuardar(const std::exception& causa)
{
    const QString mensaje = QStringLiteral("Error Grabar Datos - ") + QString::fromUtf8(causa.what());
    if (const auto* ocupada = dynamic_cast<const DatabaseBusy*>(&causa))
        throw ocupada->retold(mensaje);
    throw Error(mensaje);
}

void TDM_General::GuardarConfiguracion()
{
    configXML.flush();
}
