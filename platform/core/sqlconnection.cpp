#include "sqlconnection.h"

#include "busy.h"
#include "errors.h"

#include <QFileInfo>
#include <sqlite3.h>

SqlConnection::SqlConnection() = default;

SqlConnection::~SqlConnection()
{
    close();
}

void SqlConnection::open(const QString& path)
{
    close();
    const QFileInfo info(path);
    if (!info.exists())
        throw DatabaseError(QStringLiteral("No existe la base de datos %1").arg(path));
    if (info.isDir())
        throw DatabaseError(QStringLiteral("%1 es una carpeta, no una base de datos").arg(path));

    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString reason = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw DatabaseError(QStringLiteral("No se puede abrir la base de datos %1: %2").arg(path, reason));
    }
    m_db = db;
    m_path = path;
    m_depth = 0;
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
    // Opening is lazy in SQLite: read the schema now so a file that is not a
    // database fails here and not at the first statement.
    try {
        execute(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        // A page cache of 64 MB, where the engine keeps 2 MB: a whole-table list
        // or search at scale reads its pages once instead of from the system for
        // every row it joins. Not larger: the engine's sorter takes the same size
        // for its runs in memory, and one run of a whole table sorts slower (the
        // article list's ORDER BY). No memory-mapped reads: the file may lie in a
        // folder shared from another workstation, where a read error in a mapped
        // page ends the program instead of failing the statement.
        execute(QStringLiteral("PRAGMA cache_size = -65536"));
    } catch (const DatabaseBusy& e) {
        close();
        throw e.retold(DatabaseBusy::explained(QStringLiteral("no se pudo abrir %1").arg(path)));
    } catch (const DatabaseError& e) {
        close();
        throw DatabaseError(QStringLiteral("No se puede abrir la base de datos %1: %2").arg(path, e.message()));
    }
}

void SqlConnection::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_depth = 0;
}

QString SqlConnection::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("la base de datos no está abierta");
}

void SqlConnection::refuse(int rc, const QString& engineText)
{
    // Told apart because trying again later can succeed; the engine's English
    // text would tell a clerk nothing.
    const int primary = rc & 0xFF;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw DatabaseBusy(engineText);
    throw DatabaseError(engineText);
}

void SqlConnection::execute(const QString& sql)
{
    markBusy();
    if (!m_db)
        throw DatabaseError(QStringLiteral("La base de datos no está abierta"));
    char* message = nullptr;
    if (const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message); rc != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : lastError();
        sqlite3_free(message);
        refuse(rc, text);
    }
}

void SqlConnection::setBusyTimeout(int milliseconds)
{
    m_busyTimeoutMs = milliseconds;
    if (m_db)
        sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
}

void SqlConnection::beginTransaction()
{
    // IMMEDIATE takes the write lock now, waiting for it as long as the busy
    // timeout allows. A deferred transaction would take it only at its first
    // write, after a read: the engine then refuses at once, without waiting,
    // whenever another program is writing.
    execute(m_depth == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT sp%1").arg(m_depth));
    ++m_depth;
}

void SqlConnection::commit()
{
    if (m_depth == 0)
        throw DatabaseError(QStringLiteral("No hay una transacción abierta"));
    // A COMMIT that finds another program reading stays open, nothing of it in
    // the file; the depth stays too, so the caller's rollback ends it.
    execute(m_depth == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE sp%1").arg(m_depth - 1));
    --m_depth;
}

void SqlConnection::rollback()
{
    if (m_depth == 0)
        throw DatabaseError(QStringLiteral("No hay una transacción abierta"));
    --m_depth;
    if (m_depth == 0)
        execute(QStringLiteral("ROLLBACK"));
    else
        execute(QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(m_depth));
}

qint64 SqlConnection::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int SqlConnection::userVersion()
{
    markBusy();
    if (!m_db)
        throw DatabaseError(QStringLiteral("La base de datos no está abierta"));
    sqlite3_stmt* stmt = nullptr;
    if (const int rc = sqlite3_prepare_v2(m_db, "PRAGMA user_version", -1, &stmt, nullptr); rc != SQLITE_OK)
        refuse(rc, lastError());
    const int rc = sqlite3_step(stmt);
    const int version = rc == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
    // A file another program keeps locked fails here, as a query's first step would.
    const QString failure = rc == SQLITE_ROW || rc == SQLITE_DONE ? QString() : lastError();
    sqlite3_finalize(stmt);
    if (!failure.isNull())
        refuse(rc, failure);
    return version;
}

Transaction::Transaction(SqlConnection& connection) : m_connection(connection)
{
    m_connection.beginTransaction();
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            m_connection.rollback();
        } catch (...) {
            // A destructor never throws; the engine ends the transaction with the connection.
        }
    }
}

void Transaction::commit()
{
    m_connection.commit();
    m_done = true;
}
