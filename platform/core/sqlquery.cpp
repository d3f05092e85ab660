/*
 * Wraps one SQLite prepared statement whose parameters are set by name. The statement is prepared
 * lazily, at the first parameter lookup, open() or exec(), which fills a list of parameter names
 * and a vector of pending values of the same size. setParam only stores a value; open() and exec()
 * bind all stored values at once and then step. open() stands on the first row and next() moves
 * on, with m_open and m_eof telling whether a row is current, and value() reads that row by the
 * column's stored type. setSql drops the prepared statement, so the next use prepares the new
 * text.
 */
#include "sqlquery.h"

#include "busy.h"
#include "errors.h"
#include "names.h"
#include "sqlconnection.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <sqlite3.h>

// Nothing is prepared here, so a query built before the connection opens fails only when it is
// first used.
SqlQuery::SqlQuery(SqlConnection& connection, const QString& sql) : m_connection(connection), m_sql(sql)
{
}

SqlQuery::~SqlQuery()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

void SqlQuery::setSql(const QString& sql)
{
    if (m_stmt) {
        // Finalizing here makes the next call to prepare() compile the new text instead of
        // returning early on the old statement.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    m_sql = sql;
    // Names and values are cleared together, because the new text may have other parameters; until
    // the next open(), value() returns null.
    m_paramNames.clear();
    m_params.clear();
    m_open = false;
    m_eof = true;
}

void SqlQuery::prepare()
{
    // The statement is prepared once, so its names and stored values survive repeated open() and
    // exec() calls; only setSql resets m_stmt.
    if (m_stmt)
        return;
    sqlite3* db = m_connection.handle();
    if (!db)
        throw DatabaseError(QStringLiteral("La base de datos no está abierta"));
    const QByteArray text = m_sql.toUtf8();
    // SQLite compiles only the first statement of the text, because no tail pointer is requested;
    // the byte length stops the engine at the end of the UTF-8 copy.
    if (const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr); rc != SQLITE_OK) {
        const QString reason = m_connection.lastError();
        // Cleared before refuse() throws, so a later call prepares again instead of taking the
        // failure for a prepared statement.
        m_stmt = nullptr;
        SqlConnection::refuse(rc, reason);
    }
    // Text holding only blanks or comments prepares without an error, yet yields no statement.
    if (!m_stmt)
        throw DatabaseError(QStringLiteral("La sentencia está vacía"));
    // SQLite numbers parameters from 1, so position i - 1 in m_paramNames stands for index i.
    // ":id" written twice in the text counts once.
    const int count = sqlite3_bind_parameter_count(m_stmt);
    m_paramNames.clear();
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(m_stmt, i);
        // Drop the ":" (or "@", "$"); nameless "?" parameters get an empty name.
        m_paramNames << (name ? QString::fromUtf8(name + 1) : QString());
    }
    // One null per parameter, so a parameter that is never set binds as SQL NULL.
    m_params.assign(size_t(count), QVariant());
}

QStringList SqlQuery::paramNames()
{
    prepare();
    return m_paramNames;
}

int SqlQuery::paramIndex(const QString& name)
{
    prepare();
    // at(), not operator[]: the list is usually shared with a copy that
    // paramNames() handed out, and a non-const access would copy it every time.
    for (int i = 0; i < m_paramNames.size(); ++i)
        if (sameName(m_paramNames.at(i), name))
            return i;
    return -1;
}

void SqlQuery::setParam(const QString& name, const QVariant& value)
{
    // Lookup goes through paramIndex, which prepares the statement, so setParam can also throw for
    // text that does not compile.
    const int index = paramIndex(name);
    if (index < 0)
        throw DatabaseError(QStringLiteral("La sentencia no tiene el parámetro %1").arg(name));
    // One name may stand several times in the text; SQLite gives each the same index.
    m_params[size_t(index)] = value;
}

QVariant SqlQuery::param(const QString& name)
{
    const int index = paramIndex(name);
    // Returns the stored value, not one read from the engine; an unknown name gives null here,
    // whereas setParam throws.
    return index < 0 ? QVariant() : m_params[size_t(index)];
}

