#include "xmlconfig.h"

#include "errors.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <expat.h>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

XmlConfig::XmlConfig(QString fileName, QString rootName)
    : m_fileName(std::move(fileName)), m_rootName(std::move(rootName))
{
}

namespace {

// The reader's reason for refusing a document, in Spanish where it is one
// that a settings file edited by hand or cut short may give.
QString readerReason(XML_Error error)
{
    switch (error) {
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
    case XML_ERROR_UNDEFINED_ENTITY:
        return QStringLiteral("una entidad no está declarada");
    case XML_ERROR_BAD_CHAR_REF:
        return QStringLiteral("una referencia a un carácter no es válida");
    case XML_ERROR_UNKNOWN_ENCODING:
    case XML_ERROR_INCORRECT_ENCODING:
        return QStringLiteral("la codificación del texto es desconocida o no es la declarada");
    default:
        return QString::fromUtf8(XML_ErrorString(error));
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

} // namespace

void XmlConfig::load()
{
    m_attributes.clear();
    m_modified = false;
    QFile file(m_fileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw ConfigError(QStringLiteral("No se puede leer %1: %2").arg(m_fileName, file.errorString()));
    const QByteArray bytes = file.readAll();

    // Expat, not Qt's stream reader: that one compares every attribute of an
    // element with all those before it, so a file of 100,000 attributes took
    // tens of seconds; expat keeps the names it has seen in a table.
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> reader(XML_ParserCreate(nullptr), &XML_ParserFree);
    if (!reader || bytes.size() > std::numeric_limits<int>::max())
        throw ConfigError(QStringLiteral("No se puede leer %1: el archivo es demasiado grande").arg(m_fileName));
    RootAttributes root{&m_attributes};
    XML_SetUserData(reader.get(), &root);
    XML_SetStartElementHandler(reader.get(), &onStartElement);
    if (XML_Parse(reader.get(), bytes.constData(), int(bytes.size()), XML_TRUE) != XML_STATUS_OK || !root.rootSeen) {
        m_attributes.clear();
        const XML_Error error = XML_GetErrorCode(reader.get());
        throw ConfigError(QStringLiteral("%1 (línea %2, columna %3): %4")
                              .arg(m_fileName)
                              .arg(XML_GetCurrentLineNumber(reader.get()))
                              .arg(XML_GetCurrentColumnNumber(reader.get()) + 1)
                              .arg(readerReason(error == XML_ERROR_NONE ? XML_ERROR_NO_ELEMENTS : error)));
    }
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

using Step = XmlConfig::WriteStep;

// The errno value that the test door makes a system call fail with; 0 for none.
int injected(Step step)
{
    return XmlConfig::beforeWriteStep ? XmlConfig::beforeWriteStep(step) : 0;
}

QString reasonOf(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("no queda espacio en el disco");
    case EACCES:
    case EPERM:
        return QStringLiteral("no hay permiso para escribirlo");
    case EROFS:
        return QStringLiteral("el disco es de solo lectura");
    case EIO:
        return QStringLiteral("error de lectura o escritura en el disco");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// What became of the file that was there before a failed write.
enum class OldFile { None, Kept, MayBeDamaged };

ConfigError writeFailure(const QString& fileName, int error, OldFile old)
{
    QString text = QStringLiteral("No se puede escribir %1: %2.").arg(fileName, reasonOf(error));
    if (old == OldFile::Kept)
        text += QStringLiteral(" El archivo quedó como estaba.");
    else if (old == OldFile::MayBeDamaged)
        text += QStringLiteral(" El archivo puede haber quedado incompleto.");
    return ConfigError(text);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now; the errno value of a failure (a write that reached the disk late), else 0.
    int close()
    {
        const int fd = std::exchange(m_fd, -1);
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// Writes all the bytes at the offset, going on after a short write. Returns
// the errno value of a failure, else 0.
int writeAt(int fd, const char* data, qint64 size, qint64 offset, Step step)
{
    while (size > 0) {
        if (const int error = injected(step))
            return error;
        const ssize_t written = ::pwrite(fd, data, size_t(size), off_t(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return EIO;
        data += written;
        size -= written;
        offset += written;
    }
    return 0;
}

int syncData(int fd)
{
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

// Writes the text to a new file beside the target and renames it over the
// target, which stays as it was after any failure. Returns the errno value
// of the folder's refusal of the new file, having changed nothing, else 0.
int replaceThroughNewFile(const QString& fileName, const QByteArray& text)
{
    const QByteArray path = QFile::encodeName(fileName);
    QByteArray temporary = path + ".XXXXXX";
    const int refused = injected(Step::CreateTemporary);
    FileDescriptor fd(refused ? -1 : ::mkstemp(temporary.data()));
    if (fd.get() < 0)
        return refused ? refused : errno;

    struct stat old;
    OldFile kept = OldFile::None;
    mode_t mode;
    if (::stat(path.constData(), &old) == 0) {
        kept = OldFile::Kept;
        mode = old.st_mode & 07777; // the new file has the old one's permissions
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask; // as any new file
    }
    int error = ::fchmod(fd.get(), mode) == 0 ? 0 : errno;
    if (!error)
        error = writeAt(fd.get(), text.constData(), text.size(), 0, Step::WriteTemporary);
    if (!error)
        error = syncData(fd.get());
    if (const int closing = fd.close(); !error)
        error = closing;
    if (!error)
        error = injected(Step::Rename);
    if (!error && ::rename(temporary.constData(), path.constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(temporary.constData());
        throw writeFailure(fileName, error, kept);
    }
    return 0;
}

// Rewrites an existing file where it is, for a folder that refuses new files.
// After each step the file holds a whole document, so a failure or a kill
// between steps leaves a readable file: the old text, then the old text with
// blanks after it, then the new text with blanks after it, then the new text.
void rewriteInPlace(const QString& fileName, const QByteArray& text)
{
    const QByteArray path = QFile::encodeName(fileName);
    FileDescriptor fd(::open(path.constData(), O_RDWR | O_CLOEXEC));
    if (fd.get() < 0)
        throw writeFailure(fileName, errno, OldFile::Kept);
    QByteArray old;
    {
        QFile reader;
        if (!reader.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            throw writeFailure(fileName, EIO, OldFile::Kept);
        old = reader.readAll();
    }
    const qint64 oldSize = old.size();
    const qint64 newSize = text.size();

    // 1. Room for the new text, taken before the old text is touched: blanks
    // after the old root element, a page at a time. On a full disk the file
    // goes back to its old length.
    if (newSize > oldSize) {
        constexpr qint64 kPage = 4096;
        const QByteArray blanks(kPage, ' ');
        int error = 0;
        for (qint64 at = oldSize; at < newSize && !error; at += kPage)
            error = writeAt(fd.get(), blanks.constData(), std::min(kPage, newSize - at), at, Step::Reserve);
        if (!error)
            error = syncData(fd.get());
        if (error) {
            // Blanks that cannot be cut off leave the old document as it was.
            if (::ftruncate(fd.get(), off_t(oldSize)) == 0)
                syncData(fd.get());
            throw writeFailure(fileName, error, OldFile::Kept);
        }
    }

    // 2. The new text over the old in one write that needs no new room,
    // padded with blanks to the old length: no truncation comes first.
    QByteArray padded = text;
    if (oldSize > newSize)
        padded.append(QByteArray(oldSize - newSize, ' '));
    int error = writeAt(fd.get(), padded.constData(), padded.size(), 0, Step::Overwrite);
    if (!error)
        error = syncData(fd.get());
    if (error) {
        // The old text goes back over whatever part of the new one was written.
        old.append(QByteArray(std::max<qint64>(padded.size() - oldSize, 0), ' '));
        const bool back = writeAt(fd.get(), old.constData(), old.size(), 0, Step::Overwrite) == 0
                          && ::ftruncate(fd.get(), off_t(oldSize)) == 0 && syncData(fd.get()) == 0;
        throw writeFailure(fileName, error, back ? OldFile::Kept : OldFile::MayBeDamaged);
    }

    // 3. The blanks after the new text go; if they cannot, they stay, harmless.
    if (oldSize != newSize && injected(Step::Trim) == 0 && ::ftruncate(fd.get(), off_t(newSize)) == 0)
        syncData(fd.get());
    fd.close();
}

} // namespace

void XmlConfig::flush()
{
    if (!m_modified)
        return;
    // A read-only settings file is the user's choice: never replace it. The
    // mode is looked at too, since for root every file counts as writable.
    const QFileInfo existing(m_fileName);
    if (existing.exists() && (!existing.isWritable() || !(existing.permissions() & QFileDevice::WriteOwner)))
        throw ConfigError(QStringLiteral("No se puede escribir %1: el archivo es de solo lectura").arg(m_fileName));
    const QByteArray bytes = document();

    if (const int refused = replaceThroughNewFile(m_fileName, bytes)) {
        // The folder refuses the new file, but the file itself may take the new text.
        if (!existing.exists())
            throw writeFailure(m_fileName, refused, OldFile::None);
        rewriteInPlace(m_fileName, bytes);
    }
    m_modified = false;
}
