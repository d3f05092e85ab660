#include "sqlscript.h"

#include "busy.h"
#include "errors.h"
#include "sqlconnection.h"

#include <QFile>
#include <sqlite3.h>

#include <climits>
#include <cstring>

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

namespace {

// -1 when the bytes are UTF-8; otherwise where the first sequence starts that
// is not (a stray or missing continuation byte, an overlong form, a surrogate,
// a code point past U+10FFFF, or a sequence cut at the end).
qsizetype firstNotUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        if (n - i >= 8) {
            // Most of a script is ASCII: eight bytes at a time.
            quint64 word;
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int more;
        char32_t code;
        char32_t smallest;
        if ((lead & 0xE0) == 0xC0) {
            more = 1, code = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            more = 2, code = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            more = 3, code = lead & 0x07, smallest = 0x10000;
        } else {
            return i;
        }
        if (n - i <= more)
            return i;
        for (int k = 1; k <= more; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return i;
        i += more + 1;
    }
    return -1;
}

// CR LF and a lone CR become LF, in place.
void makeLineFeeds(QByteArray& bytes)
{
    if (!bytes.contains('\r'))
        return;
    char* out = bytes.data();
    const char* in = out;
    const char* const end = in + bytes.size();
    for (; in < end; ++in) {
        if (*in == '\r') {
            *out++ = '\n';
            if (in + 1 < end && in[1] == '\n')
                ++in;
        } else {
            *out++ = *in;
        }
    }
    bytes.truncate(out - bytes.constData());
}

// Owns one prepared statement, so that every way out finalizes it.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

} // namespace

QByteArray SqlScript::readUtf8File(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("No se puede leer el archivo %1: %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("No se puede leer el archivo %1: %2").arg(path, file.errorString()));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    makeLineFeeds(bytes);
    // Other bytes, read as UTF-8, would become replacement characters and
    // reach the database as such.
    if (const qsizetype bad = firstNotUtf8(bytes); bad >= 0) {
        const qsizetype line = QByteArrayView(bytes).first(bad).count('\n') + 1;
        throw Error(QStringLiteral("El archivo %1 no está escrito en UTF-8 (línea %2)").arg(path).arg(line));
    }
    return bytes;
}

QString SqlScript::firstLine() const
{
    const qsizetype end = m_sql.indexOf('\n');
    return QString::fromUtf8(end < 0 ? m_sql : m_sql.left(end));
}

int SqlScript::execute(SqlConnection& connection) const
{
    markBusy();
    sqlite3* db = connection.handle();
    if (!db)
        throw DatabaseError(QStringLiteral("La base de datos no está abierta"));

    if (m_sql.size() >= INT_MAX)
        throw DatabaseError(QStringLiteral("El script es demasiado grande"));

    const char* pos = m_sql.constData();
    const char* const end = pos + m_sql.size();
    int count = 0;
    while (pos < end) {
        Statement stmt;
        const char* tail = nullptr;
        // The length counts the NUL that ends every QByteArray: given a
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
