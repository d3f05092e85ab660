#pragma once

#include "versionresource.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// Small hand-made ELF files: a header, the given sections, their name table and
// the section header table. Enough for a reader that walks section headers.
namespace elfimage {

struct Section {
    QByteArray name;
    QByteArray data;
    quint32 type = 1; // PROGBITS; 8 is NOBITS
};

class Writer {
public:
    Writer(bool is64, bool bigEndian)
        : m_is64(is64)
        , m_big(bigEndian)
    { }

    void put(quint64 v, int width)
    {
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (m_big ? width - 1 - i : i);
            m_out.append(char((v >> shift) & 0xFF));
        }
    }
    void word(quint64 v) { put(v, m_is64 ? 8 : 4); } // address-sized
    void align(int n)
    {
        while (m_out.size() % n != 0)
            m_out.append('\0');
    }
    QByteArray& bytes() { return m_out; }

private:
    bool m_is64;
    bool m_big;
    QByteArray m_out;
};

inline QByteArray make(const QList<Section>& sections, bool is64 = true, bool bigEndian = false)
{
    Writer w(is64, bigEndian);
    const int headerSize = is64 ? 64 : 52;
    const int entrySize = is64 ? 64 : 40;
    w.bytes().fill('\0', headerSize); // written at the end

    QList<quint64> offsets;
    QByteArray names("\0", 1);
    QList<quint64> nameOffsets;
    for (const Section& s : sections) {
        w.align(8);
        offsets.append(quint64(w.bytes().size()));
        if (s.type != 8)
            w.bytes().append(s.data);
        nameOffsets.append(quint64(names.size()));
        names.append(s.name).append('\0');
    }
    const quint64 shstrtabName = quint64(names.size());
    names.append(".shstrtab").append('\0');
    const quint64 namesOffset = quint64(w.bytes().size());
    w.bytes().append(names);
    w.align(8);
    const quint64 shoff = quint64(w.bytes().size());

    auto entry = [&](quint64 name, quint32 type, quint64 offset, quint64 size) {
        w.put(name, 4);
        w.put(type, 4);
        w.word(0); // flags
        w.word(0); // address
        w.word(offset);
        w.word(size);
        w.put(0, 4); // link
        w.put(0, 4); // info
        w.word(1); // alignment
        w.word(0); // entry size
    };
    entry(0, 0, 0, 0);
    for (qsizetype i = 0; i < sections.size(); ++i)
        entry(nameOffsets[i], sections[i].type, offsets[i], quint64(sections[i].data.size()));
    entry(shstrtabName, 3, namesOffset, quint64(names.size()));
    const quint64 count = quint64(sections.size() + 2);

    Writer h(is64, bigEndian);
    h.bytes().append("\x7F"
                     "ELF",
        4);
    h.bytes().append(char(is64 ? 2 : 1));
    h.bytes().append(char(bigEndian ? 2 : 1));
    h.bytes().append(char(1));
    h.bytes().append(QByteArray(9, '\0'));
    h.put(2, 2); // executable
    h.put(is64 ? 62 : 3, 2); // x86-64 / i386
    h.put(1, 4);
    h.word(0); // entry
    h.word(0); // program headers
    h.word(shoff);
    h.put(0, 4); // flags
    h.put(quint64(headerSize), 2);
    h.put(0, 2);
    h.put(0, 2);
    h.put(quint64(entrySize), 2);
    h.put(count, 2);
    h.put(count - 1, 2); // the name table is last
    QByteArray out = w.bytes();
    out.replace(0, headerSize, h.bytes());
    return out;
}

// A program-like file: some code, and the version block in its section.
inline QByteArray withBlock(const QByteArray& block)
{
    return make({ { ".text", QByteArray(64, '\x90') }, { VersionResource::sectionName, block },
        { ".data", QByteArray("datos") } });
}

// Contents like the build's, with these numbers in the fixed part and, when
// fileVersion is not null, that "FileVersion" text.
inline VersionResource::Contents contents(std::array<quint16, 4> numbers, const QString& fileVersion,
    QList<VersionResource::Translation> translations = { { 0x2C0A, 0x04B0 } },
    const QString& tableKey = QStringLiteral("2C0A04B0"))
{
    VersionResource::Contents c;
    VersionResource::FixedInfo fixed;
    fixed.fileVersion = numbers;
    fixed.productVersion = numbers;
    c.fixed = fixed;
    c.translations = translations;
    VersionResource::StringTable table;
    table.key = tableKey;
    table.strings.append({ QStringLiteral("ProductName"), QStringLiteral("Quimbral") });
    if (!fileVersion.isNull())
        table.strings.append({ QStringLiteral("FileVersion"), fileVersion });
    c.stringTables.append(table);
    return c;
}

} // namespace elfimage
