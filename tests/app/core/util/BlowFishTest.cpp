/*
 * Checks the Blowfish cipher against known answers in ECB mode and by round trips in the chained
 * modes. It also pins two rules callers depend on: each call starts the chain afresh, and a length
 * that is not a whole number of 8-byte blocks is ignored.
 */
#include "app/core/util/BlowFish.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Turns two digits at a time into a byte, so "4EF9" gives 0x4E and 0xF9. Comparing i + 1 with the
// size keeps empty text from underflowing and leaves out an odd last digit.
std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

struct Vector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// Published ECB test vectors for 8-byte keys.
const Vector kVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
};

TEST(BlowFish, MatchesPublishedEcbVectorsBothWays)
{
    for (const Vector& v : kVectors) {
        const auto key = FromHex(v.key);
        const auto plain = FromHex(v.plain);
        const auto expected = FromHex(v.cipher);
        // The chaining block is irrelevant here, since ECB encrypts each block on its own.
        CBlowFish cipher(key.data(), key.size(), SBlock{});
        uint8_t out[8] = {};
        cipher.Encrypt(plain.data(), out, 8, BLOWFISH_ECB);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 8), expected) << "key " << v.key;
        // Decrypts what was just produced, so the reverse direction is tested on the same key
        // schedule.
        uint8_t back[8] = {};
        cipher.Decrypt(out, back, 8, BLOWFISH_ECB);
        EXPECT_EQ(std::vector<uint8_t>(back, back + 8), plain) << "key " << v.key;
    }
}

TEST(BlowFish, ChainedModesRoundTripAndDifferFromEcb)
{
    const uint8_t key[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // A chaining block that is not zero, so that it takes part in the first block's result.
    CBlowFish cipher(key, sizeof(key), SBlock{0x01020304, 0x05060708});
    uint8_t plain[24];
    for (int i = 0; i < 24; ++i)
        plain[i] = uint8_t(i % 8);  // three equal blocks
    for (int mode : {BLOWFISH_CBC, BLOWFISH_CFB}) {
        uint8_t enc[24] = {};
        uint8_t dec[24] = {};
        cipher.Encrypt(plain, enc, 24, mode);
        // Equal plain blocks give equal cipher blocks in ECB. In CBC and CFB the second block also
        // depends on the first cipher block, so the two must differ.
        EXPECT_NE(std::memcmp(enc, enc + 8, 8), 0) << "mode " << mode << " repeats equal blocks";
        cipher.Decrypt(enc, dec, 24, mode);
        EXPECT_EQ(std::memcmp(dec, plain, 24), 0) << "mode " << mode;
        // The chain restarts at every call: the same input gives the same output.
        uint8_t again[24] = {};
        cipher.Encrypt(plain, again, 24, mode);
        EXPECT_EQ(std::memcmp(enc, again, 24), 0) << "mode " << mode;
    }
    uint8_t inPlace[24];
    std::memcpy(inPlace, plain, 24);
    // Source and target are the same buffer here, so each cipher block must be saved for the chain
    // before it is overwritten during decryption.
    cipher.EncryptInPlace(inPlace, 24, BLOWFISH_CBC);
    cipher.DecryptInPlace(inPlace, 24, BLOWFISH_CBC);
    EXPECT_EQ(std::memcmp(inPlace, plain, 24), 0);
}

TEST(BlowFish, LengthsThatAreNotWholeBlocksLeaveTheOutputAlone)
{
    const uint8_t key[] = {5, 3, 7, 2, 6, 4, 3, 5};
    CBlowFish cipher(key, sizeof(key), SBlock{});
    uint8_t in[16] = {1, 2, 3};
    // Zero has no block at all, and 12 is one block and a half; even the whole first block of the
    // 12 bytes must not be processed.
    for (size_t n : {size_t(0), size_t(12)}) {
        uint8_t out[16];
        // Prefilled with a known byte, so a single write anywhere in the buffer shows.
        std::memset(out, 0xAB, sizeof(out));
        cipher.Encrypt(in, out, n, BLOWFISH_ECB);
        cipher.Decrypt(in, out, n, BLOWFISH_ECB);
        for (uint8_t b : out)
            EXPECT_EQ(b, 0xAB) << "n=" << n;
    }
}

}  // namespace
