/*
 * Chooses the reader for a recording by its first bytes; the file extension plays no part.
 */
#include "player/file/FileSource.h"

#include <cstdio>
#include <cstring>

#include "player/file/AviFileSource.h"
#include "player/file/RawFileSource.h"

namespace playapi {

namespace {

bool LooksLikeAvi(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  char head[12] = {};
  const size_t got = fread(head, 1, sizeof head, f);
  fclose(f);
  return got == sizeof head && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "AVI ", 4) == 0;
}

}  // namespace

std::unique_ptr<FileSource> OpenFileSource(const std::string& path) {
  // Once the signature matches, the AVI reader alone decides: if its Open fails the result is
  // null, with no second try as a raw file.
  if (LooksLikeAvi(path)) {
    auto avi = std::make_unique<AviFileSource>();
    if (avi->Open(path)) return avi;
    return nullptr;
  }
  auto raw = std::make_unique<RawFileSource>();
  if (raw->Open(path)) return raw;
  return nullptr;
}

}  // namespace playapi
