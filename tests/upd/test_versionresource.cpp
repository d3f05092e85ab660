// The version block reader: blocks from bytes, sections of ELF files, the
// block the build links into a program, and TVersionInfo over it. This program
// carries its own block (7.8.9.10), made by taller_version_block().

#include "elfimage.h"
#include "errors.h"
#include "versioninfo.h"
#include "versionresource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <sys/stat.h>

using VR = VersionResource;

namespace {

// Builds contents with a fixed part, two translations and a second string table keyed "040904E4".
// roundTrip expects two tables and reads this one at index 1, so the table from elfimage::contents
// comes first. Its second string has a null QString as its value, to check that an empty value
// survives the round trip.
VR::Contents fullContents()
{
    VR::Contents c
        = elfimage::contents({ 1, 3, 0, 81 }, QStringLiteral("1.3.0.81"), { { 0x2C0A, 0x04B0 }, { 0x0409, 0x04E4 } });
    // Flag and date values are set to something other than zero, so the round trip shows these
    // fields are carried through build and parse and not left at a default.
    c.fixed->fileFlags = 0x2;
    c.fixed->fileDateLS = 0xDEADBEEF;
    VR::StringTable english;
    english.key = QStringLiteral("040904E4");
    english.strings.append({ QStringLiteral("FileVersion"), QStringLiteral("1.3.0.81 (inglés)") });
    english.strings.append({ QStringLiteral("Comments"), QString() });
    c.stringTables.append(english);
    return c;
}

// Writes the bytes to a new file. A failed check here returns only from this helper, so the
// calling test goes on and fails later at its own checks on the missing or short file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(f.errorString()));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Patches a little-endian 16-bit number.
void put16(QByteArray& bytes, qsizetype at, quint16 v)
{
    // Low byte first, then high byte. For example, put16(b, 0, 0x1234) stores 0x34 at b[0] and
    // 0x12 at b[1].
    bytes[at] = char(v & 0xFF);
    bytes[at + 1] = char(v >> 8);
}

// Offset of a UTF-16 key in a block; -1 when absent.
qsizetype keyAt(const QByteArray& block, const QString& key)
{
    // Encodes the key as UTF-16 little-endian by hand, two bytes per character, the way the block
    // stores keys ("Fi" becomes 46 00 69 00). indexOf returns the first match. Callers subtract 6
    // to reach the node's start, because a key follows three 16-bit header words: length, value
    // length and type.
    QByteArray utf16;
    for (QChar c : key)
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return block.indexOf(utf16);
}

} // namespace

class TestVersionResource : public QObject {
    Q_OBJECT

private slots:
    // Builds a block from fullContents, parses it back and compares each part: the fixed part, the
    // translations, both string tables and the path queries.
    void roundTrip()
    {
        const VR::Contents c = fullContents();
        const QByteArray block = VR::build(c);
        // Built blocks are padded to a multiple of four bytes.
        QCOMPARE(block.size() % 4, 0);
        const std::optional<VR> r = VR::parse(block);
        QVERIFY(r);

        const std::optional<VR::FixedInfo> f = r->fixedInfo();
        QVERIFY(f);
        QCOMPARE(f->signature, VR::fixedSignature);
        QCOMPARE(f->fileVersion, (std::array<quint16, 4> { 1, 3, 0, 81 }));
        QCOMPARE(f->productVersion, (std::array<quint16, 4> { 1, 3, 0, 81 }));
        QCOMPARE(f->fileFlags, 0x2u);
        QCOMPARE(f->fileDateLS, 0xDEADBEEFu);

        // The translations return in the order they were given to elfimage::contents.
        QCOMPARE(r->translations(), c.translations);
        const QList<VR::StringTable> tables = r->stringTables();
        QCOMPARE(tables.size(), 2);
        QCOMPARE(tables[1].key, QStringLiteral("040904E4"));
        QCOMPARE(tables[1].strings[0].value, QStringLiteral("1.3.0.81 (inglés)"));
        QCOMPARE(tables[1].strings[1].name, QStringLiteral("Comments"));
        QCOMPARE(tables[1].strings[1].value, QString());

        // Paths compare without regard to case, as the Windows API does.
        QCOMPARE(r->queryString(u"\\StringFileInfo\\2c0a04b0\\fileversion"), QStringLiteral("1.3.0.81"));
        // The root path "\\" yields the raw bytes of the fixed part, exactly fixedInfoSize long.
        QCOMPARE(r->queryValue(u"\\").value().size(), VR::fixedInfoSize);
        // Both a table key that no translation names and a value name that is absent give an empty
        // optional, not an empty string.
        QVERIFY(!r->queryString(u"\\StringFileInfo\\041604B0\\FileVersion"));
        QVERIFY(!r->queryValue(u"\\VarFileInfo\\Otra"));
    }

