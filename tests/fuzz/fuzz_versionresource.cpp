// libFuzzer target of the version block reader: the input is read both as a
// bare block and as an ELF file holding one. Whatever parses must read safely
// and, written again, read back the same.

#include "versionresource.h"

#include <cstdint>
#include <cstdlib>

namespace {

// A failed property aborts the process, which libFuzzer records as a crash together with the input
// that caused it.
void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Calls each reader on a parsed block, then builds a new block from what was read and parses it
// again. The new block must give equal translations, the same presence of fixed info with equal
// file version and date, and string tables with the same keys and name/value pairs in the same
// order.
void exercise(const VersionResource& r)
{
    const std::optional<VersionResource::FixedInfo> fixed = r.fixedInfo();
    const QList<VersionResource::Translation> translations = r.translations();
    const QList<VersionResource::StringTable> tables = r.stringTables();
    for (const VersionResource::StringTable& t : tables)
        r.queryString(QStringLiteral("\\StringFileInfo\\%1\\FileVersion").arg(t.key));
    r.queryValue(u"\\");

    VersionResource::Contents contents;
    contents.fixed = fixed;
    contents.translations = translations;
    contents.stringTables = tables;
    const QByteArray again = VersionResource::build(contents);
    if (again.isEmpty())
        return; // grew past the format's 16-bit lengths
    const std::optional<VersionResource> back = VersionResource::parse(again);
    check(back.has_value());
    check(back->translations() == translations);
    check(back->fixedInfo().has_value() == fixed.has_value());
    if (fixed)
        check(
            back->fixedInfo()->fileVersion == fixed->fileVersion && back->fixedInfo()->fileDateLS == fixed->fileDateLS);
    const QList<VersionResource::StringTable> backTables = back->stringTables();
    check(backTables.size() == tables.size());
    for (qsizetype i = 0; i < tables.size(); ++i) {
        check(backTables[i].key == tables[i].key);
        check(backTables[i].strings.size() == tables[i].strings.size());
        for (qsizetype j = 0; j < tables[i].strings.size(); ++j)
            check(backTables[i].strings[j].name == tables[i].strings[j].name
                && backTables[i].strings[j].value == tables[i].strings[j].value);
    }
}

} // namespace

// Tries the whole input first as a bare block, then as an ELF file whose named section is parsed
// the same way. The extracted section must never be larger than the input it came from.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const std::optional<VersionResource> r = VersionResource::parse(bytes))
        exercise(*r);
    if (const std::optional<QByteArray> section = VersionResource::elfSection(bytes, VersionResource::sectionName)) {
        check(section->size() <= bytes.size());
        if (const std::optional<VersionResource> r = VersionResource::parse(*section))
            exercise(*r);
    }
    return 0;
}
