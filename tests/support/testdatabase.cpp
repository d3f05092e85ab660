/*
 * Builds a throwaway working folder for a test. The constructor copies the starting database into
 * a temporary folder, switches the current directory there and, when asked, writes a settings file
 * naming that folder; the destructor switches back. exec and scalar each open their own connection
 * to the copied file, so they read and change what is on disk. copyTemplates brings report
 * templates from the source tree into the same folder.
 */
#include "testdatabase.h"

#include "sqlconnection.h"
#include "sqlquery.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

// The previous directory is taken in the initializer list, before setCurrent below changes it.
TestDatabase::TestDatabase(bool settings) : m_previousDir(QDir::currentPath())
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    if (!QFile::copy(startingDatabase(), dbPath()))
        throw std::runtime_error("cannot copy the starting database");
    // Owner read and write are set so tests can change the copy, whatever permissions the starting
    // file had.
    QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
    QDir::setCurrent(m_dir.path());
    // The settings point the database path at this temporary folder.
    if (settings)
        writeSettings(QStringLiteral("PATHBD=\"%1\" NAMEBD=\"velmora.db\" NAMELIB=\"sqlite3.dll\" CK_UPD=\"0\"").arg(m_dir.path()));
}

TestDatabase::~TestDatabase()
{
    QDir::setCurrent(m_previousDir);
}

void TestDatabase::writeSettings(const QString& attributes) const
{
    QFile file(path(QStringLiteral("KVO.XML")));
    // Truncate replaces any earlier settings file whole.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write KVO.XML");
    file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Varendal %1/>\n").arg(attributes).toUtf8());
}

void TestDatabase::exec(const QString& sql) const
{
    SqlConnection connection;
    connection.open(dbPath());
    connection.execute(sql);
}

void TestDatabase::copyTemplates(const QString& pattern) const
{
    const QDir source(sourceDir() + QStringLiteral("/data/reports"));
    for (const QString& name : source.entryList({pattern}))
        if (!QFile::copy(source.filePath(name), path(name)))
            throw std::runtime_error("cannot copy a report template");
}

QString TestDatabase::scalar(const QString& sql) const
{
    SqlConnection connection;
    connection.open(dbPath());
    SqlQuery query(connection, sql);
    query.open();
    // No rows gives a null string.
    return query.eof() ? QString() : query.value(0).toString();
}
