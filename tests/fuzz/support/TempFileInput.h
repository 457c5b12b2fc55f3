#pragma once
// Readers that take a path get the fuzz input through scratch files in one folder per process.
#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzz {

// This process's scratch folder (in memory where the machine offers it).
QString ScratchFolder();

// Writes the bytes to the scratch file `fileName` (a relative path; missing folders are made) and
// returns its path.
QString WriteScratchFile(const uint8_t* data, size_t size, const QString& fileName);

} // namespace fuzz
