#pragma once

#include "versionresource.h"

#include <QString>
#include <memory>

// The fixed version numbers of a program's version block, for the status bar.
class TVersionInfo {
public:
    // Create: owns one reader, empty until Load.
    TVersionInfo();
    // Destroy.
    ~TVersionInfo();
    TVersionInfo(const TVersionInfo&) = delete;
    TVersionInfo& operator=(const TVersionInfo&) = delete;

    // Loads the block of the running program. Raises Error when the program
    // carries none (or a corrupt one).
    void Load();
    // Loads the block of an executable file. Raises Error when it has none.
    void Load(const QString& executable);

    // The fixed part of the loaded block. Raises Error when nothing is loaded
    // or the block has no fixed part.
    const VersionResource::FixedInfo& FixedInfo() const;

private:
    std::unique_ptr<VersionResource> m_resource;
    std::optional<VersionResource::FixedInfo> m_fixed;
};
