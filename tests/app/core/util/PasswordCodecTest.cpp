/*
 * Follows a password from plain text to its stored hex form and back, with the limits on its
 * length, the marker that tells stored forms from plain values, and the key read from a settings
 * file. EncryptPassword and DecryptPassword are checked against each other and against a form
 * built by hand with CBlowFish and HexEncode. The key is shared by the whole process, so a test
 * that changes it must put the default back before it ends. The last test covers the hex decoder
 * alone.
 */
#include "app/core/util/BlowFish.h"
#include "app/core/util/HexCodec.h"
#include "app/core/util/PasswordCodec.h"
#include "app/core/util/PasswordKeySetting.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace {

// The buffer starts zeroed, so a refused password gives an empty string. EXPECT is used because
// ASSERT can't be used in a function that returns a value.
std::string Encrypt(const std::string& plain)
{
    char out[kPasswordBufferSize] = {};
    EXPECT_TRUE(EncryptPassword(plain.c_str(), out, sizeof(out)));
    return out;
}

TEST(PasswordCodec, StoredFormLengthsAndRoundTrip)
{
    // At least one padding byte is added, so the form has bytes / 8 + 1 blocks of 16 hex
    // characters. 7 bytes fit in one block and give 16 characters, 8 bytes need a second block and
    // give 32, and 95 bytes give 12 blocks or 192 characters.
    const struct {
        size_t bytes;
        size_t chars;
    } cases[] = {{0, 16}, {7, 16}, {8, 32}, {9, 32}, {15, 32}, {16, 48}, {95, 192}};
    for (const auto& c : cases) {
        const std::string plain(c.bytes, 'p');
        const std::string stored = Encrypt(plain);
        EXPECT_EQ(stored.size(), c.chars) << c.bytes << " bytes";
        EXPECT_EQ(stored.find_first_not_of("0123456789ABCDEF"), std::string::npos);
        char back[kPasswordBufferSize] = {};
        ASSERT_TRUE(DecryptPassword(stored.c_str(), back, sizeof(back)));
        EXPECT_EQ(plain, back);
    }
}

TEST(PasswordCodec, EveryPasswordItStoresReadsBack)
{
    // A stored form the reader refuses would lock its user out for good.
    for (size_t bytes = 0; bytes <= 2 * kMaxPasswordBytes; ++bytes) {
        const std::string plain(bytes, 'a');
        char stored[kPasswordBufferSize] = {};
        // The loop runs to twice the limit, so both answers occur. PasswordFits must agree with
        // EncryptPassword at each length, or a password would be accepted first and then fail to
        // be stored.
        if (!EncryptPassword(plain.c_str(), stored, sizeof stored)) {
            EXPECT_FALSE(PasswordFits(QString::fromStdString(plain))) << bytes << " bytes";
            continue;
        }
        EXPECT_TRUE(PasswordFits(QString::fromStdString(plain))) << bytes << " bytes";
        char back[kPasswordBufferSize] = {};
        ASSERT_TRUE(DecryptPassword(stored, back, sizeof back)) << bytes << " bytes";
        EXPECT_EQ(plain, back);
    }
}

TEST(PasswordCodec, TheLimitCountsBytesOfMultiByteText)
{
    // 31 three-byte characters and two letters are 95 bytes; one letter more is too long.
    const QString edge = QString(31, QChar(0x4e2d)) + QStringLiteral("ab");
    ASSERT_EQ(edge.toUtf8().size(), 95);
    EXPECT_TRUE(PasswordFits(edge));
    EXPECT_FALSE(PasswordFits(edge + QLatin1Char('c')));
    // 24 four-byte characters are 96 bytes.
    EXPECT_FALSE(PasswordFits(QString::fromUcs4(U"\U0001F600").repeated(24)));
    // 23 of these characters are 92 bytes and the next one jumps to 96, past the limit of 95. In
    // QString each takes two QChars, so counting QChars would give 48 for the refused text and let
    // it through.
    EXPECT_TRUE(PasswordFits(QString::fromUcs4(U"\U0001F600").repeated(23)));
}

TEST(PasswordCodec, StoredFormOfTheDefaultKeyIsStable)
{
    // Files written by earlier versions hold exactly this form; it must never change.
    const std::string stored = Encrypt("admin");
    // The expected form is built step by step from a fixed key, zero padding to 8 bytes and one
    // ECB block. A change to the default key, the padding or the cipher mode therefore fails here,
    // even though a round trip would still succeed.
    const uint8_t key[] = {0x05, 0x03, 0x07, 0x02, 0x06, 0x04, 0x03, 0x05};
    CBlowFish cipher(key, sizeof(key), SBlock{});
    const uint8_t padded[8] = {'a', 'd', 'm', 'i', 'n', 0, 0, 0};
    uint8_t expected[8];
    cipher.Encrypt(padded, expected, 8, BLOWFISH_ECB);
    // Eight bytes give 16 characters; the 17th stays zero and ends the string for the comparison.
    char hex[17] = {};
    HexEncode(expected, hex, 8);
    EXPECT_EQ(stored, hex);
}

TEST(PasswordCodec, RefusesWhatIsNotAStoredForm)
{
    const std::string good = Encrypt("secret-secret");  // 32 characters
    std::string lower = good;
    for (char& c : lower)
        c = char(std::tolower(c));
    const std::string cases[] = {
        lower,                           // lower-case hex
        good.substr(0, 30),              // 15 bytes: not whole blocks
        good.substr(0, 15),              // odd length
        "ZZ" + good.substr(2),           // not hex
        std::string(kMaxStoredFormChars + 16, 'A'),  // longer than any accepted form
    };
    for (const std::string& text : cases) {
        char out[kPasswordBufferSize];
        // The fill makes even a lone terminator visible: a refusal must come before anything is
        // written to the caller's buffer.
        std::memset(out, 'x', sizeof(out));
        EXPECT_FALSE(DecryptPassword(text.c_str(), out, sizeof(out))) << text;
        EXPECT_EQ(out[0], 'x') << "output touched for " << text;
    }
}