static void bindText(sqlite3_stmt* stmt, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes the engine copy the bytes, which the binding needs because utf8 is
    // destroyed when bindText returns.
    sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void SqlQuery::bindAll()
{
    // Every parameter is bound below, so no old binding survives and there is
    // nothing for sqlite3_clear_bindings() to do.
    sqlite3_reset(m_stmt);
    for (size_t i = 0; i < m_params.size(); ++i) {
        const QVariant& v = m_params[i];
        const int index = int(i) + 1;
        // Both a null QVariant and an invalid, empty one bind as SQL NULL.
        if (v.isNull() || !v.isValid()) {
            sqlite3_bind_null(m_stmt, index);
            continue;
        }
        switch (v.typeId()) {
        // The kinds that memory tables hold, read without a conversion.
        case QMetaType::Int:
            sqlite3_bind_int64(m_stmt, index, v.value<int>());
            break;
        case QMetaType::LongLong:
            sqlite3_bind_int64(m_stmt, index, v.value<qlonglong>());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(m_stmt, index, v.value<double>());
            break;
        case QMetaType::Bool:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            // These integer kinds go through toLongLong; a bool binds as 1 or 0.
            sqlite3_bind_int64(m_stmt, index, v.toLongLong());
            break;
        case QMetaType::Float:
            sqlite3_bind_double(m_stmt, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            // Copied for the same reason as text: bytes is local to this case.
            sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate:
            // The fixed-width formats make dates and times compare and sort in time order as plain
            // text.
            bindText(m_stmt, index, v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
            break;
        case QMetaType::QTime:
            bindText(m_stmt, index, v.toTime().toString(QStringLiteral("HH:mm:ss")));
            break;
        case QMetaType::QDateTime:
            // No time zone and no milliseconds are written.
            bindText(m_stmt, index, v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            break;
        default:
            // Any other type, QString included, binds as the text that toString gives.
            bindText(m_stmt, index, v.toString());
            break;
        }
    }
}

void SqlQuery::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_eof = false;
    } else if (rc == SQLITE_DONE) {
        m_eof = true;
    } else {
        // The message is read before sqlite3_reset, which can change the connection's error state.
        const QString reason = m_connection.lastError();
        sqlite3_reset(m_stmt);
        // After a failure the query counts as closed and at its end, so next() does nothing and
        // value() returns null.
        m_open = false;
        m_eof = true;
        SqlConnection::refuse(rc, reason);
    }
}

void SqlQuery::open()
{
    markBusy();
    prepare();
    // bindAll resets the statement first, so calling open() again reruns it from the start with
    // the current values.
    bindAll();
    m_open = true;
    // When the statement yields no row, eof() is true as soon as open() returns.
    step();
}

void SqlQuery::next()
{
    // On a closed query or after the last row this does nothing, so a loop of the form "while
    // (!eof()) { ...; next(); }" ends.
    if (!m_open || m_eof)
        return;
    step();
}

void SqlQuery::close()
{
    if (m_stmt)
        sqlite3_reset(m_stmt);
    m_open = false;
    m_eof = true;
}

void SqlQuery::exec()
{
    markBusy();
    prepare();
    bindAll();
    m_open = true;
    // Steps past every row the statement returns, discarding them, so the statement runs to
    // completion; close() then resets it and leaves the query closed.
    do
        step();
    while (!m_eof);
    close();
}

int SqlQuery::columnCount() const
{
    // The count comes from the prepared statement, so it is known even at eof, and is 0 before the
    // first prepare.
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString SqlQuery::columnName(int column) const
{
    const char* name = m_stmt ? sqlite3_column_name(m_stmt, column) : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

int SqlQuery::columnIndex(const QString& name) const
{
    const int count = columnCount();
    for (int i = 0; i < count; ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant SqlQuery::value(int column) const
{
    // When no row is current, or the column is out of range, the result is a null QVariant rather
    // than an error.
    if (!m_open || m_eof || column < 0 || column >= columnCount())
        return QVariant();
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        // Integers always come back as qint64, whatever kind was bound: an Int parameter stored
        // and then read comes back as LongLong.
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT: {
        // sqlite3_column_text is called before sqlite3_column_bytes, the order the engine requires
        // for the byte count to match the text's UTF-8 form.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        // SQLITE_NULL ends up here.
        return QVariant();
    }
}

QVariant SqlQuery::value(const QString& name) const
{
    const int index = columnIndex(name);
    // An unknown name throws, unlike value(int); a known column read when no row is current still
    // gives null.
    if (index < 0)
        throw DatabaseError(QStringLiteral("La consulta no tiene la columna %1").arg(name));
    return value(index);
}
