/*
 * Converts passwords to and from their stored hex form. Encryption pads, enciphers and then writes
 * hex; decryption takes the same steps backwards and finds the password's end at the first zero
 * byte. Both build a fresh cipher from the current key, and the two QString functions add or check
 * the marker around them.
 */
#include "app/core/util/PasswordCodec.h"

#include "app/core/util/BlowFish.h"
#include "app/core/util/HexCodec.h"

#include <QByteArray>

#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Guards g_key; readers get a copy, so a key change cannot alter a cipher that is being built.
std::mutex g_keyMutex;
PasswordKey g_key = kDefaultPasswordKey;

CBlowFish MakeCipher()
{
    const PasswordKey key = GetPasswordKey();
    return CBlowFish(key.data(), key.size(), SBlock{});
}

}  // namespace

void SetPasswordKey(const PasswordKey& key)
{
    std::lock_guard<std::mutex> lock(g_keyMutex);
    g_key = key;
}

PasswordKey GetPasswordKey()
{
    std::lock_guard<std::mutex> lock(g_keyMutex);
    return g_key;
}

bool PasswordFits(const QString& password)
{
    return static_cast<size_t>(password.toUtf8().size()) <= kMaxPasswordBytes;
}

bool EncryptPassword(const char* plain, char* out, size_t capacity)
{
    if (!plain || !out)
        return false;
    const size_t n = std::strlen(plain);
    if (n > kMaxPasswordBytes)
        return false;
    // At least one zero byte is always added: 0 bytes become 8, 8 become 16, and the longest
    // password of 95 becomes 96, which is exactly the 192 characters that DecryptPassword accepts.
    const size_t padded = 8 * (n / 8 + 1);
    // Two digits per byte plus the terminator: an 8-byte password needs 33 bytes.
    if (2 * padded + 1 > capacity)
        return false;
    std::vector<uint8_t> in(padded, 0);
    std::memcpy(in.data(), plain, n);
    std::vector<uint8_t> cipher(padded, 0);
    MakeCipher().Encrypt(in.data(), cipher.data(), padded, BLOWFISH_ECB);
    HexEncode(cipher.data(), out, padded);
    out[2 * padded] = '\0';
    return true;
}

bool DecryptPassword(const char* stored, char* out, size_t capacity)
{
    if (!stored || !out)
        return false;
    // Checked before decoding, so the text fits the fixed work buffer.
    if (std::strlen(stored) > kMaxStoredFormChars)
        return false;
    uint8_t work[kMaxStoredFormChars / 2] = {};
    size_t m = 0;
    if (!HexDecode(stored, work, sizeof(work), &m) || m % 8 != 0)
        return false;
    // The extra zero byte ends the text even when the decrypted blocks contain no zero, as may
    // happen with a wrong key.
    std::vector<uint8_t> plain(m + 1, 0);
    // An empty stored form has no blocks and reads back as the empty password.
    if (m > 0)
        MakeCipher().Decrypt(work, plain.data(), m, BLOWFISH_ECB);
    const size_t length = std::strlen(reinterpret_cast<const char*>(plain.data()));
    if (length + 1 > capacity)
        return false;
    std::memcpy(out, plain.data(), length + 1);
    return true;
}

QString ProtectPassword(const QString& plain)
{
    char stored[kPasswordBufferSize] = {};
    if (!EncryptPassword(plain.toUtf8().constData(), stored, sizeof(stored)))
        return QString();
    return QLatin1String(kProtectionMarker) + QLatin1String(stored);
}

bool ReadProtectedPassword(const QString& value, QString* plain)
{
    const QLatin1String marker(kProtectionMarker);
    // Without the marker the value is passed through unchanged and counts as success; a null
    // target only skips the output.
    if (!value.startsWith(marker)) {
        if (plain)
            *plain = value;
        return true;
    }
    char decoded[kPasswordBufferSize] = {};
    if (!DecryptPassword(value.mid(marker.size()).toLatin1().constData(), decoded, sizeof(decoded)))
        return false;
    if (plain)
        *plain = QString::fromUtf8(decoded);
    return true;
}
