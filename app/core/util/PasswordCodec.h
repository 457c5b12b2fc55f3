#pragma once
// The stored password form: the password's bytes padded with zero bytes to the next multiple of 8
// strictly above their length, Blowfish-ECB encrypted under an 8-byte key, written as upper-case
// hex. Files already written depend on this exact form.
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

// Longest stored form that is read back: 96 cipher bytes.
inline constexpr size_t kMaxStoredFormChars = 192;
// Longest plain password in bytes: the longest whose stored form reads back. A longer one would
// be stored in a form nothing reads, and its user could never log in again.
inline constexpr size_t kMaxPasswordBytes = kMaxStoredFormChars / 2 - 1;
// What every page that sets a password says of one above the limit.
inline constexpr const char* kPasswordTooLongKey = "Tip.The password is too long!";
// The buffers callers keep for either direction.
inline constexpr size_t kPasswordBufferSize = 256;

using PasswordKey = std::array<uint8_t, 8>;
// The default key that every existing file was written with.
inline constexpr PasswordKey kDefaultPasswordKey = {0x05, 0x03, 0x07, 0x02, 0x06, 0x04, 0x03, 0x05};

// The key is a process-wide setting (see PasswordKeySetting.h); it defaults to kDefaultPasswordKey.
void SetPasswordKey(const PasswordKey& key);
PasswordKey GetPasswordKey();

// Whether the password's UTF-8 form is short enough for the stored form (kMaxPasswordBytes). Every
// path that sets a password asks this before anything is stored.
bool PasswordFits(const QString& password);

// Writes the stored form and a terminator into `out`. False (nothing written) when the password
// has kMaxPasswordBytes + 1 bytes or more, or the form and its terminator do not fit `capacity`.
bool EncryptPassword(const char* plain, char* out, size_t capacity);

// Writes the plain password and its terminator. False, with `out` untouched, when the text is not
// a stored form (odd length, a character outside "0"-"9"/"A"-"F", a byte count that is not a
// multiple of 8, more than kMaxStoredFormChars characters) or the result does not fit `capacity`.
bool DecryptPassword(const char* stored, char* out, size_t capacity);

// The marker in front of a protected value in files whose older versions held the plain password.
// No stored form begins with it, since a stored form holds only hex digits.
inline constexpr const char* kProtectionMarker = "{enc}";

// Marker plus stored form of `plain` (UTF-8); the empty text when the password is too long.
QString ProtectPassword(const QString& plain);

// A value with the marker is decrypted; a value without it is a plain password of an older file.
// False when a marked value does not decrypt.
bool ReadProtectedPassword(const QString& value, QString* plain);
