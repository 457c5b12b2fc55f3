#pragma once
// The entry every fuzz target defines: one call per input, any bytes, any length. It must
// return 0 and neither crash, hang nor leak whatever the bytes are.
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
