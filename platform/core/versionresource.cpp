/*
 * Reads and writes the version-information block of the Windows version-resource format. The block
 * is a tree of nodes, each made of a little-endian header (total length, value length, type), a
 * zero-terminated UTF-16 key, a value and child nodes, with each part starting on a four-byte
 * boundary. parse turns the bytes into Node values and checks bounds at every step; find,
 * queryValue, queryString, fixedInfo, translations and stringTables read that tree, and build
 * writes a block back from Contents. A second part finds a named section in an ELF executable, in
 * memory or in a file, through one shared reader function. A block can therefore be loaded from a
 * program's section or from the copy linked into the running program.
 */
#include "versionresource.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstddef>
#include <functional>

// Defined by the source that taller_version_block() generates for a program;
// weak, so programs without a block still link and read nothing.
extern "C" {
// Declared weak: when no definition is linked, these symbols have null addresses, and
// ofRunningProgram checks for that before reading.
extern const unsigned char taller_version_block[] __attribute__((weak));
extern const std::size_t taller_version_block_size __attribute__((weak));
}

namespace {

// The format nests four levels deep; anything deeper is not a version block.
constexpr int maxDepth = 6;
// A node of type 1 holds text whose length counts 16-bit characters; for other types the length
// counts bytes.
constexpr quint16 textType = 1;

// Built byte by byte, so the value reads as little-endian whatever the host's byte order, and from
// any alignment.
quint16 le16(const uchar* p)
{
    return quint16(p[0] | (p[1] << 8));
}

quint32 le32(const uchar* p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

qsizetype align4(qsizetype offset)
{
    // Rounds up to a multiple of four counted from the start of the block: 13 becomes 16, and 16
    // stays 16.
    return (offset + 3) & ~qsizetype(3);
}

} // namespace

// ---------------------------------------------------------------------------
// Reading

bool VersionResource::readNode(QByteArrayView bytes, qsizetype start, qsizetype limit, int depth, Node& node)
{
    // Rejects a node that cannot fit its six-byte header inside the limit its parent allows; the
    // depth bound stops a crafted tree from recursing without end.
    if (depth > maxDepth || start < 0 || limit > bytes.size() || limit - start < 6)
        return false;
    const auto* d = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype length = le16(d + start);
    // The length covers header, key, padding, value and children; a node that claims more than the
    // space left, or less than its header, fails the whole parse.
    if (length < 6 || length > limit - start)
        return false;
    const qsizetype end = start + length;
    node.valueLength = le16(d + start + 2);
    node.type = le16(d + start + 4);

    qsizetype p = start + 6;
    // Reads the key one character at a time up to a zero, which must lie inside the node.
    for (;;) {
        if (end - p < 2)
            return false; // the key runs past the node
        const char16_t c = le16(d + p);
        p += 2;
        if (c == 0)
            break;
        node.key.append(QChar(c));
    }
    // For the key "A" at start 0: 6 header bytes, 2 for 'A' and 2 for the terminator give p = 10,
    // and alignment moves it to 12.
    p = align4(p);

    qsizetype valueBytes = 0;
    if (node.valueLength > 0) {
        // Alignment can move p past the node's end; when a value is expected, that makes the node
        // malformed.
        if (p > end)
            return false;
        if (node.type == textType) {
            // Text lengths count 16-bit characters, but some writers count bytes:
            // the node's own end is the real limit.
            valueBytes = std::min<qsizetype>(qsizetype(node.valueLength) * 2, end - p);
        } else {
            // Binary values, such as the fixed information or the translation list, count bytes
            // and must fit whole.
            valueBytes = node.valueLength;
            if (valueBytes > end - p)
                return false;
        }
        node.value = QByteArray(bytes.data() + p, valueBytes);
    }

    // The first child starts at the boundary after the value; each later child starts at the
    // boundary after the previous child's declared length.
    qsizetype c = align4(p + valueBytes);
    while (end - c >= 6) {
        // A zero length where a child would start is taken as trailing padding, which ends the
        // list of children.
        if (le16(d + c) == 0)
            break; // zero padding closes the list
        Node child;
        // One malformed child fails the whole parse, not just its own branch.
        if (!readNode(bytes, c, end, depth + 1, child))
            return false;
        // The child's length was already checked to stay within end, so c cannot jump past the
        // parent.
        c = align4(c + le16(d + c));
        node.children.append(std::move(child));
    }
    return true;
}

std::optional<VersionResource> VersionResource::parse(QByteArrayView block)
{
    if (block.size() < 6)
        return std::nullopt;
    Node root;
    // The root must have the key VS_VERSION_INFO. Bytes after the root's declared length are
    // ignored.
    if (!readNode(block, 0, block.size(), 0, root) || root.key != QLatin1String("VS_VERSION_INFO"))
        return std::nullopt;
    return VersionResource(std::move(root));
}

const VersionResource::Node* VersionResource::find(QStringView path) const
{
    const Node* node = &m_root;
    // Parts are separated by backslashes and compared ignoring case. Empty parts are skipped, so
    // "\\StringFileInfo" and "StringFileInfo" name the same node, and an empty path gives the
    // root. Among children with the same key, the first wins.
    for (QStringView part : path.split(u'\\', Qt::SkipEmptyParts)) {
        const auto it = std::find_if(node->children.cbegin(), node->children.cend(),
            [&](const Node& child) { return QStringView(child.key).compare(part, Qt::CaseInsensitive) == 0; });
        if (it == node->children.cend())
            return nullptr;
        node = &*it;
    }
    return node;
}

std::optional<QByteArray> VersionResource::queryValue(QStringView path) const
{
    const Node* node = find(path);
    if (!node)
        return std::nullopt;
    // The raw value bytes; a node that exists but has no value gives an empty array, not nullopt.
    return node->value;
}

std::optional<QString> VersionResource::textOf(const Node& node)
{
    // A value length of 0 means there is no text at all. An empty text written with its terminator
    // has length 1 and gives an empty string.
    if (node.valueLength == 0)
        return std::nullopt;
    const auto* d = reinterpret_cast<const uchar*>(node.value.constData());
    QString text;
    // Reads whole 16-bit units up to the first zero or the end of the stored bytes; an odd
    // trailing byte is dropped.
    for (qsizetype i = 0; i + 1 < node.value.size(); i += 2) {
        const char16_t c = le16(d + i);
        if (c == 0)
            break;
        text.append(QChar(c));
    }
    return text;
}

std::optional<QString> VersionResource::queryString(QStringView path) const
{
    const Node* node = find(path);
    // A node that has no value gives nullopt, the same as a missing node.
    return node ? textOf(*node) : std::nullopt;
}

std::optional<VersionResource::FixedInfo> VersionResource::fixedInfo() const
{
    // The fixed information is the root's own value; a shorter value means none was written.
    if (m_root.value.size() < fixedInfoSize)
        return std::nullopt;
    const auto* d = reinterpret_cast<const uchar*>(m_root.value.constData());
    auto word = [d](int index) { return le32(d + 4 * index); };
    FixedInfo f;
    f.signature = word(0);
    f.structVersion = word(1);
    // Each version spans two words, the high half first: the words 0x00010002 and 0x00030004 give
    // 1.2.3.4.
    f.fileVersion = { quint16(word(2) >> 16), quint16(word(2)), quint16(word(3) >> 16), quint16(word(3)) };
    f.productVersion = { quint16(word(4) >> 16), quint16(word(4)), quint16(word(5) >> 16), quint16(word(5)) };
    f.fileFlagsMask = word(6);
    f.fileFlags = word(7);
    f.fileOS = word(8);
    f.fileType = word(9);
    f.fileSubtype = word(10);
    f.fileDateMS = word(11);
    f.fileDateLS = word(12);
    return f;
}

QList<VersionResource::Translation> VersionResource::translations() const
{
    QList<Translation> result;
    // The value is a list of four-byte pairs, language first, then code page.
    const std::optional<QByteArray> value = queryValue(u"\\VarFileInfo\\Translation");
    if (!value)
        return result;
    const auto* d = reinterpret_cast<const uchar*>(value->constData());
    // A trailing part shorter than four bytes is ignored.
    for (qsizetype i = 0; i + 4 <= value->size(); i += 4)
        result.append(Translation { le16(d + i), le16(d + i + 2) });
    return result;
}

QList<VersionResource::StringTable> VersionResource::stringTables() const
{
    QList<StringTable> result;
    // Each child of StringFileInfo is one table keyed by its text, and each child of a table is
    // one name/value pair.
    const Node* info = find(u"\\StringFileInfo");
    if (!info)
        return result;
    for (const Node& table : info->children) {
        StringTable t;
        t.key = table.key;
        // Each entry's own value: a name may be empty or hold a backslash.
        for (const Node& entry : table.children)
            t.strings.append(StringEntry { entry.key, textOf(entry).value_or(QString()) });
        result.append(std::move(t));
    }
    return result;
}

QString VersionResource::joinVersion(const std::array<quint16, 4>& n)
{
    return QStringLiteral("%1.%2.%3.%4").arg(n[0]).arg(n[1]).arg(n[2]).arg(n[3]);
}

QString VersionResource::tableKey(Translation t)
{
    // Each field becomes four hexadecimal digits, zero-padded and in upper case, language first:
    // language 0x1 with code page 0x2A gives "0001002A".
    return QStringLiteral("%1%2")
        .arg(t.language, 4, 16, QLatin1Char('0'))
        .arg(t.codePage, 4, 16, QLatin1Char('0'))
        .toUpper();
}

// ---------------------------------------------------------------------------
// Writing

namespace {

class BlockWriter {
public:
    // Pads first, so every node starts on the four-byte boundary that readNode expects. The length
    // word stays 0 until end(), and the final pad puts the value on a boundary. Returns the node's
    // offset for end().
    qsizetype begin(QStringView key, quint16 type, quint16 valueLength)
    {
        pad();
        const qsizetype start = m_out.size();
        u16(0); // patched by end()
        u16(valueLength);
        u16(type);
        for (QChar c : key)
            u16(c.unicode());
        u16(0);
        pad();
        return start;
    }

