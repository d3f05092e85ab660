#pragma once

#include <QString>
#include <QtGlobal>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class SqlQuery;

// The raw side of the comparisons: the sqlite3 C API with nothing of ours in
// between. Every failure raises std::runtime_error.
namespace bench {

using Value = std::variant<std::monostate, qint64, double, std::string>;
using Row = std::vector<Value>;

// A connection of its own to an existing database file.
class RawDatabase {
public:
    explicit RawDatabase(const QString& path);
    ~RawDatabase();
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;
    operator sqlite3*() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// One statement, prepared once, as the data modules keep theirs.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Position of a named parameter, looked up once.
    int param(const char* name) const;
    // Runs the statement and reads every column of every row into C++ values.
    void readAll(std::vector<Row>& rows);

    operator sqlite3_stmt*() const { return m_stmt; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

void bindText(sqlite3_stmt* stmt, int index, const std::string& text);
// The engine's plan of a statement, its steps joined by "; ".
std::string plan(sqlite3* db, const QString& sql);
// Prints the plan of each statement on a line of its own, under a result line.
void printPlans(sqlite3* db, std::initializer_list<const SqlQuery*> statements);
// The whole number in the first column of the first row; 0 when there is none.
qint64 scalar(sqlite3* db, const char* sql);

} // namespace bench
