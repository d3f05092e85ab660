#include "wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace wholefile {

Descriptor::~Descriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int Descriptor::close()
{
    const int fd = std::exchange(m_fd, -1);
    return ::close(fd) == 0 ? 0 : errno;
}

int injected(Step step)
{
    return beforeStep ? beforeStep(step, 0, nullptr) : 0;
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
        return QStringLiteral("el disco está montado solo para lectura");
    case EIO:
        return QStringLiteral("error de lectura o escritura en el disco");
    case ENOENT:
        return QStringLiteral("la carpeta no existe");
    case EISDIR:
        return QStringLiteral("es una carpeta");
    case ENOTDIR:
        return QStringLiteral("una parte de la ruta no es una carpeta");
    case ENXIO: // a socket, a FIFO without a reader, a device node whose device is gone
        return QStringLiteral("no es un archivo común (un socket, o un dispositivo que no está conectado)");
    case ENODEV:
        return QStringLiteral("el dispositivo no existe");
    case ENAMETOOLONG:
        return QStringLiteral("el nombre es demasiado largo");
    case ELOOP:
        return QStringLiteral("la ruta tiene demasiados enlaces simbólicos");
    case EFBIG:
    case EOVERFLOW:
        return QStringLiteral("el archivo es demasiado grande");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("el archivo está en uso");
    case ENOMEM:
        return QStringLiteral("no hay memoria suficiente");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("hay demasiados archivos abiertos");
    case EEXIST:
        return QStringLiteral("ya existe un archivo con ese nombre");
    case EINVAL:
    case EOPNOTSUPP:
        return QStringLiteral("el disco no admite la operación");
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENOTCONN:
    case ECONNRESET:
        return QStringLiteral("el disco de red no responde");
    case ESTALE:
        return QStringLiteral("el archivo ya no está en el disco de red");
    default:
        // The system's own words are English: the number says enough to look it up.
        return QStringLiteral("error %1 del sistema").arg(error);
    }
}

QString failureText(const QString& fileName, int error, OldFile old)
{
    QString text = QStringLiteral("No se puede escribir %1: %2.").arg(fileName, reasonOf(error));
    if (old == OldFile::Kept)
        text += QStringLiteral(" El archivo quedó como estaba.");
    return text;
}