TEST(PasswordCodec, EmptyTextAndZeroCipherBytes)
{
    char out[kPasswordBufferSize] = {'x'};
    // An empty stored text is accepted and reads as the empty password, although encrypting an
    // empty password gives 16 characters. The x placed in front shows that the terminator is
    // really written.
    ASSERT_TRUE(DecryptPassword("", out, sizeof(out)));
    EXPECT_STREQ(out, "");

    // A stored form whose cipher bytes are zero decrypts all of them, not only up to a zero byte.
    const uint8_t key[] = {0x05, 0x03, 0x07, 0x02, 0x06, 0x04, 0x03, 0x05};
    CBlowFish cipher(key, sizeof(key), SBlock{});
    const uint8_t zeros[8] = {};
    // The ninth byte stays zero, so the block can be compared as a C string even when none of its
    // 8 bytes is zero.
    uint8_t plain[9] = {};
    cipher.Decrypt(zeros, plain, 8, BLOWFISH_ECB);
    ASSERT_TRUE(DecryptPassword("0000000000000000", out, sizeof(out)));
    EXPECT_STREQ(out, reinterpret_cast<const char*>(plain));
}

TEST(PasswordCodec, BoundsOfPasswordsAndBuffers)
{
    char out[kPasswordBufferSize] = {};
    // One byte over the limit is the shortest password that must be refused.
    const std::string tooLong(kMaxPasswordBytes + 1, 'x');
    EXPECT_FALSE(EncryptPassword(tooLong.c_str(), out, sizeof(out)));
    EXPECT_EQ(out[0], '\0');

    char small[16] = {};  // a 16-character form needs 17 bytes with its terminator
    EXPECT_FALSE(EncryptPassword("abc", small, sizeof(small)));
    char exact[17] = {};
    EXPECT_TRUE(EncryptPassword("abc", exact, sizeof(exact)));

    const std::string stored = Encrypt("abcdef");
    // Four bytes can't take "abcdef" and its terminator, which need seven. The call has to refuse
    // instead of cutting the password short.
    char tiny[4] = {'x'};
    EXPECT_FALSE(DecryptPassword(stored.c_str(), tiny, sizeof(tiny)));
    EXPECT_EQ(tiny[0], 'x');
}

TEST(PasswordCodec, ProtectionMarkerAndLegacyPlainValues)
{
    const QString protectedValue = ProtectPassword(QStringLiteral("p\u00e4ss"));
    ASSERT_TRUE(protectedValue.startsWith(QLatin1String(kProtectionMarker)));
    QString plain;
    ASSERT_TRUE(ReadProtectedPassword(protectedValue, &plain));
    EXPECT_EQ(plain, QStringLiteral("p\u00e4ss"));

    // A value without the marker is handed back unchanged, which keeps settings that hold a plain
    // password readable.
    ASSERT_TRUE(ReadProtectedPassword(QStringLiteral("oldplain"), &plain));
    EXPECT_EQ(plain, QStringLiteral("oldplain"));

    // Once the marker is present the rest must be a stored form, so XYZ is an error and is not
    // returned as a plain password.
    EXPECT_FALSE(ReadProtectedPassword(QLatin1String(kProtectionMarker) + QStringLiteral("XYZ"), &plain));
}

TEST(PasswordCodec, KeyComesFromTheSettingAndDefaultsToTheBuiltInOne)
{
    const std::string withDefault = Encrypt("admin");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath("Config.ini");

    EXPECT_FALSE(ApplyPasswordKeySetting(ini));  // no file, no entry: default stays
    EXPECT_EQ(Encrypt("admin"), withDefault);

    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Security]\nPasswordKey=0102030405060708\n");
    f.close();
    // From here on the key of the file is used by both directions: the form differs from the
    // default one, yet it still reads back.
    ASSERT_TRUE(ApplyPasswordKeySetting(ini));
    const std::string withOther = Encrypt("admin");
    EXPECT_NE(withOther, withDefault);
    char back[kPasswordBufferSize] = {};
    ASSERT_TRUE(DecryptPassword(withOther.c_str(), back, sizeof(back)));
    EXPECT_STREQ(back, "admin");

    // Puts the shared key back; tests that run later in the same process and compare with the
    // default form would fail otherwise.
    SetPasswordKey(kDefaultPasswordKey);
    EXPECT_EQ(Encrypt("admin"), withDefault);
}

TEST(HexCodec, DecodeRulesAndCapacity)
{
    uint8_t out[4] = {};
    size_t n = 0;
    EXPECT_TRUE(HexDecode("00FF7A", out, sizeof(out), &n));
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(out[2], 0x7A);
    EXPECT_TRUE(HexDecode("", out, sizeof(out), &n));
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(HexDecode("ABC", out, sizeof(out), &n));
    // Decoding goes pair by pair and n counts the bytes written even on failure: 12 gives one
    // byte, then the lower-case a stops it. The next call fails for another reason, as five bytes
    // don't fit in four.
    EXPECT_FALSE(HexDecode("12ab", out, sizeof(out), &n));
    EXPECT_EQ(n, 1u);  // bytes before the fault stay written
    EXPECT_FALSE(HexDecode("0011223344", out, sizeof(out), &n));
}

}  // namespace
