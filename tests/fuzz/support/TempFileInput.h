#pragma once
// Readers that take a file path get the fuzz input through one scratch file per process.
#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzz {

// Writes the bytes to this process's scratch file (named after fileName) and returns its path.
QString WriteScratchFile(const uint8_t* data, size_t size, const QString& fileName);

} // namespace fuzz
