#pragma once

#include "dmGeneral.h"
#include "sqlconnection.h"
#include "sqlquery.h"
#include "testdatabase.h"

#include <QDateTime>
#include <QStringList>
#include <memory>

// One test's world: a fresh starting database in a temporary current
// directory, the global data module connected to it and a fixed clock.
class DmFixture {
public:
    static QDateTime fixedNow() { return QDateTime(QDate(2024, 3, 5), QTime(14, 30, 7)); }

    DmFixture() : m_db(std::make_unique<TestDatabase>())
    {
        TDM_General::now = [] { return fixedNow(); };
        DM_General = new TDM_General;
        DM_General->DataModuleCreate();
    }
    ~DmFixture()
    {
        delete DM_General;
        DM_General = nullptr;
        TDM_General::now = [] { return QDateTime::currentDateTime(); };
    }

    // Runs setup SQL on the program's own connection.
    void exec(const QString& sql) { DM_General->cnxBase.execute(sql); }
    // Runs SQL through a connection of its own, as another program would.
    void execElsewhere(const QString& sql) const { m_db->exec(sql); }

    // Reads through a connection of its own, so only committed rows are seen.
    QString scalar(const QString& sql) const { return m_db->scalar(sql); }

    // Every row of a query, columns joined by "|", null shown as "NULL".
    QStringList rows(const QString& sql) const
    {
        SqlConnection connection;
        connection.open(m_db->dbPath());
        SqlQuery query(connection, sql);
        QStringList out;
        for (query.open(); !query.eof(); query.next()) {
            QStringList cells;
            for (int c = 0; c < query.columnCount(); ++c) {
                const QVariant v = query.value(c);
                cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // The engine's plan for a statement, its steps joined by "; ".
    QString plan(const QString& sql) const
    {
        QStringList steps;
        for (const QString& row : rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql))
            steps << row.section(QLatin1Char('|'), 3);
        return steps.join(QStringLiteral("; "));
    }

    int count(const QString& table) const { return scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }

    // A file of the test's folder, the program's current directory.
    QString path(const QString& name) const { return m_db->path(name); }
    void copyTemplates(const QString& pattern = QStringLiteral("*.lrf")) const { m_db->copyTemplates(pattern); }

private:
    std::unique_ptr<TestDatabase> m_db;
};

// The values of one field over every record of a memory table, in order.
inline QList<int> columnInts(MemTable& table, const QString& field)
{
    QList<int> out;
    const int index = table.fieldIndex(field);
    for (int row = 0; row < table.recordCount(); ++row)
        out << table.valueAt(row, index).toInt();
    return out;
}

inline QStringList columnTexts(MemTable& table, const QString& field)
{
    QStringList out;
    const int index = table.fieldIndex(field);
    for (int row = 0; row < table.recordCount(); ++row)
        out << table.valueAt(row, index).toString();
    return out;
}
