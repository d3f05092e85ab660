/*
 * Wraps the sqlite3 C API for the raw side of the benchmarks. RawDatabase owns one connection and
 * Statement one prepared statement, each released in its destructor. readAll steps a statement to
 * its end, turns each column into a Value by its storage type, then resets the statement so it can
 * run again. plan and scalar build a short-lived Statement on a given connection, and printPlans
 * passes the SQL text of each SqlQuery to plan.
 */
#include "rawsql.h"

#include "sqlquery.h"

#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>

namespace bench {

RawDatabase::RawDatabase(const QString& path)
{
    // sqlite3_open_v2 can hand back a handle even when it fails, so it is closed here, because a
    // throwing constructor never reaches the destructor.
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(m_db);
        throw std::runtime_error("cannot open " + path.toStdString());
    }
}

RawDatabase::~RawDatabase()
{
    sqlite3_close_v2(m_db);
}

Statement::Statement(sqlite3* db, const QString& sql) : m_db(db)
{
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

int Statement::param(const char* name) const
{
    // Index 0 means the statement has no such parameter; throwing here stops a later bind from
    // quietly going to no parameter at all.
    const int index = sqlite3_bind_parameter_index(m_stmt, name);
    if (index == 0)
        throw std::runtime_error(std::string("no parameter ") + name);
    return index;
}

void Statement::readAll(std::vector<Row>& rows)
{
    const int columns = sqlite3_column_count(m_stmt);
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
        Row row;
        row.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(m_stmt, c)) {
            case SQLITE_INTEGER:
                row.emplace_back(qint64(sqlite3_column_int64(m_stmt, c)));
                break;
            case SQLITE_FLOAT:
                row.emplace_back(sqlite3_column_double(m_stmt, c));
                break;
            case SQLITE_NULL:
                row.emplace_back();
                break;
            // Text and blobs are both copied as raw bytes. A zero-length blob yields a null
            // pointer, hence the empty-string fallback.
            default: {
                const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, c));
                row.emplace_back(std::string(data ? data : "", size_t(sqlite3_column_bytes(m_stmt, c))));
                break;
            }
            }
        }
        rows.push_back(std::move(row));
    }
    // The loop also stops on error codes, and only SQLITE_DONE counts as a clean finish.
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(m_db));
    sqlite3_reset(m_stmt);
}

void bindText(sqlite3_stmt* stmt, int index, const std::string& text)
{
    // SQLITE_STATIC does not copy the text, so the string must outlive the step that uses it.
    sqlite3_bind_text(stmt, index, text.data(), int(text.size()), SQLITE_STATIC);
}

std::string plan(sqlite3* db, const QString& sql)
{
    Statement explain(db, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    std::string text;
    while (sqlite3_step(explain) == SQLITE_ROW) {
        // Column 3 of EXPLAIN QUERY PLAN output is the detail text of each step.
        const auto* detail = reinterpret_cast<const char*>(sqlite3_column_text(explain, 3));
        text += text.empty() ? "" : "; ";
        text += detail ? detail : "";
    }
    return text;
}

qint64 scalar(sqlite3* db, const char* sql)
{
    Statement s(db, QString::fromUtf8(sql));
    std::vector<Row> rows;
    s.readAll(rows);
    // No rows, or a first value that is NULL, real or text, all give 0.
    if (rows.empty() || !std::holds_alternative<qint64>(rows[0][0]))
        return 0;
    return std::get<qint64>(rows[0][0]);
}

void printPlans(sqlite3* db, std::initializer_list<const SqlQuery*> statements)
{
    for (const SqlQuery* s : statements)
        std::printf("    plan: %s\n", plan(db, s->sql()).c_str());
}

} // namespace bench
