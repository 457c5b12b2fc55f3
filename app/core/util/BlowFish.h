#pragma once
// The Blowfish block cipher (64-bit blocks, 16 rounds, keys of 1 to 56 bytes) with ECB, CBC and
// 64-bit CFB modes. The chaining block given at construction starts every call's chain.
#include <cstddef>
#include <cstdint>

struct SBlock {
    uint32_t left = 0;
    uint32_t right = 0;
};

enum BlowFishMode { BLOWFISH_ECB = 0, BLOWFISH_CBC = 1, BLOWFISH_CFB = 2 };

class CBlowFish {
public:
    CBlowFish(const uint8_t* key, size_t keyLength, const SBlock& initialChain);

    void EncryptBlock(SBlock& block) const;
    void DecryptBlock(SBlock& block) const;
    uint32_t F(uint32_t x) const;

    // n must be a non-zero multiple of 8; otherwise nothing is written.
    void Encrypt(const uint8_t* in, uint8_t* out, size_t n, int mode = BLOWFISH_ECB) const;
    void Decrypt(const uint8_t* in, uint8_t* out, size_t n, int mode = BLOWFISH_ECB) const;
    void EncryptInPlace(uint8_t* data, size_t n, int mode = BLOWFISH_ECB) const;
    void DecryptInPlace(uint8_t* data, size_t n, int mode = BLOWFISH_ECB) const;

    static constexpr size_t kMaxKeyLength = 56;

private:
    SBlock m_chain;  // every call's chain starts here; calls never advance it
    uint32_t m_p[18];
    uint32_t m_s[4][256];
};
