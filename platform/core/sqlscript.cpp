#include "sqlscript.h"

#include "busy.h"
#include "errors.h"
#include "sqlconnection.h"

#include <QFile>
#include <QStringDecoder>
#include <sqlite3.h>

#include <climits>

QStringList SqlScript::splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QString SqlScript::joinLines(const QStringList& lines)
{
    QString text = lines.join(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        text += QLatin1Char('\n'); // else the final empty line would be lost
    return text;
}

QString SqlScript::readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("No se puede leer el archivo %1: %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("No se puede leer el archivo %1: %2").arg(path, file.errorString()));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Stateless: a sequence cut at the end of the text is an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        // Decoding would put a replacement character where the bytes were,
        // and that character would reach the database. Name the first bad line.
        qsizetype line = 1;
        for (const QByteArray& bytesOfLine : bytes.split('\n')) {
            QStringDecoder lineDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = lineDecoder.decode(bytesOfLine);
            if (lineDecoder.hasError())
                break;
            ++line;
        }
        throw Error(QStringLiteral("El archivo %1 no está escrito en UTF-8 (línea %2)").arg(path).arg(line));
    }
    return text;
}

void SqlScript::loadFromFile(const QString& path)
{
    m_lines = splitLines(readTextFile(path));
}

namespace {

// Owns one prepared statement, so that every way out finalizes it.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

} // namespace

int SqlScript::execute(SqlConnection& connection) const
{
    markBusy();
    sqlite3* db = connection.handle();
    if (!db)
        throw DatabaseError(QStringLiteral("La base de datos no está abierta"));

    const QByteArray sql = text().toUtf8();
    if (sql.size() >= INT_MAX)
        throw DatabaseError(QStringLiteral("El script es demasiado grande"));

    const char* pos = sql.constData();
    const char* const end = pos + sql.size();
    int count = 0;
    while (pos < end) {
        Statement stmt;
        const char* tail = nullptr;
        // The length counts the terminating NUL that QByteArray keeps: given a
        // text that does not end in NUL, the engine copies all of it first, and
        // a copy of the rest of the script for every statement takes time that
        // grows with the square of the script's size.
        if (sqlite3_prepare_v2(db, pos, int(end - pos) + 1, &stmt.handle, &tail) != SQLITE_OK)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
        if (!tail || tail <= pos) {
            // The engine stops reading at a NUL byte; never pass over the rest silently.
            throw DatabaseError(QStringLiteral("unrecognized token: NUL character in the script"));
        }
        pos = tail;
        if (!stmt.handle)
            continue; // only blanks, comments or a lone ";"
        int rc;
        while ((rc = sqlite3_step(stmt.handle)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
        ++count;
    }
    return count;
}
