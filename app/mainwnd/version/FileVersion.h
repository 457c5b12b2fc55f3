#pragma once
// Reads the four-part file version from the version note of one of our ELF binaries. Every
// offset and size the file states is checked against the file before it is used, so a truncated
// or lying file gives no version rather than a wild read.
#include <QIODevice>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace version {

using FileVersion = std::array<uint16_t, 4>;

// The version of the 64-bit little-endian ELF image readable from `device` (random access).
std::optional<FileVersion> ReadFileVersion(QIODevice& device);
// The same for a file; none when it cannot be opened.
std::optional<FileVersion> ReadFileVersion(const QString& path);

struct VersionLineSource {
    QString name;  // shown before the tab
    QString path;  // the file whose note is read
};

// One "name\tA.B.C.D\r\n" line per source that carries a version, in the given order.
QString FileVersionText(const QList<VersionLineSource>& sources);

// The sources of the version dialog for the running program at `programPath`: the program, the
// backup program and the configuration library beside it, names through the language manager.
QList<VersionLineSource> ProgramVersionSources(const QString& programPath);

}  // namespace version
