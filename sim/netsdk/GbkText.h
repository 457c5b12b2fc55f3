#pragma once
// SK devices keep their texts in GB2312 (read as GBK, its superset); the simulated devices hold
// UTF-8.
#include <string>

namespace sknet {

// Converts; characters GBK lacks become "?". Empty on a conversion failure.
std::string Utf8ToGbk(const std::string& utf8);

}  // namespace sknet
