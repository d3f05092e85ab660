#pragma once

#include <QString>
#include <QTemporaryDir>

// A temporary current directory holding a fresh copy of the starting database
// ("velmora.db") and a settings file that names it. The previous current
// directory comes back on destruction.
class TestDatabase {
public:
    explicit TestDatabase(bool writeSettings = true);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    QString dir() const { return m_dir.path(); }
    QString dbPath() const { return m_dir.path() + QStringLiteral("/velmora.db"); }
    QString path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

    // Writes a settings file with the given root attributes (key="value" ...).
    void writeSettings(const QString& attributes) const;
    // Runs SQL on the database file directly, outside the program's connection.
    void exec(const QString& sql) const;
    // First column of the first row of a query, run directly on the file.
    QString scalar(const QString& sql) const;
    // Copies the delivered report templates whose names match the pattern into
    // the folder, where the program opens them. Raises when one cannot be copied.
    void copyTemplates(const QString& pattern = QStringLiteral("*.lrf")) const;

    static QString startingDatabase() { return QStringLiteral(TALLER_STARTING_DB); }
    static QString sourceDir() { return QStringLiteral(TALLER_SOURCE_DIR); }
    static QString runDir() { return QStringLiteral(TALLER_RUN_DIR); }

private:
    QTemporaryDir m_dir;
    QString m_previousDir;
};
