#pragma once

#include <QString>
#include <utility>
#include <vector>

// A settings document whose every key is an attribute of its root element.
// Values change in memory only; flush() writes the file when anything changed,
// whole or not at all (wholefile.h). Where the folder refuses the new file but
// the file itself is writable, the file is rewritten in place under a lock,
// keeping a whole spare copy of the new text after the old one until the new
// text stands whole at the start, so that a kill at any byte leaves a file
// that reads as the old settings or as the new ones. The copy is then marked
// used before it is cut off, so that one left behind never overrules the
// document, edited by hand or not.
class XmlConfig {
public:
    XmlConfig(QString fileName, QString rootName);

    // Reads the file when it exists; a missing file leaves an empty document.
    // Raises ConfigError with the XML reader's message in Spanish when the file
    // is not well-formed, and refuses what is no regular file or is too large
    // before reading it.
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

    // Writes the file if modified; a read-only file is never replaced, a
    // symbolic link is written through. Raises ConfigError naming the file
    // when it cannot be written, in Spanish and saying whether the old file
    // stayed as it was (as it does on a full disk).
    void flush();

private:
    int indexOf(const QString& key) const;
    QByteArray document() const; // the whole file's text

    QString m_fileName;
    QString m_rootName;
    std::vector<std::pair<QString, QString>> m_attributes; // kept in file order
    bool m_modified = false;
};
