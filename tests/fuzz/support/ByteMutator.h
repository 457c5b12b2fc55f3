#pragma once
// Seeded byte-level mutations of corpus inputs: the same seed gives the same inputs on every run,
// so a failing mutation number can be replayed.
#include <cstdint>
#include <random>
#include <vector>

namespace fuzz {

using Bytes = std::vector<uint8_t>;

class ByteMutator {
public:
    ByteMutator(uint64_t seed, size_t maxSize);

    // A new input made from one corpus entry by one to four edits; others feed splices.
    Bytes Next(const std::vector<Bytes>& corpus);

    // One edit of the given kind, exposed so each kind can be checked on its own.
    enum class Edit { FlipBit, SetByte, InsertBytes, EraseRange, DuplicateRange, Truncate,
                      InterestingValue, Splice, AsciiDigits };
    void Apply(Edit edit, Bytes& data, const std::vector<Bytes>& corpus);

private:
    size_t Pick(size_t upTo); // 0 .. upTo-1; upTo > 0
    void Cap(Bytes& data) const;

    std::mt19937_64 m_random;
    size_t m_maxSize;
};

} // namespace fuzz
