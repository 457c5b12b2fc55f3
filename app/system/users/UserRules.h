#pragma once
// The decisions of the user pages as plain functions: the rights text and mask, the checks of an
// added or modified user, and the operation-log text.
#include <QString>

#include <array>
#include <functional>

namespace users {

using Translator = std::function<QString(const char* key)>;

// The card's rights text: for each set bit 0-7 its translated key with its separator in front
// (none for bit 0, "," for bit 4, a blank otherwise); higher bits are ignored.
QString RightsText(int mask, const Translator& tr);

// The rights mask of the eight rights buttons, bit i from checked[i].
int RightsMask(const std::array<bool, 8>& checked);

// The text key of the first refused check of an added user (password, then name, then
// uniqueness), or nullptr when the user may be added. `taken`: the name is listed already or is
// the logged-in user's.
const char* CheckNewUser(const QString& password, const QString& confirm, const QString& name, bool taken);

// The key that refuses a modified password, or nullptr.
const char* CheckPassword(const QString& password, const QString& confirm);

// Both fields empty on Modify: the stored password stays.
bool KeepsPassword(const QString& password, const QString& confirm);

// Whether a picture path fits the record.
bool PicturePathFits(const QString& path);

// "<translated key><name>", the log line's text.
QString LogText(const QString& translatedKey, const QString& name);

}  // namespace users
