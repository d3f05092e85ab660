#pragma once

#include <QString>
#include <QStringList>

class SqlConnection;

// An SQL script kept as lines of text, run statement by statement. The engine
// itself finds where each statement ends, so a ";" inside a quoted string, a
// comment or a trigger body never splits a statement.
class SqlScript {
public:
    SqlScript() = default;
    explicit SqlScript(QStringList lines) : m_lines(std::move(lines)) {}

    const QStringList& lines() const { return m_lines; }
    void setLines(QStringList lines) { m_lines = std::move(lines); }
    int lineCount() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    // The empty text when the script has no line.
    QString firstLine() const { return m_lines.isEmpty() ? QString() : m_lines.first(); }
    // The lines joined by line feeds.
    QString text() const { return m_lines.join(QLatin1Char('\n')); }

    // Replaces the lines by those of a UTF-8 text file (a leading byte-order
    // mark is dropped). Raises Error naming the file when it cannot be read or
    // is not UTF-8.
    void loadFromFile(const QString& path);

    // Runs the statements one at a time in text order, each in auto-commit
    // unless the script opens its own transaction. Rows that a statement
    // returns are read and dropped. Returns the number of statements run.
    // Raises DatabaseError with the engine's message at the first statement
    // that fails; the statements before it stay applied, later ones do not run.
    int execute(SqlConnection& connection) const;

    // Splits text into lines at CR LF, LF or CR; "" has no line, and a final
    // line break does not start another line.
    static QStringList splitLines(const QString& text);
    // The inverse of splitLines: splitLines(joinLines(lines)) == lines.
    static QString joinLines(const QStringList& lines);
    // Reads a UTF-8 text file whole, without a leading byte-order mark.
    // Raises Error naming the file when it cannot be read, and naming the
    // first bad line when it is not UTF-8.
    static QString readTextFile(const QString& path);

private:
    QStringList m_lines;
};