    void end(qsizetype start)
    {
        // Everything written since start counts, children included, so end() must be called after
        // a node's children, innermost node first.
        const qsizetype length = m_out.size() - start;
        // A length that does not fit in 16 bits empties the whole result, instead of writing a
        // wrapped number.
        if (length > 0xFFFF) {
            m_tooLong = true;
            return;
        }
        m_out[start] = char(length & 0xFF);
        m_out[start + 1] = char(length >> 8);
    }

    void u16(quint16 v)
    {
        m_out.append(char(v & 0xFF));
        m_out.append(char(v >> 8));
    }

    void u32(quint32 v)
    {
        u16(quint16(v & 0xFFFF));
        u16(quint16(v >> 16));
    }

    void pad()
    {
        while (m_out.size() % 4 != 0)
            m_out.append('\0');
    }

    // An empty array tells the caller the block could not be written.
    QByteArray result() const { return m_tooLong ? QByteArray() : m_out; }

private:
    QByteArray m_out;
    bool m_tooLong = false;
};

} // namespace

QByteArray VersionResource::build(const Contents& contents)
{
    BlockWriter w;
    // The root is binary, type 0; its value length is the fixed-information size when that part is
    // present, otherwise 0.
    const qsizetype root = w.begin(u"VS_VERSION_INFO", 0, contents.fixed ? quint16(fixedInfoSize) : quint16(0));
    if (const auto& f = contents.fixed) {
        w.u32(f->signature);
        w.u32(f->structVersion);
        // Two numbers go into each word, the first in the high half, the inverse of the reading in
        // fixedInfo.
        w.u32((quint32(f->fileVersion[0]) << 16) | f->fileVersion[1]);
        w.u32((quint32(f->fileVersion[2]) << 16) | f->fileVersion[3]);
        w.u32((quint32(f->productVersion[0]) << 16) | f->productVersion[1]);
        w.u32((quint32(f->productVersion[2]) << 16) | f->productVersion[3]);
        w.u32(f->fileFlagsMask);
        w.u32(f->fileFlags);
        w.u32(f->fileOS);
        w.u32(f->fileType);
        w.u32(f->fileSubtype);
        w.u32(f->fileDateMS);
        w.u32(f->fileDateLS);
    }

    if (!contents.stringTables.isEmpty()) {
        // Container nodes carry no value of their own, hence value length 0.
        const qsizetype info = w.begin(u"StringFileInfo", textType, 0);
        for (const StringTable& table : contents.stringTables) {
            const qsizetype t = w.begin(table.key, textType, 0);
            for (const StringEntry& entry : table.strings) {
                // A value whose length plus terminator would not fit in the 16-bit field makes
                // build return an empty array.
                if (entry.value.size() >= 0xFFFF)
                    return QByteArray();
                // The value length counts characters with the terminating zero.
                const qsizetype s = w.begin(entry.name, textType, quint16(entry.value.size() + 1));
                for (QChar c : entry.value)
                    w.u16(c.unicode());
                w.u16(0);
                // Closed right after the terminator; the next begin() adds the padding, which
                // readNode skips by aligning.
                w.end(s);
            }
            w.end(t);
        }
        w.end(info);
    }

    if (!contents.translations.isEmpty()) {
        // The list counts bytes, four per entry: 16384 entries would need 65536 bytes, one more
        // than fits.
        if (contents.translations.size() * 4 > 0xFFFF)
            return QByteArray();
        const qsizetype info = w.begin(u"VarFileInfo", textType, 0);
        // Type 0: a binary value counted in bytes.
        const qsizetype var = w.begin(u"Translation", 0, quint16(contents.translations.size() * 4));
        for (const Translation& t : contents.translations) {
            w.u16(t.language);
            w.u16(t.codePage);
        }
        w.end(var);
        w.end(info);
    }
    // The root is closed last, after all its children; if its length overflows, result() is empty.
    w.end(root);
    return w.result();
}

// ---------------------------------------------------------------------------
// ELF

namespace {

// Exactly `size` bytes at `offset`, or nothing.
using ReadFn = std::function<std::optional<QByteArray>(quint64 offset, quint64 size)>;

// SHT_NOBITS: the section takes no bytes in the file, so its offset points at nothing to read.
constexpr quint32 shtNobits = 8;
// SHN_XINDEX: the real index of the name table is held in the link field of section 0.
constexpr quint64 shnXindex = 0xFFFF;
// Limits on what the reader loads into memory; real executables stay far below.
constexpr quint64 maxHeaderTable = 64 * 1024 * 1024;
constexpr quint64 maxNameTable = 16 * 1024 * 1024;

// Only the section-header fields the search needs, widened to 64 bits for both classes.
struct SectionHeader {
    quint64 name = 0;
    quint32 type = 0;
    quint64 offset = 0;
    quint64 size = 0;
    quint64 link = 0;
};

class ElfLayout {
public:
    bool is64 = false;
    bool bigEndian = false;

