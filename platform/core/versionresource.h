#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// A version block laid out like a Windows VS_VERSIONINFO resource: a tree of
// nodes (length, value length, type, UTF-16 key, 32-bit aligned value and
// children). The root "VS_VERSION_INFO" holds the 52-byte fixed part; its
// children "StringFileInfo" (string tables named by 8 hex digits, language and
// code page) and "VarFileInfo" ("Translation": pairs of 16-bit language and
// code page). All numbers are little-endian.
//
// The build stores such a block in the ELF section sectionName of quimbral;
// the reader finds it in the running program or in a file. Every length and
// offset is checked against the bytes at hand: any input gives a result or
// nothing, never a read out of bounds.
class VersionResource {
public:
    static constexpr char sectionName[] = ".taller_version";
    static constexpr quint32 fixedSignature = 0xFEEF04BD;
    static constexpr int fixedInfoSize = 52;

    // The fixed part (VS_FIXEDFILEINFO).
    struct FixedInfo {
        quint32 signature = fixedSignature;
        quint32 structVersion = 0x00010000;
        std::array<quint16, 4> fileVersion {}; // major, minor, release, build
        std::array<quint16, 4> productVersion {}; // the same order
        quint32 fileFlagsMask = 0x3F;
        quint32 fileFlags = 0;
        quint32 fileOS = 0;
        quint32 fileType = 1; // an application
        quint32 fileSubtype = 0;
        quint32 fileDateMS = 0;
        quint32 fileDateLS = 0;
    };

    struct Translation {
        quint16 language = 0;
        quint16 codePage = 0;
        bool operator==(const Translation&) const = default;
    };

    struct StringEntry {
        QString name;
        QString value;
    };

    struct StringTable {
        QString key; // language and code page as 8 hex digits, "040904B0"
        QList<StringEntry> strings;
    };

    // What build() writes. A table is written only when stringTables has it;
    // "VarFileInfo" only when translations is not empty.
    struct Contents {
        std::optional<FixedInfo> fixed;
        QList<StringTable> stringTables;
        QList<Translation> translations;
    };

    // Reads a block from its first byte; bytes after the root's length are ignored.
    // Nothing when the bytes are not a well-formed block.
    static std::optional<VersionResource> parse(QByteArrayView block);

    // The bytes of a block with these contents. Raises nothing; lengths beyond
    // the format's 16-bit limits give an empty array.
    static QByteArray build(const Contents& contents);

    // The bytes of the named section of an ELF image (32 or 64 bits, either byte
    // order), at most maxBytes of them. Nothing when the image is not ELF, has no
    // such section, or the section lies outside the image.
    static std::optional<QByteArray> elfSection(QByteArrayView image, QByteArrayView name, qint64 maxBytes = 0x10000);
    // The same for a file, read piece by piece; nothing when it cannot be read
    // or is not a regular file.
    static std::optional<QByteArray> elfSectionOfFile(
        const QString& path, QByteArrayView name, qint64 maxBytes = 0x10000);

    // The block stored in an ELF image or file; nothing when there is none or it is corrupt.
    static std::optional<VersionResource> fromElfImage(QByteArrayView image);
    static std::optional<VersionResource> fromElfFile(const QString& path);
    // The block the build linked into the running program; nothing when it has none.
    static std::optional<VersionResource> ofRunningProgram();

    // Looks a value up by path, as the Windows version API does: "\" is the
    // fixed part, "\VarFileInfo\Translation" the translation table,
    // "\StringFileInfo\040904B0\FileVersion" a string. Keys compare without
    // regard to case. Nothing when no node has that path; an empty array when
    // the node has no value.
    std::optional<QByteArray> queryValue(QStringView path) const;
    // A string node's text up to its terminating zero; nothing when the node is
    // missing or its value length is 0.
    std::optional<QString> queryString(QStringView path) const;

    // The fixed part, when the root's value holds all of its 52 bytes.
    std::optional<FixedInfo> fixedInfo() const;
    // Every entry of "\VarFileInfo\Translation" (empty when there is none).
    QList<Translation> translations() const;
    QList<StringTable> stringTables() const;

    // Four numbers in decimal joined by ".", "1.3.0.81".
    static QString joinVersion(const std::array<quint16, 4>& numbers);
    // The string table key of a translation: "%04X%04X".
    static QString tableKey(Translation translation);

private:
    struct Node {
        QString key;
        quint16 type = 0;
        quint16 valueLength = 0;
        QByteArray value;
        QList<Node> children;
    };
    explicit VersionResource(Node root)
        : m_root(std::move(root))
    { }
    // Reads the node at `start`, which must lie wholly before `limit`.
    static bool readNode(QByteArrayView bytes, qsizetype start, qsizetype limit, int depth, Node& node);
    const Node* find(QStringView path) const;
    // A text node's value up to its terminating zero; nothing when its value length is 0.
    static std::optional<QString> textOf(const Node& node);

    Node m_root;
};
