#pragma once

#include "errors.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <utility>

class QIODevice;

// A file could not be written; the message names it and says why, in Spanish.
class WriteError : public Error {
public:
    using Error::Error;
};

// The one way the programs write a file: whole or not at all. The new text
// goes into an unnamed file beside the old one (a named one where the file
// system has no unnamed files), every byte counted, then synced and renamed
// over the old file. On any failure the new file goes and the old one stays.
// A symbolic link is written through: its target gets the new text.
namespace wholefile {

// Writes bytes as the whole new content of the file. Raises WriteError.
void write(const QString& fileName, const QByteArray& bytes);

// As write(), with the new content written by `fill` into the device it is
// given, front to back (the device cannot seek), so that a large file need not
// be held in memory. An exception from `fill` ends the write with nothing
// changed and goes on to the caller. Where the first new file cannot be
// named, `fill` runs once more for a second one: it must write the same.
void write(const QString& fileName, const std::function<void(QIODevice& device)>& fill);

// As write(), but when the folder refuses the new file, returns that errno
// value having changed nothing, so that the caller may write in place.
int writeUnlessFolderRefuses(const QString& fileName, const QByteArray& bytes);

// The file that a write of fileName changes: the target of a symbolic link
// (followed to the end), else the name itself.
QString target(const QString& fileName);

// The system calls of a write, for the test door below.
enum class Step {
    CreateTemporary, // the new file beside the target
    WriteTemporary,  // each write into it
    Rename,          // the new file over the target
    Copy,            // in place: each write of the spare copy after the old text
    Overwrite,       // in place: each write of the new text over the old
    Mark,            // in place: marking the spare copy used
    Trim,            // in place: cutting what follows the new text
};

// Test door: runs before each of those system calls with the offset where a
// write starts and its length (null for other calls). A non-zero result makes
// the call fail with that errno value, as the system would (ENOSPC: the disk
// is full); lowering *length makes the write a short one; the door may also
// end the process, as a kill would.
inline std::function<int(Step step, qint64 offset, qint64* length)> beforeStep;

// What became of the file that was there before a failed write.
enum class OldFile { None, Kept };

// "No se puede escribir <file>: <why>." and what became of the old file.
QString failureText(const QString& fileName, int error, OldFile old);
// The reason for an errno value in Spanish; a full disk says so.
QString reasonOf(int error);

// Helpers for the writers that work on a descriptor of their own (a file
// rewritten in place). Each returns the errno value of a failure, else 0.
int writeAt(int fd, const char* data, qint64 size, qint64 offset, Step step);
int sync(int fd);
// The errno value that the test door makes a call fail with; 0 for none.
int injected(Step step);

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now; the errno value of a failure (a write that reached the disk late), else 0.
    int close();

private:
    int m_fd;
};

} // namespace wholefile
