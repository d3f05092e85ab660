#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class SqlConnection;
struct sqlite3_stmt;

// A statement with named parameters (":name"), matched without regard to case.
// Parameter values are typed by their QVariant: null, whole numbers, doubles,
// text, bytes; QDate/QTime/QDateTime go as ISO 8601 text.
// Result values come back as the engine stored them: qint64, double, QString,
// QByteArray or null.
class SqlQuery {
public:
    explicit SqlQuery(SqlConnection& connection, const QString& sql = QString());
    ~SqlQuery();
    SqlQuery(const SqlQuery&) = delete;
    SqlQuery& operator=(const SqlQuery&) = delete;

    void setSql(const QString& sql);
    const QString& sql() const { return m_sql; }
    SqlConnection& connection() const { return m_connection; }

    // Parameters in statement order, names without the leading ":". Raises DatabaseError
    // when the text does not prepare.
    QStringList paramNames();
    int paramIndex(const QString& name); // -1 when absent
    // Raises DatabaseError when the statement has no such parameter.
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name);

    // Runs the statement and stands on its first row. Raises DatabaseError, as
    // DatabaseBusy when another connection holds the lock it needs.
    void open();
    bool isOpen() const { return m_open; }
    bool eof() const { return m_eof; }
    // Moves to the next row. Raises as open() does.
    void next();
    void close();
    // Runs the statement to its end (insert, update, delete). Raises as open() does.
    void exec();

    int columnCount() const;
    QString columnName(int column) const;
    int columnIndex(const QString& name) const; // -1 when absent
    QVariant value(int column) const;
    // Raises DatabaseError when there is no such column.
    QVariant value(const QString& name) const;

    // For the memory table's copy-in, which reads the row without QVariant detours.
    sqlite3_stmt* statement() const { return m_stmt; }

private:
    void prepare();
    void bindAll();
    void step();

    SqlConnection& m_connection;
    QString m_sql;
    sqlite3_stmt* m_stmt = nullptr;
    QStringList m_paramNames;
    std::vector<QVariant> m_params;
    bool m_open = false;
    bool m_eof = true;
};