    // Neither an empty name nor a name holding a backslash could be written in a
    // backslash-separated query path. So this only checks that stringTables keeps both entries in
    // order, with their names and values intact.
    void oddNames()
    {
        // Entries are listed by their own values, whatever their names.
        VR::Contents c;
        VR::StringTable t;
        t.key = QStringLiteral("2C0A04B0");
        t.strings
            = { { QString(), QStringLiteral("sin nombre") }, { QStringLiteral("a\\b"), QStringLiteral("barra") } };
        c.stringTables = { t };
        const QList<VR::StringTable> back = VR::parse(VR::build(c))->stringTables();
        QCOMPARE(back.size(), 1);
        QCOMPARE(back[0].strings.size(), 2);
        QCOMPARE(back[0].strings[0].value, QStringLiteral("sin nombre"));
        QCOMPARE(back[0].strings[1].name, QStringLiteral("a\\b"));
        QCOMPARE(back[0].strings[1].value, QStringLiteral("barra"));
    }

    // Default Contents leave the fixed part empty and hold no translations and no tables.
    void emptyParts()
    {
        // No fixed part, no tables: a root alone is still a block.
        const std::optional<VR> r = VR::parse(VR::build({}));
        QVERIFY(r);
        QVERIFY(!r->fixedInfo());
        QVERIFY(r->translations().isEmpty());
        QVERIFY(r->stringTables().isEmpty());
    }

    // Finds the FileVersion string node and rewrites its value length. Parsing must then return
    // the same text as when the length was counted in characters.
    void textLengthInBytes()
    {
        // Some writers count a string's value length in bytes, not characters.
        QByteArray block = VR::build(elfimage::contents({ 1, 0, 0, 0 }, QStringLiteral("1.0.0.0")));
        const qsizetype key = keyAt(block, QStringLiteral("FileVersion"));
        QVERIFY(key > 0);
        // The key starts six bytes into its node, after the three header words.
        const qsizetype node = key - 6;
        QCOMPARE(quint8(block[node + 2]), quint8(8)); // "1.0.0.0" and its zero
        put16(block, node + 2, 16);
        QCOMPARE(VR::parse(block)->queryString(u"\\StringFileInfo\\2C0A04B0\\FileVersion"), QStringLiteral("1.0.0.0"));
    }

    // Each row changes a valid block in one way that parse must refuse.
    void rejects_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = VR::build(fullContents());

