#pragma once

#include <QString>
#include <functional>
#include <utility>
#include <vector>

// A settings document whose every key is an attribute of its root element.
// Values change in memory only; flush() writes the file when anything changed,
// through a temporary file renamed over the old one, so the old file survives
// a failed write. Where the folder refuses the temporary file but the file
// itself is writable, the file is written in place, in steps that each leave a
// whole document in it: first the room for the new text is taken with blanks
// after the old root element, then the new text is written over the old in one
// write, padded with blanks to the old length, and only then are the blanks
// cut off.
class XmlConfig {
public:
    XmlConfig(QString fileName, QString rootName);

    // Reads the file when it exists; a missing file leaves an empty document.
    // Raises ConfigError with the XML reader's message when the file is not well-formed.
    void load();

    QString getValue(const QString& key, const QString& defaultValue) const;
    QString getValue(const QString& key, const char* defaultValue) const { return getValue(key, QString::fromUtf8(defaultValue)); }
    // The default when the key is absent, empty or not a decimal whole number.
    int getValue(const QString& key, int defaultValue) const;
    bool hasKey(const QString& key) const;

    // Writing a value equal to the stored one changes nothing.
    void setValue(const QString& key, const QString& value);
    void setValue(const QString& key, const char* value) { setValue(key, QString::fromUtf8(value)); }
    void setValue(const QString& key, int value);

    bool isModified() const { return m_modified; }
    const QString& fileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }

    // Writes the file if modified; a read-only file is never replaced. Raises
    // ConfigError naming the file when it cannot be written, in Spanish and
    // saying whether the old file stayed as it was (as it does on a full disk).
    void flush();

    // The system calls of a write, for the test door below.
    enum class WriteStep {
        CreateTemporary, // the new file beside the target
        WriteTemporary,  // each write into it
        Rename,          // the new file over the target
        Reserve,         // in place: each write of blanks after the old text
        Overwrite,       // in place: each write of the new text over the old
        Trim,            // in place: cutting the blanks after the new text
    };
    // Test door: run before each of those system calls. A non-zero result
    // makes the call fail with that errno value, as the system would (ENOSPC:
    // the disk is full); it may also end the process, as a kill would.
    static inline std::function<int(WriteStep)> beforeWriteStep;

private:
    int indexOf(const QString& key) const;
    QByteArray document() const; // the whole file's text

    QString m_fileName;
    QString m_rootName;
    std::vector<std::pair<QString, QString>> m_attributes; // kept in file order
    bool m_modified = false;
};
