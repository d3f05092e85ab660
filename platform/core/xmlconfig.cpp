#include "xmlconfig.h"

#include "errors.h"
#include "wholefile.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <expat.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

XmlConfig::XmlConfig(QString fileName, QString rootName)
    : m_fileName(std::move(fileName)), m_rootName(std::move(rootName))
{
}

namespace {

// The reader's reason for refusing a document, in Spanish.
QString readerReason(XML_Error error)
{
    switch (error) {
    case XML_ERROR_NO_MEMORY:
        return QStringLiteral("no hay memoria suficiente para leerlo");
    case XML_ERROR_NO_ELEMENTS:
        return QStringLiteral("el documento no tiene elemento raíz o termina antes de tiempo");
    case XML_ERROR_UNCLOSED_TOKEN:
    case XML_ERROR_PARTIAL_CHAR:
        return QStringLiteral("el documento termina antes de tiempo");
    case XML_ERROR_SYNTAX:
    case XML_ERROR_INVALID_TOKEN:
        return QStringLiteral("el texto no es XML bien formado");
    case XML_ERROR_TAG_MISMATCH:
        return QStringLiteral("una etiqueta de cierre no corresponde a la abierta");
    case XML_ERROR_DUPLICATE_ATTRIBUTE:
        return QStringLiteral("un atributo está repetido");
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT:
        return QStringLiteral("hay contenido después del elemento raíz");
    case XML_ERROR_PARAM_ENTITY_REF:
        return QStringLiteral("una referencia a una entidad de parámetro no está permitida ahí");
    case XML_ERROR_UNDEFINED_ENTITY:
        return QStringLiteral("una entidad no está declarada");
    case XML_ERROR_RECURSIVE_ENTITY_REF:
        return QStringLiteral("una entidad se refiere a sí misma");
    case XML_ERROR_ASYNC_ENTITY:
        return QStringLiteral("una entidad no está bien anidada");
    case XML_ERROR_BAD_CHAR_REF:
        return QStringLiteral("una referencia a un carácter no es válida");
    case XML_ERROR_BINARY_ENTITY_REF:
        return QStringLiteral("una referencia a una entidad binaria no está permitida");
    case XML_ERROR_ATTRIBUTE_EXTERNAL_ENTITY_REF:
        return QStringLiteral("un atributo se refiere a una entidad externa, que no se lee");
    case XML_ERROR_EXTERNAL_ENTITY_HANDLING:
        return QStringLiteral("el documento pide una entidad externa, que no se lee");
    case XML_ERROR_MISPLACED_XML_PI:
        return QStringLiteral("la declaración XML no está al principio del documento");
    case XML_ERROR_UNKNOWN_ENCODING:
    case XML_ERROR_INCORRECT_ENCODING:
        return QStringLiteral("la codificación del texto es desconocida o no es la declarada");
    case XML_ERROR_UNCLOSED_CDATA_SECTION:
        return QStringLiteral("una sección CDATA no está cerrada");
    case XML_ERROR_NOT_STANDALONE:
        return QStringLiteral("el documento depende de declaraciones externas");
    case XML_ERROR_ENTITY_DECLARED_IN_PE:
    case XML_ERROR_INCOMPLETE_PE:
        return QStringLiteral("una entidad de parámetro está mal formada");
    case XML_ERROR_UNBOUND_PREFIX:
    case XML_ERROR_UNDECLARING_PREFIX:
    case XML_ERROR_RESERVED_PREFIX_XML:
    case XML_ERROR_RESERVED_PREFIX_XMLNS:
    case XML_ERROR_RESERVED_NAMESPACE_URI:
        return QStringLiteral("un prefijo de espacio de nombres está mal usado");
    case XML_ERROR_XML_DECL:
    case XML_ERROR_TEXT_DECL:
        return QStringLiteral("la declaración XML está mal formada");
    case XML_ERROR_PUBLICID:
        return QStringLiteral("el identificador público tiene caracteres no permitidos");
    case XML_ERROR_AMPLIFICATION_LIMIT_BREACH:
        return QStringLiteral("las entidades del documento crecen sin medida al expandirlas");
    default:
        // The rest are faults of the reader's own use, never of the document.
        return QStringLiteral("error interno del lector XML (código %1)").arg(int(error));
    }
}

// Where the root element's attributes go while the reader runs.
struct RootAttributes {
    std::vector<std::pair<QString, QString>>* attributes;
    bool rootSeen = false;
};

void onStartElement(void* data, const XML_Char*, const XML_Char** attributes)
{
    auto* root = static_cast<RootAttributes*>(data);
    if (root->rootSeen)
        return;
    root->rootSeen = true;
    // Any root name is accepted; its attributes are the settings.
    for (const XML_Char** a = attributes; *a; a += 2)
        root->attributes->emplace_back(QString::fromUtf8(a[0]), QString::fromUtf8(a[1]));
}

// The attributes of a document's root element; the reader's complaint, in
// Spanish and with where it found the fault, when it is no whole document.
std::optional<QString> parse(const QByteArray& bytes, std::vector<std::pair<QString, QString>>& attributes)
{
    attributes.clear();
    // Expat, not Qt's stream reader: that one compares every attribute of an
    // element with all those before it, so a file of 100,000 attributes took
    // tens of seconds; expat keeps the names it has seen in a table.
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> reader(XML_ParserCreate(nullptr), &XML_ParserFree);
    if (!reader)
        return readerReason(XML_ERROR_NO_MEMORY);
    RootAttributes root{&attributes};
    XML_SetUserData(reader.get(), &root);
    XML_SetStartElementHandler(reader.get(), &onStartElement);
    if (XML_Parse(reader.get(), bytes.constData(), int(bytes.size()), XML_TRUE) == XML_STATUS_OK && root.rootSeen)
        return std::nullopt;
    attributes.clear();
    const XML_Error error = XML_GetErrorCode(reader.get());
    return QStringLiteral("(línea %1, columna %2): %3")
        .arg(XML_GetCurrentLineNumber(reader.get()))
        .arg(XML_GetCurrentColumnNumber(reader.get()) + 1)
        .arg(readerReason(error == XML_ERROR_NONE ? XML_ERROR_NO_ELEMENTS : error));
}

// A file rewritten in place carries, while it is rewritten, a whole spare
// copy of the new document after the old one, in a comment:
//   <!--copia-entera SIZE SHA1 BASE64 -->
// Once the copy is whole, the copy is the settings, whatever state the
// document before it is in; until then, the document before it is. Once the
// new document stands whole before it, the copy is marked used, one word
// changed in place, and is never taken again: the document is the settings,
// edited by hand or not. Where the cut that follows fails, it stays so.
constexpr char kCopyMark[] = "<!--copia-entera ";
constexpr char kUsedMark[] = "<!--copia-pasada ";
static_assert(sizeof kCopyMark == sizeof kUsedMark, "the mark is changed in place");

QByteArray copyOf(const QByteArray& text)
{
    return QByteArray("\n") + kCopyMark + QByteArray::number(text.size()) + ' '
           + QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex() + ' ' + text.toBase64() + " -->\n";
}

// The copy that starts at the offset, when it is whole.
std::optional<QByteArray> wholeCopyAt(const QByteArray& bytes, qsizetype at)
{
    const qsizetype sizeAt = at + qsizetype(std::strlen(kCopyMark));
    const qsizetype hashAt = bytes.indexOf(' ', sizeAt) + 1;
    const qsizetype textAt = hashAt > 0 ? bytes.indexOf(' ', hashAt) + 1 : 0;
    const qsizetype end = textAt > 0 ? bytes.indexOf(" -->", textAt) : -1;
    if (end < 0)
        return std::nullopt;
    bool ok = false;
    const qsizetype size = bytes.mid(sizeAt, hashAt - 1 - sizeAt).toLongLong(&ok);
    auto text = QByteArray::fromBase64Encoding(bytes.mid(textAt, end - textAt), QByteArray::AbortOnBase64DecodingErrors);
    if (!ok || !text || text.decoded.size() != size
        || QCryptographicHash::hash(text.decoded, QCryptographicHash::Sha1).toHex() != bytes.mid(hashAt, textAt - 1 - hashAt))
        return std::nullopt;
    return std::move(text.decoded);
}

// The last whole spare copy in the file's bytes.
std::optional<QByteArray> lastWholeCopy(const QByteArray& bytes)
{
    for (qsizetype at = bytes.lastIndexOf(kCopyMark); at >= 0; at = at > 0 ? bytes.lastIndexOf(kCopyMark, at - 1) : -1)
        if (auto copy = wholeCopyAt(bytes, at))
            return copy;
    return std::nullopt;
}

// The largest settings file read: far above any with two pictures, far below
// what would exhaust the memory.
constexpr qint64 kLargestFile = qint64(256) << 20;

// Waits for a lock on the file for at most a while; false when it is still held.
bool lockWithin(int fd, int operation, int milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return true; // a file system without locks: nothing to wait for
        if (waited.elapsed() >= milliseconds)
            return false;
        QThread::msleep(10);
    }
}

