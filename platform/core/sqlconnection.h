#pragma once

#include <QString>
#include <memory>

struct sqlite3;

// One SQLite database file. Statements run in auto-commit mode unless a
// transaction is open; a transaction begun while one runs becomes a savepoint,
// so two saves can form one unit.
class SqlConnection {
public:
    SqlConnection();
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // Opens an existing database file (never creates one). Raises DatabaseError
    // when the file is missing, is a folder or is not a database, DatabaseBusy
    // when another program holds the whole file.
    void open(const QString& path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const QString& path() const { return m_path; }

    // Kept for the settings file: the engine is linked in, no library is loaded.
    void setLibraryLocation(const QString& location) { m_libraryLocation = location; }
    const QString& libraryLocation() const { return m_libraryLocation; }

    // Runs SQL text without parameters (one or more statements). Raises
    // DatabaseError, as DatabaseBusy when another connection holds the lock it needs.
    void execute(const QString& sql);

    // How long a statement waits for a lock that another program holds
    // before it fails with DatabaseBusy; 5 s unless set.
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return m_busyTimeoutMs; }

    // Raise DatabaseError (DatabaseBusy for a lock held elsewhere); commit/rollback
    // without an open transaction raise too. The outermost transaction takes the
    // write lock at once (waiting for it within the busy timeout); inner ones are
    // savepoints. A commit refused for a lock leaves the transaction open, as the
    // engine does, for the caller's rollback.
    void beginTransaction();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

    qint64 lastInsertRowId() const;
    // The database's schema version (PRAGMA user_version). Raises DatabaseError
    // when the connection is closed, DatabaseBusy when another program holds the file.
    int userVersion();

    // The engine's last error text on this connection.
    QString lastError() const;
    // Raises the engine's refusal (result code rc, with its text): DatabaseBusy,
    // told in Spanish, when another connection holds the lock; else DatabaseError
    // with the text.
    [[noreturn]] static void refuse(int rc, const QString& engineText);
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
    QString m_path;
    QString m_libraryLocation;
    int m_busyTimeoutMs = 5000;
    int m_depth = 0;
};

// Sets the connection's busy timeout while it lives, then puts the previous one
// back; 0 makes a statement that meets another program's lock fail at once.
class BusyTimeoutScope {
public:
    BusyTimeoutScope(SqlConnection& connection, int milliseconds)
        : m_connection(connection), m_previous(connection.busyTimeout())
    {
        m_connection.setBusyTimeout(milliseconds);
    }
    ~BusyTimeoutScope() { m_connection.setBusyTimeout(m_previous); }
    BusyTimeoutScope(const BusyTimeoutScope&) = delete;
    BusyTimeoutScope& operator=(const BusyTimeoutScope&) = delete;

private:
    SqlConnection& m_connection;
    int m_previous;
};

// Rolls back on destruction unless commit() was called.
class Transaction {
public:
    explicit Transaction(SqlConnection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    SqlConnection& m_connection;
    bool m_done = false;
};