int writeAt(int fd, const char* data, qint64 size, qint64 offset, Step step)
{
    while (size > 0) {
        qint64 length = size;
        if (beforeStep) {
            if (const int error = beforeStep(step, offset, &length))
                return error;
            length = std::clamp<qint64>(length, 0, size);
        }
        const ssize_t written = ::pwrite(fd, data, size_t(length), off_t(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0 && length > 0)
            return EIO;
        data += written;
        size -= written;
        offset += written;
    }
    return 0;
}

int sync(int fd)
{
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

QString target(const QString& fileName)
{
    QString name = fileName;
    // A chain of links ends at a file, existing or not; a loop ends the walk.
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(name);
        if (!info.isSymLink())
            return name;
        const QString next = info.symLinkTarget();
        if (next.isEmpty())
            return name;
        name = next;
    }
    return name;
}

namespace {

// What the name of a file being written ends with, before its random part.
constexpr char kPartial[] = ".parcial-";

// A new file's name: the target's name, kPartial and one to six letters or
// digits (mkstemp's six, or the few of a named unnamed file).
bool isLeftoverName(std::string_view name)
{
    const size_t mark = name.rfind(kPartial);
    if (mark == std::string_view::npos || mark == 0)
        return false;
    const std::string_view random = name.substr(mark + std::strlen(kPartial));
    return !random.empty() && random.size() <= 6 && std::all_of(random.begin(), random.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

// Removes the new files that writers killed before their rename left in the
// folder: named ones, from file systems without unnamed files. Those of any
// name, since PDF exports and logs carry a time stamp in theirs and are never
// written again under it. One not written for ten minutes belongs to no live
// writer, which writes it whole, syncs it and renames it at once. One read of
// the folder, a look only at the names that fit; links are never followed
// and what cannot be removed stays.
void removeStaleIn(const QByteArray& folder)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const time_t limit = ::time(nullptr) - 600;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat info;
        if (isLeftoverName(entry->d_name) && ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(info.st_mode) && info.st_mtime < limit)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// Gives the unnamed file a name beside the target; the errno value of a failure, else 0.
int nameUnnamed(int fd, const QByteArray& path, QByteArray& named)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int tries = 0; tries < 100; ++tries) {
        named = path + kPartial + QByteArray::number(QRandomGenerator::global()->generate() % 0x1000000, 36);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, named.constData(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

// The new file as a device for a writer that streams into it. What it is
// given is held up to a chunk and then written, each write counted as the
// door's own. After the first failure it drops the rest without a word: the
// door reports the failure once the writer is done, as for any other write.
class Filling : public QIODevice {
public:
    explicit Filling(int fd) : m_fd(fd)
    {
        m_held.reserve(kChunk);
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    // Writes what is still held; the errno value of the first failure, else 0.
    int finish()
    {
        writeHeld();
        return m_error;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (!m_error) {
            m_held.append(data, size);
            if (m_held.size() >= kChunk)
                writeHeld();
        }
        return size;
    }

private:
    static constexpr qint64 kChunk = 256 * 1024;

    void writeHeld()
    {
        if (m_error || m_held.isEmpty())
            return;
        m_error = writeAt(m_fd, m_held.constData(), m_held.size(), m_offset, Step::WriteTemporary);
        m_offset += m_held.size();
        m_held.truncate(0);
    }

    int m_fd;
    qint64 m_offset = 0;
    QByteArray m_held;
    int m_error = 0;
};

void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes the new content into the new file's descriptor; the errno value of a failure, else 0.
using Content = std::function<int(int fd)>;

int writeFile(const QString& fileName, const Content& content, bool refusalReturned)
{
    const QByteArray path = QFile::encodeName(target(fileName));
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
    struct stat old;
    const bool exists = ::stat(path.constData(), &old) == 0;
    removeStaleIn(folder); // first: the room they take may be what this write needs
    const OldFile kept = exists ? OldFile::Kept : OldFile::None;
    if (exists) {
        // A read-only file is the user's choice: never replaced. The mode is
        // looked at too, since for root every file counts as writable.
        const int denied = ::access(path.constData(), W_OK) == 0 ? 0 : errno;
        if (denied == EROFS) // the disk's doing, not the file's
            throw WriteError(failureText(fileName, denied, kept));
        if (denied || !(old.st_mode & S_IWUSR))
            throw WriteError(QStringLiteral("No se puede escribir %1: el archivo es de solo lectura. El archivo quedó"
                                            " como estaba.")
                                 .arg(fileName));
    }
    mode_t mode;
    if (exists) {
        mode = old.st_mode & 07777; // the new file has the old one's permissions
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask; // as any new file
    }

    // First an unnamed file, which a kill leaves nowhere: a file system without
    // them gets a named one, which a kill before the rename would leave behind.
    for (const bool unnamed : {true, false}) {
        QByteArray temporary = unnamed ? QByteArray() : path + kPartial + "XXXXXX";
        const int refused = injected(Step::CreateTemporary);
        Descriptor fd(refused   ? -1
                      : unnamed ? ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)
                                : ::mkstemp(temporary.data()));
        if (fd.get() < 0) {
            const int error = refused ? refused : errno;
            if (unnamed && !refused && (error == EOPNOTSUPP || error == EISDIR || error == EINVAL))
                continue;
            if (refusalReturned)
                return error;
            throw WriteError(failureText(fileName, error, kept));
        }
        if (exists && ::geteuid() == 0)
            (void)::fchown(fd.get(), old.st_uid, old.st_gid);
        int error = ::fchmod(fd.get(), mode) == 0 ? 0 : errno;
        if (!error) {
            try {
                error = content(fd.get());
            } catch (...) {
                if (!unnamed)
                    ::unlink(temporary.constData());
                throw;
            }
        }
        if (!error)
            error = sync(fd.get());
        if (!error)
            error = injected(Step::Rename);
        if (!error && unnamed) {
            error = nameUnnamed(fd.get(), path, temporary);
            if (error) {
                temporary.clear();
                if (error == ENOENT || error == EPERM || error == EXDEV)
                    continue; // no /proc to name it through: a named file after all
            }
        }
        if (const int closing = fd.close(); !error)
            error = closing;
        if (!error && ::rename(temporary.constData(), path.constData()) != 0)
            error = errno;
        if (error) {
            if (!temporary.isEmpty())
                ::unlink(temporary.constData());
            throw WriteError(failureText(fileName, error, kept));
        }
        syncFolder(folder);
        return 0;
    }
    return 0; // not reached: the named file either works or raises
}

Content bytesOf(const QByteArray& bytes)
{
    return [&bytes](int fd) { return writeAt(fd, bytes.constData(), bytes.size(), 0, Step::WriteTemporary); };
}

} // namespace

void write(const QString& fileName, const QByteArray& bytes)
{
    writeFile(fileName, bytesOf(bytes), false);
}

void write(const QString& fileName, const std::function<void(QIODevice& device)>& fill)
{
    writeFile(
        fileName,
        [&fill](int fd) {
            Filling device(fd);
            fill(device);
            return device.finish();
        },
        false);
}

int writeUnlessFolderRefuses(const QString& fileName, const QByteArray& bytes)
{
    return writeFile(fileName, bytesOf(bytes), true);
}

} // namespace wholefile
