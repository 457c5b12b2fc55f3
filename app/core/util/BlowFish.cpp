/*
 * Turns the key into a round table and four substitution boxes once, in the constructor; later
 * calls only read them. Encrypt and Decrypt load big-endian 8-byte blocks, run the block function
 * in the chosen mode and store the result. Each call copies m_chain before it starts, so equal
 * input gives equal output, and a message split over two calls does not chain across the split.
 */
#include "app/core/util/BlowFish.h"

#include "app/core/util/BlowFishTables.h"

#include <cstring>
#include <vector>

namespace {

SBlock LoadBlock(const uint8_t* bytes)
{
    SBlock b;
    b.left = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    b.right = uint32_t(bytes[4]) << 24 | uint32_t(bytes[5]) << 16 | uint32_t(bytes[6]) << 8 | bytes[7];
    return b;
}

void StoreBlock(const SBlock& b, uint8_t* bytes)
{
    for (int i = 0; i < 4; ++i) {
        bytes[i] = uint8_t(b.left >> (24 - 8 * i));
        bytes[4 + i] = uint8_t(b.right >> (24 - 8 * i));
    }
}

SBlock Xor(const SBlock& a, const SBlock& b)
{
    return SBlock{a.left ^ b.left, a.right ^ b.right};
}

bool UsableLength(size_t n)
{
    return n != 0 && n % 8 == 0;
}

}  // namespace

CBlowFish::CBlowFish(const uint8_t* key, size_t keyLength, const SBlock& initialChain)
    : m_chain(initialChain)
{
    std::memcpy(m_p, blowfish_tables::kInitialP, sizeof(m_p));
    std::memcpy(m_s, blowfish_tables::kInitialS, sizeof(m_s));
    // A longer key counts only with its first 56 bytes.
    if (keyLength > kMaxKeyLength)
        keyLength = kMaxKeyLength;
    if (key && keyLength > 0) {
        size_t k = 0;
        for (uint32_t& p : m_p) {
            uint32_t word = 0;
            for (int i = 0; i < 4; ++i) {
                // The key repeats cyclically: with 8 bytes, the first two words take bytes 0-3 and
                // 4-7, and the third starts again at byte 0.
                word = word << 8 | key[k];
                k = (k + 1) % keyLength;
            }
            p ^= word;
        }
    }
    SBlock block;
    for (int i = 0; i < 18; i += 2) {
        // Each step encrypts the previous output with the entries already replaced, so the order
        // of these writes, m_p first and then the boxes, decides the final tables.
        EncryptBlock(block);
        m_p[i] = block.left;
        m_p[i + 1] = block.right;
    }
    for (auto& box : m_s) {
        for (int i = 0; i < 256; i += 2) {
            EncryptBlock(block);
            box[i] = block.left;
            box[i + 1] = block.right;
        }
    }
}

uint32_t CBlowFish::F(uint32_t x) const
{
    // The additions wrap modulo 2^32, and the order of add, xor, add matters because the two
    // operations do not mix freely.
    return ((m_s[0][x >> 24] + m_s[1][(x >> 16) & 0xFF]) ^ m_s[2][(x >> 8) & 0xFF]) + m_s[3][x & 0xFF];
}

void CBlowFish::EncryptBlock(SBlock& block) const
{
    uint32_t l = block.left;
    uint32_t r = block.right;
    for (int i = 0; i < 16; ++i) {
        l ^= m_p[i];
        r ^= F(l);
        std::swap(l, r);
    }
    // Undoes the swap of the last round; with that, DecryptBlock can repeat the same steps with
    // m_p read from 17 down to 0.
    std::swap(l, r);
    r ^= m_p[16];
    l ^= m_p[17];
    block.left = l;
    block.right = r;
}

void CBlowFish::DecryptBlock(SBlock& block) const
{
    uint32_t l = block.left;
    uint32_t r = block.right;
    for (int i = 17; i > 1; --i) {
        l ^= m_p[i];
        r ^= F(l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= m_p[1];
    l ^= m_p[0];
    block.left = l;
    block.right = r;
}

void CBlowFish::Encrypt(const uint8_t* in, uint8_t* out, size_t n, int mode) const
{
    if (!UsableLength(n) || !in || !out)
        return;
    SBlock chain = m_chain;
    for (size_t off = 0; off < n; off += 8) {
        SBlock block = LoadBlock(in + off);
        switch (mode) {
        case BLOWFISH_CBC:
            block = Xor(block, chain);
            EncryptBlock(block);
            chain = block;
            break;
        case BLOWFISH_CFB:
            // The encrypted chain is the key stream, so CFB needs EncryptBlock in both directions,
            // as Decrypt shows.
            EncryptBlock(chain);
            block = Xor(block, chain);
            chain = block;
            break;
        default:
            // ECB and unknown mode values treat each block alone, so equal plain blocks give equal
            // cipher blocks.
            EncryptBlock(block);
            break;
        }
        StoreBlock(block, out + off);
    }
}

void CBlowFish::Decrypt(const uint8_t* in, uint8_t* out, size_t n, int mode) const
{
    if (!UsableLength(n) || !in || !out)
        return;
    SBlock chain = m_chain;
    for (size_t off = 0; off < n; off += 8) {
        // Kept beside the working block because CBC and CFB chain on the cipher text, not on the
        // decrypted result.
        const SBlock cipher = LoadBlock(in + off);
        SBlock block = cipher;
        switch (mode) {
        case BLOWFISH_CBC:
            DecryptBlock(block);
            block = Xor(block, chain);
            chain = cipher;
            break;
        case BLOWFISH_CFB:
            EncryptBlock(chain);
            block = Xor(cipher, chain);
            chain = cipher;
            break;
        default:
            DecryptBlock(block);
            break;
        }
        StoreBlock(block, out + off);
    }
}

void CBlowFish::EncryptInPlace(uint8_t* data, size_t n, int mode) const
{
    if (!UsableLength(n) || !data)
        return;
    // Encrypt reads from this copy, so its input and output do not overlap.
    std::vector<uint8_t> copy(data, data + n);
    Encrypt(copy.data(), data, n, mode);
}

void CBlowFish::DecryptInPlace(uint8_t* data, size_t n, int mode) const
{
    if (!UsableLength(n) || !data)
        return;
    std::vector<uint8_t> copy(data, data + n);
    Decrypt(copy.data(), data, n, mode);
}