        QTest::newRow("nada") << QByteArray();
        // Five bytes is shorter than the six-byte node header.
        QTest::newRow("cinco bytes") << good.left(5);
        QByteArray key = good;
        // Byte 6 is the first byte of the root's key, so the root no longer carries the key parse
        // expects.
        key[6] = 'X';
        QTest::newRow("otra raíz") << key;
        QByteArray longer = good;
        // The root's length now claims four bytes more than the data holds.
        put16(longer, 0, quint16(good.size() + 4));
        QTest::newRow("raíz más larga que los datos") << longer;
        QByteArray shortRoot = good;
        // A length of 5 is below the six bytes that the header alone takes.
        put16(shortRoot, 0, 5);
        QTest::newRow("largo menor que la cabecera") << shortRoot;
        QByteArray child = good;
        const qsizetype info = keyAt(good, QStringLiteral("StringFileInfo")) - 6;
        // The StringFileInfo child now claims the whole block's length, which runs past the end of
        // its parent root.
        put16(child, info, quint16(good.size()));
        QTest::newRow("hijo más largo que su padre") << child;
        QByteArray tinyChild = good;
        // A child length of 3 is too short even for a header.
        put16(tinyChild, info, 3);
        QTest::newRow("hijo de 3 bytes") << tinyChild;
        QByteArray value = good;
        const qsizetype translation = keyAt(good, QStringLiteral("Translation")) - 6;
        // Offset +2 is the Translation node's value length. Setting it to 0x400 claims more value
        // bytes than the node holds.
        put16(value, translation + 2, 0x400);
        QTest::newRow("valor binario más largo que su nodo") << value;
        QByteArray fixedPast = good;
        // Offset 2 is the root's value length, which is the size of the fixed part. 0xFFF0 places
        // that part past the end of the root.
        put16(fixedPast, 2, 0xFFF0);
        QTest::newRow("parte fija más larga que la raíz") << fixedPast;
        // Keeps only the empty block's six-byte root header, then appends the UTF-16 key "VS" with
        // no zero after it. The length is patched to 6 + 4 = 10, so the only fault left is the
        // unterminated key.
        QByteArray noZero = VR::build({}).left(6);
        noZero.append(QByteArray("V\0S\0", 4));
        put16(noZero, 0, quint16(noZero.size()));
        QTest::newRow("clave sin cero final") << noZero;
    }

    void rejects()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!VR::parse(bytes));
    }

    // Every prefix length from 0 to size − 1 is tried. Then each byte is set to each of four
    // values, and whatever parse accepts has all of its readers called.
    void everyTruncationAndByteChange()
    {
        // Any prefix shorter than the root's length is refused; any single byte
        // changed gives a block or nothing, and what it gives reads safely.
        const QByteArray good = VR::build(fullContents());
        for (qsizetype n = 0; n < good.size(); ++n)
            QVERIFY2(!VR::parse(good.left(n)), qPrintable(QString::number(n)));
        for (qsizetype i = 0; i < good.size(); ++i) {
            // The readers' results are discarded. This loop only requires that each call returns
            // on any block parse accepted.
            for (char v : { '\0', '\x01', '\x7F', '\xFF' }) {
                QByteArray bad = good;
                bad[i] = v;
                if (const std::optional<VR> r = VR::parse(bad)) {
                    r->fixedInfo();
                    r->translations();
                    r->stringTables();
                    r->queryString(u"\\StringFileInfo\\2C0A04B0\\FileVersion");
                }
            }
        }
    }

    // 40000 characters take 80000 bytes in UTF-16. That is more than a 16-bit length field can
    // hold (65535), so build returns an empty array instead of a block.
    void buildRefusesWhatDoesNotFit()
    {
        VR::Contents c = fullContents();
        c.stringTables[0].strings.append({ QStringLiteral("Comments"), QString(40000, QLatin1Char('x')) });
        QVERIFY(VR::build(c).isEmpty());
    }

    // Covers both ELF classes in both byte orders, so elfSection must read header fields by the
    // image's own class and endianness.
    void elfSection_data()
    {
        QTest::addColumn<bool>("is64");
        QTest::addColumn<bool>("bigEndian");
        QTest::newRow("64 bits, little-endian") << true << false;
        QTest::newRow("64 bits, big-endian") << true << true;
        QTest::newRow("32 bits, little-endian") << false << false;
        QTest::newRow("32 bits, big-endian") << false << true;
    }

    void elfSection()
    {
        QFETCH(bool, is64);
        QFETCH(bool, bigEndian);
        const QByteArray image = elfimage::make(
            { { ".text", "codigo" }, { ".taller_version", "bloque" }, { ".bss", QByteArray(16, 'z'), 8 } }, is64,
            bigEndian);
        QCOMPARE(VR::elfSection(image, ".taller_version"), QByteArray("bloque"));
        QCOMPARE(VR::elfSection(image, ".text"), QByteArray("codigo"));
        // The third argument caps the bytes returned: "bloque" capped at 3 gives "blo".
        QCOMPARE(VR::elfSection(image, ".taller_version", 3), QByteArray("blo"));
        QVERIFY(!VR::elfSection(image, ".taller")); // names match whole
        QVERIFY(!VR::elfSection(image, ".bss")); // occupies no bytes of the file
        QVERIFY(!VR::elfSection(image, ".ausente"));
    }

    // Each row corrupts one field of a valid image. The offsets used are the standard ELF64 header
    // fields, since withBlock is read here as a 64-bit little-endian image.
    void elfCorrupt_data()
    {
        QTest::addColumn<QByteArray>("image");
        const QByteArray good = elfimage::withBlock("bloque");
        // 0x28 is e_shoff, the file offset of the section header table. Each ELF64 section header
        // entry is 64 bytes long.
        const qsizetype shoff = qsizetype(qFromLittleEndian<quint64>(good.constData() + 0x28));
        // Offset of the version section's header (entry 2) and of its offset field.
        const qsizetype entry2 = shoff + 2 * 64;

        // A shell script does not start with the ELF magic bytes.
        QTest::newRow("no es ELF") << QByteArray("#!/bin/sh\necho hola\n");
        QByteArray cls = good;
        // Byte 4 is EI_CLASS. Only 1 (32-bit) and 2 (64-bit) are defined, so 3 is unknown.
        cls[4] = 3;
        QTest::newRow("clase desconocida") << cls;
        QByteArray table = good;
        // e_shoff now equals the file size, so the section table would start at the very end of
        // the file.
        qToLittleEndian<quint64>(quint64(good.size()), table.data() + 0x28);
        QTest::newRow("tabla de secciones fuera del archivo") << table;
        QByteArray many = good;
        // 0x3C is e_shnum. 0xFFF0 entries of 64 bytes each come to about 4 MB, far more than the
        // image holds.
        qToLittleEndian<quint16>(0xFFF0, many.data() + 0x3C);
        QTest::newRow("más secciones que bytes") << many;
        QByteArray names = good;
        // 0x3E is e_shstrndx, the index of the section that holds section names. Index 40 is past
        // the sections present.
        qToLittleEndian<quint16>(40, names.data() + 0x3E);
        QTest::newRow("índice de nombres fuera de la tabla") << names;
        QByteArray offset = good;
        // sh_offset sits at +24 in an entry. The section now starts two bytes before the end, but
        // its six bytes would run past it.
        qToLittleEndian<quint64>(quint64(good.size() - 2), offset.data() + entry2 + 24);
        QTest::newRow("sección pasada del final") << offset;
        QByteArray huge = good;
        // An offset this close to the 64-bit maximum wraps around when the section's size is added
        // to it. This row checks that the range test does not overflow.
        qToLittleEndian<quint64>(~quint64(0) - 4, huge.data() + entry2 + 24);
        QTest::newRow("desplazamiento que desborda") << huge;
        QByteArray nameOff = good;
        // sh_name, at +0, is an offset into the name table. This value points far outside that
        // table.
        qToLittleEndian<quint32>(0x7FFFFFFF, nameOff.data() + entry2);
        QTest::newRow("nombre fuera de la tabla de nombres") << nameOff;
        QByteArray entSize = good;
        // 0x3A is e_shentsize. Twelve bytes is smaller than an ELF64 section header entry.
        qToLittleEndian<quint16>(12, entSize.data() + 0x3A);
        QTest::newRow("entradas demasiado cortas") << entSize;
    }

    // Both the raw section lookup and the block reader built on it must refuse the image.
    void elfCorrupt()
    {
        QFETCH(QByteArray, image);
        QVERIFY(!VR::elfSection(image, ".taller_version"));
        QVERIFY(!VR::fromElfImage(image));
    }

    // For every prefix of the image, the section lookup gives either nothing or the whole block,
    // never a cut or shifted piece. The full image must still yield the block.
    void elfEveryTruncation()
    {
        const QByteArray block = VR::build(fullContents());
        const QByteArray image = elfimage::withBlock(block);
        for (qsizetype n = 0; n < image.size(); ++n) {
            const std::optional<QByteArray> s = VR::elfSection(image.left(n), VR::sectionName);
            QVERIFY2(!s || *s == block, qPrintable(QString::number(n)));
        }
        QCOMPARE(VR::elfSection(image, VR::sectionName), block);
    }

    void elfManySections()
    {
        // With e_shnum 0 the count is in section 0's size field.
        QByteArray image = elfimage::withBlock("bloque");
        const qsizetype shoff = qsizetype(qFromLittleEndian<quint64>(image.constData() + 0x28));
        // Keeps the real section count before e_shnum is cleared.
        const quint16 count = qFromLittleEndian<quint16>(image.constData() + 0x3C);
        qToLittleEndian<quint16>(0, image.data() + 0x3C);
        // With e_shnum at 0 and section 0's size still 0, no sections are seen.
        QVERIFY(!VR::elfSection(image, VR::sectionName));
        // Offset +32 of section 0's header is its sh_size. ELF's extended numbering reads the
        // section count from there when e_shnum is 0.
        qToLittleEndian<quint64>(count, image.data() + shoff + 32);
        QCOMPARE(VR::elfSection(image, VR::sectionName), QByteArray("bloque"));
    }

    // Covers a good image, an image with no section, a section whose block is cut in half, a
    // missing path, a directory and a FIFO.
    void fromFile()
    {
        QTemporaryDir dir;
        const QByteArray block = VR::build(fullContents());
        writeFile(dir.filePath("quimbral"), elfimage::withBlock(block));
        writeFile(dir.filePath("sinbloque"), elfimage::make({ { ".text", "x" } }));
        // The ELF image is whole and the section is found, but the half block inside it fails to
        // parse.
        writeFile(dir.filePath("truncado"), elfimage::withBlock(block.left(block.size() / 2)));
        QVERIFY(QDir(dir.path()).mkdir("carpeta"));
        // mkfifo makes a named pipe. Opening it for reading could wait for a writer, which the
        // comment below rules out.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);

        const std::optional<VR> r = VR::fromElfFile(dir.filePath("quimbral"));
        QVERIFY(r);
        QCOMPARE(r->queryString(u"\\StringFileInfo\\2C0A04B0\\FileVersion"), QStringLiteral("1.3.0.81"));
        QVERIFY(!VR::fromElfFile(dir.filePath("sinbloque")));
        QVERIFY(!VR::fromElfFile(dir.filePath("truncado")));
        QVERIFY(!VR::fromElfFile(dir.filePath("ausente")));
        QVERIFY(!VR::fromElfFile(dir.filePath("carpeta")));
        QVERIFY(!VR::fromElfFile(dir.filePath("fifo"))); // returns at once, reads nothing
    }

    // Reads the block linked into this program. The values checked are the ones the build puts in
    // it.
    void runningProgram()
    {
        const std::optional<VR> own = VR::ofRunningProgram();
        QVERIFY(own);
        QCOMPARE(own->fixedInfo()->fileVersion, (std::array<quint16, 4> { 7, 8, 9, 10 }));
        QCOMPARE(own->translations(), (QList<VR::Translation> { { 0x2C0A, 0x04B0 } }));
        QCOMPARE(own->queryString(u"\\StringFileInfo\\2C0A04B0\\FileVersion"), QStringLiteral("7.8.9.10"));
        QCOMPARE(own->queryString(u"\\StringFileInfo\\2C0A04B0\\ProductVersion"), QStringLiteral("7.8.9.10"));
        QCOMPARE(own->queryString(u"\\StringFileInfo\\2C0A04B0\\FileDescription"),
            QStringLiteral("Prueba del bloque de versión"));
        QCOMPARE(
            own->queryString(u"\\StringFileInfo\\2C0A04B0\\OriginalFilename"), QStringLiteral("test_versionresource"));

        // The file holds the very same block.
        const std::optional<QByteArray> inFile
            = VR::elfSectionOfFile(QCoreApplication::applicationFilePath(), VR::sectionName);
        // Reading the section from the executable on disk must give a block that parses, with the
        // same version and the same number of tables as the linked copy.
        QVERIFY(inFile);
        const std::optional<VR> fromFile = VR::parse(*inFile);
        QVERIFY(fromFile);
        QCOMPARE(fromFile->fixedInfo()->fileVersion, own->fixedInfo()->fileVersion);
        QCOMPARE(fromFile->stringTables().size(), own->stringTables().size());
    }

    // FixedInfo throws Error until Load has succeeded. Load with no argument reads this program's
    // own block.
    void versionInfo()
    {
        TVersionInfo vi;
        QVERIFY_THROWS_EXCEPTION(Error, vi.FixedInfo());
        vi.Load();
        QCOMPARE(VR::joinVersion(vi.FixedInfo().fileVersion), QStringLiteral("7.8.9.10"));

        QTemporaryDir dir;
        writeFile(dir.filePath("sinbloque"), elfimage::make({ { ".text", "x" } }));
        TVersionInfo other;
        // Load throws on a file with no version section.
        QVERIFY_THROWS_EXCEPTION(Error, other.Load(dir.filePath("sinbloque")));
        VR::Contents noFixed = fullContents();
        // Without a fixed part the block still loads, but FixedInfo then throws.
        noFixed.fixed.reset();
        writeFile(dir.filePath("sinfija"), elfimage::withBlock(VR::build(noFixed)));
        other.Load(dir.filePath("sinfija"));
        QVERIFY_THROWS_EXCEPTION(Error, other.FixedInfo());
    }

    // Runs only when the build defines QUIMBRAL_EXE and QUIMBRAL_VERSION. Otherwise the test is
    // skipped.
    void quimbral()
    {
#ifdef QUIMBRAL_EXE
        // The delivered program: its block says the release's version everywhere.
        const std::optional<VR> r = VR::fromElfFile(QStringLiteral(QUIMBRAL_EXE));
        QVERIFY(r);
        QCOMPARE(VR::joinVersion(r->fixedInfo()->fileVersion), QStringLiteral(QUIMBRAL_VERSION));
        // value(0) returns a default Translation when the list is empty. tableKey turns the
        // translation into the table key used in the path.
        const VR::Translation t = r->translations().value(0);
        QCOMPARE(r->queryString(QStringLiteral("\\StringFileInfo\\%1\\FileVersion").arg(VR::tableKey(t))),
            QStringLiteral(QUIMBRAL_VERSION));
#else
        QSKIP("quimbral is not built in this tree");
#endif
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication, which applicationFilePath in runningProgram
// needs.
QTEST_GUILESS_MAIN(TestVersionResource)
#include "test_versionresource.moc"