// How long a reader waits for a rewrite in place to end, and a writer for
// another one; a rewrite of the largest file takes well under a second.
constexpr int kLockWaitMs = 10'000;

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("una carpeta");
    if (S_ISFIFO(mode))
        return QStringLiteral("una tubería (FIFO)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("un dispositivo");
    if (S_ISSOCK(mode))
        return QStringLiteral("un socket");
    return QStringLiteral("un archivo especial");
}

ConfigError notARegularFile(const QString& fileName, mode_t mode)
{
    return ConfigError(
        QStringLiteral("No se puede leer %1: no es un archivo común sino %2").arg(fileName, kindOf(mode)));
}

// Why the settings file can't be read, in Spanish.
QString readFailure(int error)
{
    return error == EACCES ? QStringLiteral("no hay permiso para leerlo") : wholefile::reasonOf(error);
}

// Opens the settings file, refusing whatever is not a regular file without
// blocking on it (a FIFO would wait for a writer forever); -1 when it does not exist.
int openSettings(const QString& fileName, int flags)
{
    const QByteArray name = QFile::encodeName(fileName);
    const int fd = ::open(name.constData(), flags | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            return -1;
        // A socket is never opened: it is named as what it is, as a FIFO is.
        if (error == ENXIO && ::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode))
            throw notARegularFile(fileName, info.st_mode);
        throw ConfigError(QStringLiteral("No se puede leer %1: %2").arg(fileName, readFailure(error)));
    }
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        throw ConfigError(QStringLiteral("No se puede leer %1: %2").arg(fileName, readFailure(error)));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        throw notARegularFile(fileName, info.st_mode);
    }
    if (info.st_size > kLargestFile) {
        ::close(fd);
        throw ConfigError(QStringLiteral("No se puede leer %1: el archivo es demasiado grande (%2 MB; el máximo es %3 MB)")
                              .arg(fileName)
                              .arg(info.st_size >> 20)
                              .arg(kLargestFile >> 20));
    }
    return fd;
}