    // Reads an unsigned number of width bytes in the file's byte order: the bytes 01 02 as width 2
    // give 0x0201 in little-endian and 0x0102 in big-endian. Reads out of range give 0.
    quint64 get(const QByteArray& bytes, qsizetype at, int width) const
    {
        // Callers pass offsets inside the header they read; checked again here.
        if (at < 0 || at + width > bytes.size())
            return 0;
        const auto* d = reinterpret_cast<const uchar*>(bytes.constData()) + at;
        quint64 v = 0;
        for (int i = 0; i < width; ++i) {
            const int index = bigEndian ? i : width - 1 - i;
            v = (v << 8) | d[index];
        }
        return v;
    }

    // The smallest entry size whose fields, at the offsets that section() uses, lie inside one
    // entry.
    int headerEntryMin() const { return is64 ? 64 : 40; }

    SectionHeader section(const QByteArray& entry) const
    {
        SectionHeader h;
        h.name = get(entry, 0, 4);
        h.type = quint32(get(entry, 4, 4));
        if (is64) {
            h.offset = get(entry, 24, 8);
            h.size = get(entry, 32, 8);
            h.link = get(entry, 40, 4);
        } else {
            h.offset = get(entry, 16, 4);
            h.size = get(entry, 20, 4);
            h.link = get(entry, 24, 4);
        }
        return h;
    }
};

bool inside(quint64 offset, quint64 size, quint64 total)
{
    // offset is checked first, so total - offset cannot wrap around, and no sum of offset and size
    // can overflow.
    return offset <= total && size <= total - offset;
}

// Reads the identification bytes, the file header, the section-header table and the name table, in
// that order, then compares each section's name. Every read goes through read, which fails unless
// exactly the requested bytes are available.
std::optional<QByteArray> findSection(quint64 total, const ReadFn& read, QByteArrayView name, qint64 maxBytes)
{
    if (maxBytes < 0)
        return std::nullopt;
    const std::optional<QByteArray> ident = read(0, 16);
    if (!ident
        || !ident->startsWith("\x7F"
                              "ELF"))
        return std::nullopt;
    ElfLayout elf;
    // The class byte is 1 for 32-bit and 2 for 64-bit; the data byte is 1 for little-endian and 2
    // for big-endian.
    const char elfClass = ident->at(4);
    const char elfData = ident->at(5);
    if ((elfClass != 1 && elfClass != 2) || (elfData != 1 && elfData != 2))
        return std::nullopt;
    elf.is64 = elfClass == 2;
    elf.bigEndian = elfData == 2;

    const std::optional<QByteArray> header = read(0, elf.is64 ? 64 : 52);
    if (!header)
        return std::nullopt;
    // The section-header table's offset, its entry size, its entry count and the name table's
    // index, at their fixed header offsets for each class.
    const quint64 shoff = elf.is64 ? elf.get(*header, 0x28, 8) : elf.get(*header, 0x20, 4);
    const quint64 entSize = elf.get(*header, elf.is64 ? 0x3A : 0x2E, 2);
    quint64 count = elf.get(*header, elf.is64 ? 0x3C : 0x30, 2);
    quint64 namesIndex = elf.get(*header, elf.is64 ? 0x3E : 0x32, 2);
    if (shoff == 0 || entSize < quint64(elf.headerEntryMin()) || !inside(shoff, entSize, total))
        return std::nullopt;

    // Many sections: the real count and name-table index sit in section 0.
    if (count == 0 || namesIndex == shnXindex) {
        // Section 0 is read on its own, before the count is known.
        const std::optional<QByteArray> first = read(shoff, entSize);
        if (!first)
            return std::nullopt;
        const SectionHeader zero = elf.section(*first);
        if (count == 0)
            count = zero.size;
        if (namesIndex == shnXindex)
            namesIndex = zero.link;
    }
    // Checked by division, so count * entSize cannot overflow: with total 10000, shoff 9000 and
    // entSize 64, at most 15 entries fit.
    if (count == 0 || count > (total - shoff) / entSize || namesIndex >= count)
        return std::nullopt;
    const quint64 tableSize = count * entSize;
    if (tableSize > maxHeaderTable)
        return std::nullopt;
    const std::optional<QByteArray> table = read(shoff, tableSize);
    if (!table)
        return std::nullopt;
    auto sectionAt
        = [&](quint64 index) { return elf.section(table->mid(qsizetype(index * entSize), qsizetype(entSize))); };

    const SectionHeader names = sectionAt(namesIndex);
    if (names.type == shtNobits || names.size > maxNameTable || !inside(names.offset, names.size, total))
        return std::nullopt;
    const std::optional<QByteArray> nameTable = read(names.offset, names.size);
    if (!nameTable)
        return std::nullopt;

    for (quint64 i = 0; i < count; ++i) {
        const SectionHeader s = sectionAt(i);
        // A name offset outside the name table skips that section.
        if (s.name >= quint64(nameTable->size()))
            continue;
        // Names end with a zero byte; a name without one is skipped.
        const qsizetype nameEnd = nameTable->indexOf('\0', qsizetype(s.name));
        if (nameEnd < 0)
            continue;
        if (QByteArrayView(nameTable->constData() + s.name, nameEnd - qsizetype(s.name)) != name)
            continue;
        // The first section with the name decides: when it has no file bytes, or lies outside the
        // file, the result is nullopt and no later section is tried.
        if (s.type == shtNobits || !inside(s.offset, s.size, total))
            return std::nullopt;
        // At most maxBytes are read; a maxBytes of 0 gives an empty array, not nullopt.
        return read(s.offset, std::min<quint64>(s.size, quint64(maxBytes)));
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> VersionResource::elfSection(QByteArrayView image, QByteArrayView name, qint64 maxBytes)
{
    const quint64 total = quint64(image.size());
    const ReadFn read = [&](quint64 offset, quint64 size) -> std::optional<QByteArray> {
        if (!inside(offset, size, total))
            return std::nullopt;
        // Each read copies the requested bytes out of the view.
        return QByteArray(image.data() + offset, qsizetype(size));
    };
    return findSection(total, read, name, maxBytes);
}

std::optional<QByteArray> VersionResource::elfSectionOfFile(const QString& path, QByteArrayView name, qint64 maxBytes)
{
    // A fifo or a device could block or never end; only plain files are read.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The size is taken once, at open; a file that shrinks later makes a read fail its length
    // check.
    const quint64 total = quint64(file.size());
    const ReadFn read = [&](quint64 offset, quint64 size) -> std::optional<QByteArray> {
        if (!inside(offset, size, total) || !file.seek(qint64(offset)))
            return std::nullopt;
        QByteArray bytes = file.read(qint64(size));
        if (quint64(bytes.size()) != size)
            return std::nullopt; // shorter than it said, or changed under us
        return bytes;
    };
    return findSection(total, read, name, maxBytes);
}

std::optional<VersionResource> VersionResource::fromElfImage(QByteArrayView image)
{
    // Any failure, a missing section or a malformed block, gives nullopt.
    const std::optional<QByteArray> section = elfSection(image, sectionName);
    return section ? parse(*section) : std::nullopt;
}

std::optional<VersionResource> VersionResource::fromElfFile(const QString& path)
{
    const std::optional<QByteArray> section = elfSectionOfFile(path, sectionName);
    return section ? parse(*section) : std::nullopt;
}

std::optional<VersionResource> VersionResource::ofRunningProgram()
{
    // A null address means no block was linked into this program.
    if (&taller_version_block == nullptr || &taller_version_block_size == nullptr)
        return std::nullopt;
    // The linked bytes are read in place through a view; parse copies the keys and values it
    // keeps.
    return parse(
        QByteArrayView(reinterpret_cast<const char*>(taller_version_block), qsizetype(taller_version_block_size)));
}
