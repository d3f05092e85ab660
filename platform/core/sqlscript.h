#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class SqlConnection;

// An SQL script, run statement by statement. The engine itself finds where
// each statement ends, so a ";" inside a quoted string, a comment or a trigger
// body never splits a statement. Kept as the UTF-8 text that runs, with line
// feeds for line ends, so that a large script is neither copied nor converted
// on its way from the file to the engine.
class SqlScript {
public:
    SqlScript() = default;
    explicit SqlScript(const QStringList& lines) { setLines(lines); }

    QStringList lines() const { return splitLines(QString::fromUtf8(m_sql)); }
    void setLines(const QStringList& lines) { m_sql = joinLines(lines).toUtf8(); }
    int lineCount() const { return int(lines().size()); }
    bool isEmpty() const { return m_sql.isEmpty(); }
    // The empty text when the script has no line.
    QString firstLine() const;
    // The lines joined as joinLines does.
    QString text() const { return joinLines(lines()); }
    // The text as it runs: UTF-8, line feeds for line ends.
    const QByteArray& utf8() const { return m_sql; }

    // Replaces the script by a UTF-8 text file (see readUtf8File). Raises
    // Error naming the file when it cannot be read or is not UTF-8; the script
    // is then left as it was.
    void loadFromFile(const QString& path) { m_sql = readUtf8File(path); }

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
    // Reads a UTF-8 text file whole, without a leading byte-order mark and
    // with CR LF and CR made line feeds. Raises Error naming the file when it
    // cannot be read, and naming the first bad line when it is not UTF-8.
    static QByteArray readUtf8File(const QString& path);
    // The same, as text.
    static QString readTextFile(const QString& path) { return QString::fromUtf8(readUtf8File(path)); }

private:
    QByteArray m_sql;
};