// Reads the whole file from its start; the errno value of a failure, else 0.
int readAll(int fd, QByteArray& bytes)
{
    bytes.clear();
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size <= kLargestFile)
        bytes.reserve(qsizetype(info.st_size) + 1);
    char block[65536];
    for (;;) {
        const ssize_t got = ::pread(fd, block, sizeof block, off_t(bytes.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        if (bytes.size() + got > kLargestFile)
            return EFBIG;
        bytes.append(block, got);
    }
}

} // namespace

void XmlConfig::load()
{
    m_attributes.clear();
    m_modified = false;
    wholefile::Descriptor fd(openSettings(m_fileName, O_RDONLY));
    if (fd.get() < 0)
        return;
    // A rewrite in place holds the lock; when it outlasts the wait, the
    // file is read as it is: its spare copy keeps it whole.
    const bool locked = lockWithin(fd.get(), LOCK_SH, kLockWaitMs);
    QByteArray bytes;
    const int error = readAll(fd.get(), bytes);
    if (locked)
        ::flock(fd.get(), LOCK_UN);
    if (error == EFBIG)
        throw ConfigError(QStringLiteral("No se puede leer %1: el archivo es demasiado grande (el máximo es %2 MB)")
                              .arg(m_fileName)
                              .arg(kLargestFile >> 20));
    if (error)
        throw ConfigError(QStringLiteral("No se puede leer %1: %2").arg(m_fileName, wholefile::reasonOf(error)));

    if (const std::optional<QByteArray> copy = lastWholeCopy(bytes); copy && !parse(*copy, m_attributes))
        return;
    const std::optional<QString> complaint = parse(bytes, m_attributes);
    if (!complaint)
        return;
    // A rewrite in place that stopped while it wrote its copy: the document
    // before the copy is the whole old one.
    if (const qsizetype copyAt = bytes.indexOf(kCopyMark); copyAt >= 0 && !parse(bytes.left(copyAt), m_attributes))
        return;
    throw ConfigError(m_fileName + QLatin1Char(' ') + *complaint);
}

int XmlConfig::indexOf(const QString& key) const
{
    for (size_t i = 0; i < m_attributes.size(); ++i)
        if (m_attributes[i].first == key)
            return int(i);
    return -1;
}

bool XmlConfig::hasKey(const QString& key) const
{
    return indexOf(key) >= 0;
}

QString XmlConfig::getValue(const QString& key, const QString& defaultValue) const
{
    const int i = indexOf(key);
    return i < 0 ? defaultValue : m_attributes[size_t(i)].second;
}

int XmlConfig::getValue(const QString& key, int defaultValue) const
{
    bool ok = false;
    const int value = getValue(key, QString()).trimmed().toInt(&ok, 10);
    return ok ? value : defaultValue;
}

void XmlConfig::setValue(const QString& key, const QString& value)
{
    const int i = indexOf(key);
    if (i < 0) {
        m_attributes.emplace_back(key, value);
        m_modified = true;
    } else if (m_attributes[size_t(i)].second != value) {
        m_attributes[size_t(i)].second = value;
        m_modified = true;
    }
}

