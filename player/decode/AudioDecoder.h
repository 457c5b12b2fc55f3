#pragma once
// Audio payloads of the framing to 16-bit PCM: G.711 A-law and mu-law, 8-bit and 16-bit PCM.
// Device audio with any other codec byte is G.711 A-law, as the record writers take it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace playapi {

// Appends the samples of one audio payload to `out`.
void DecodeAudio(uint8_t codec, const uint8_t* payload, size_t size, std::vector<int16_t>& out);

}  // namespace playapi
