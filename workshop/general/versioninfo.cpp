/*
 * Reads a program's version block once per Load and keeps it together with its fixed part, which
 * FixedInfo hands out.
 */
#include "versioninfo.h"

#include "errors.h"

TVersionInfo::TVersionInfo() = default;

TVersionInfo::~TVersionInfo() = default;

void TVersionInfo::Load()
{
    std::optional<VersionResource> block = VersionResource::ofRunningProgram();
    if (!block)
        throw Error(QStringLiteral("El programa no tiene recurso de versión"));
    m_resource = std::make_unique<VersionResource>(std::move(*block));
    // Left empty when the block has no fixed part. A later Load replaces both members.
    m_fixed = m_resource->fixedInfo();
}

void TVersionInfo::Load(const QString& executable)
{
    std::optional<VersionResource> block = VersionResource::fromElfFile(executable);
    // The executable is read as an ELF file.
    if (!block)
        throw Error(QStringLiteral("%1 no tiene recurso de versión").arg(executable));
    m_resource = std::make_unique<VersionResource>(std::move(*block));
    m_fixed = m_resource->fixedInfo();
}

const VersionResource::FixedInfo& TVersionInfo::FixedInfo() const
{
    if (!m_fixed)
        throw Error(QStringLiteral("El recurso de versión no tiene la parte fija"));
    return *m_fixed;
}
