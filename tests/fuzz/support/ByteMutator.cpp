/*
 * Makes new fuzz inputs by copying a random corpus entry and applying a few random edits to it.
 * Next picks the entry and the edits, Apply carries out one edit, and each position, size and
 * value comes from Pick. All of them draw on one generator, so the seed together with the same
 * calls and corpora repeats a run on the same standard library. The size limit is applied after
 * each edit, and the corpus itself is never changed.
 */
#include "tests/fuzz/support/ByteMutator.h"

#include <algorithm>
#include <cstring>

namespace fuzz {

namespace {
// Values at the edges of signed and unsigned fields, where length and count checks go wrong.
const uint32_t kInteresting[] = {0, 1, 0x7f, 0x80, 0xff, 0x100, 0x7fff, 0x8000, 0xffff,
                                 0x10000, 0x7fffffff, 0x80000000, 0xffffffff};
// Must equal the number of Edit cases in Apply: Pick gives 0 to 8 and the result is cast straight
// to Edit, so an edit added without raising this is never chosen.
constexpr int kEditKinds = 9;
} // namespace

ByteMutator::ByteMutator(uint64_t seed, size_t maxSize) : m_random(seed), m_maxSize(maxSize) {}

// Returns 0 to upTo - 1. upTo must be at least 1, since 0 would wrap to the largest size; callers
// therefore test for empty data or add 1.
size_t ByteMutator::Pick(size_t upTo)
{
    return std::uniform_int_distribution<size_t>(0, upTo - 1)(m_random);
}

void ByteMutator::Cap(Bytes& data) const
{
    if (data.size() > m_maxSize)
        data.resize(m_maxSize);
}

// With an empty corpus it starts from no bytes, which the inserting edit can still grow. Some
// edits do nothing on data that is empty or too short, so the result may equal the entry it came
// from.
Bytes ByteMutator::Next(const std::vector<Bytes>& corpus)
{
    Bytes data = corpus.empty() ? Bytes() : corpus[Pick(corpus.size())];
    const size_t edits = 1 + Pick(4);
    for (size_t i = 0; i < edits; ++i)
        Apply(static_cast<Edit>(Pick(kEditKinds)), data, corpus);
    return data;
}

void ByteMutator::Apply(Edit edit, Bytes& data, const std::vector<Bytes>& corpus)
{
    switch (edit) {
    case Edit::FlipBit:
        if (!data.empty())
            data[Pick(data.size())] ^= static_cast<uint8_t>(1u << Pick(8));
        break;
    case Edit::SetByte:
        if (!data.empty())
            data[Pick(data.size())] = static_cast<uint8_t>(Pick(256));
        break;
    case Edit::InsertBytes: {
        const size_t at = Pick(data.size() + 1);
        const size_t count = 1 + Pick(16);
        Bytes bytes(count);
        for (auto& b : bytes)
            b = static_cast<uint8_t>(Pick(256));
        data.insert(data.begin() + static_cast<long>(at), bytes.begin(), bytes.end());
        break;
    }
    case Edit::EraseRange:
        if (!data.empty()) {
            const size_t at = Pick(data.size());
            // The count is limited by what lies after the start: with 10 bytes and a start at 7,
            // at most 3 are erased.
            const size_t count = 1 + Pick(std::min<size_t>(data.size() - at, 64));
            data.erase(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + count));
        }
        break;
    case Edit::DuplicateRange:
        if (!data.empty()) {
            const size_t at = Pick(data.size());
            const size_t count = 1 + Pick(std::min<size_t>(data.size() - at, 256));
            // Copied out first, because a vector may not insert a range of its own elements.
            const Bytes range(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + count));
            const size_t to = Pick(data.size() + 1);
            data.insert(data.begin() + static_cast<long>(to), range.begin(), range.end());
        }
        break;
    case Edit::Truncate:
        data.resize(Pick(data.size() + 1));
        break;
    case Edit::InterestingValue:
        if (data.size() >= 4) {
            const uint32_t value = kInteresting[Pick(sizeof(kInteresting) / sizeof(kInteresting[0]))];
            const size_t width = size_t(1) << Pick(3); // 1, 2 or 4 bytes, host order
            // The guard of 4 bytes covers the widest value, so this subtraction cannot wrap and
            // the write ends within the data.
            const size_t at = Pick(data.size() - width + 1);
            std::memcpy(data.data() + at, &value, width);
        }
        break;
    case Edit::Splice:
        if (!corpus.empty()) {
            const Bytes& other = corpus[Pick(corpus.size())];
            const size_t keep = Pick(data.size() + 1);
            const size_t from = Pick(other.size() + 1);
            data.resize(keep);
            data.insert(data.end(), other.begin() + static_cast<long>(from), other.end());
        }
        break;
    case Edit::AsciiDigits: {
        // Text formats hide their numbers in digits: replace a run with a large or negative one.
        static const char* const numbers[] = {"-1", "0", "65536", "2147483648", "-2147483649",
                                              "99999999999999999999", "1e308", "0x7fffffff"};
        const char* text = numbers[Pick(sizeof(numbers) / sizeof(numbers[0]))];
        std::vector<size_t> digits;
        for (size_t i = 0; i < data.size(); ++i)
            if (data[i] >= '0' && data[i] <= '9')
                digits.push_back(i);
        if (digits.empty())
            break;
        // The replaced run starts at the digit picked, not at the start of the number: picking the
        // 3 in 1234 keeps 12 and replaces 34.
        size_t begin = digits[Pick(digits.size())];
        size_t end = begin;
        while (end < data.size() && data[end] >= '0' && data[end] <= '9')
            ++end;
        data.erase(data.begin() + static_cast<long>(begin), data.begin() + static_cast<long>(end));
        data.insert(data.begin() + static_cast<long>(begin), text, text + std::strlen(text));
        break;
    }
    }
    // Done after every edit, so repeated duplication or splicing cannot build up beyond the limit
    // within one call of Next.
    Cap(data);
}

} // namespace fuzz