void XmlConfig::setValue(const QString& key, int value)
{
    setValue(key, QString::number(value));
}

QByteArray XmlConfig::document() const
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(m_rootName);
    for (const auto& [key, value] : m_attributes)
        xml.writeAttribute(key, value);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

namespace {

using wholefile::OldFile;
using wholefile::Step;

ConfigError writeFailure(const QString& fileName, int error, OldFile old)
{
    return ConfigError(wholefile::failureText(fileName, error, old));
}

// Rewrites an existing file where it is, for a folder that refuses new files,
// under an exclusive lock that readers and other writers wait for. A kill at
// any byte leaves a file that reads whole, old or new:
// 1. a whole copy of the new text goes after everything the file holds, past
//    the room that the new text needs (blanks up to there): until the copy is
//    whole the old document before it is the settings, then the copy is;
// 2. the new text goes over the old, padded with blanks up to the copy;
// 3. the copy is marked used: the text at the top is the settings from then
//    on, and a kill inside the mark leaves a copy no longer taken, equal to it;
// 4. the blanks and the copy are cut off.
void rewriteInPlace(const QString& fileName, const QByteArray& text)
{
    wholefile::Descriptor fd(openSettings(fileName, O_RDWR));
    if (fd.get() < 0)
        throw writeFailure(fileName, ENOENT, OldFile::None);
    if (!lockWithin(fd.get(), LOCK_EX, kLockWaitMs))
        throw ConfigError(QStringLiteral("No se puede escribir %1: otro programa lo está escribiendo. El archivo quedó"
                                         " como estaba.")
                              .arg(fileName));
    QByteArray old;
    if (const int error = readAll(fd.get(), old))
        throw writeFailure(fileName, error, OldFile::Kept);
    const qint64 oldSize = old.size();
    const qint64 newSize = text.size();
    const qint64 copyAt = std::max(oldSize, newSize);

    // 1. The copy, after blanks from the old end to where it starts. On a
    // full disk the file goes back to its old length.
    const QByteArray room = QByteArray(copyAt - oldSize, ' ') + copyOf(text);
    int error = wholefile::writeAt(fd.get(), room.constData(), room.size(), oldSize, Step::Copy);
    if (!error)
        error = wholefile::sync(fd.get());
    if (error) {
        // A part of a copy that cannot be cut off leaves the old document read.
        if (::ftruncate(fd.get(), off_t(oldSize)) == 0)
            wholefile::sync(fd.get());
        throw writeFailure(fileName, error, OldFile::Kept);
    }

    // 2. The new text over the old, up to the copy.
    QByteArray padded = text;
    padded.append(QByteArray(copyAt - newSize, ' '));
    error = wholefile::writeAt(fd.get(), padded.constData(), padded.size(), 0, Step::Overwrite);
    if (!error)
        error = wholefile::sync(fd.get());
    if (error) {
        // The old text goes back and the copy goes; if that fails too, the
        // copy still holds the new settings whole.
        old.append(QByteArray(copyAt - oldSize, ' '));
        const bool back = wholefile::writeAt(fd.get(), old.constData(), old.size(), 0, Step::Overwrite) == 0
                          && wholefile::sync(fd.get()) == 0 && ::ftruncate(fd.get(), off_t(oldSize)) == 0
                          && wholefile::sync(fd.get()) == 0;
        throw ConfigError(back ? wholefile::failureText(fileName, error, OldFile::Kept)
                               : QStringLiteral("No se puede escribir %1: %2. El archivo quedó con los valores nuevos.")
                                     .arg(fileName, wholefile::reasonOf(error)));
    }

    // 3. The copy, after the line break that opens it, is marked used; if it
    // cannot be, it is still equal to the new text, and the cut removes it.
    if (wholefile::writeAt(fd.get(), kUsedMark, qint64(std::strlen(kUsedMark)), copyAt + 1, Step::Mark) == 0)
        wholefile::sync(fd.get());

    // 4. What follows the new text goes; if it cannot, it stays, harmless.
    if (wholefile::injected(Step::Trim) == 0 && ::ftruncate(fd.get(), off_t(newSize)) == 0)
        wholefile::sync(fd.get());
    fd.close();
}

} // namespace

void XmlConfig::flush()
{
    if (!m_modified)
        return;
    const QByteArray bytes = document();
    try {
        if (const int refused = wholefile::writeUnlessFolderRefuses(m_fileName, bytes)) {
            // The folder refuses the new file, but the file itself may take the new text.
            const QString file = wholefile::target(m_fileName);
            if (!QFileInfo::exists(file))
                throw writeFailure(m_fileName, refused, OldFile::None);
            rewriteInPlace(file, bytes);
        }
    } catch (const WriteError& e) {
        throw ConfigError(e.message());
    }
    m_modified = false;
}
