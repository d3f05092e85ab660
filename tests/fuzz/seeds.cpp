// Writes a starting corpus for the fuzzer into the folder given: bare blocks
// and small ELF files (both classes, both byte orders) holding them.

#include "../upd/elfimage.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

// Returns false if the file cannot be opened or if fewer bytes are written than given.
bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // mkpath(".") creates the folder along with any missing parents; a failure exits with 1.
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;

    // Three block variants, each named by what it lacks, seed both the bare-block path and the ELF
    // path of the fuzzer.
    const QByteArray full = VersionResource::build(elfimage::contents({ 1, 3, 0, 81 }, QStringLiteral("1.3.0.81")));
    const QByteArray noString = VersionResource::build(elfimage::contents({ 1, 3, 0, 81 }, QString()));
    const QByteArray noTranslation = VersionResource::build(
        elfimage::contents({ 5, 0, 0, 1 }, QStringLiteral("5.0.0.1"), {}, QStringLiteral("040904B0")));
    // In make, the first flag selects 64-bit and the second big-endian, as the names show (elf64be
    // is true,true and elf32le is false,false). elf32be also has a .text section ahead of the
    // block, so the block has to be found among other sections.
    const QList<std::pair<const char*, QByteArray>> seeds {
        { "block", full },
        { "block-no-string", noString },
        { "block-no-translation", noTranslation },
        { "elf64le", elfimage::withBlock(full) },
        { "elf64be", elfimage::make({ { VersionResource::sectionName, full } }, true, true) },
        { "elf32le", elfimage::make({ { VersionResource::sectionName, noString } }, false, false) },
        { "elf32be",
            elfimage::make({ { ".text", "x" }, { VersionResource::sectionName, noTranslation } }, false, true) },
    };
    // The first write that fails ends the program with 1.
    for (const auto& [name, bytes] : seeds)
        if (!write(dir.filePath(QString::fromLatin1(name)), bytes))
            return 1;
    return 0;
}
