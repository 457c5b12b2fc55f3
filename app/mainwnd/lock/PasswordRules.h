#pragma once
// What the lock screen and the password change decide about the logged-in user's password,
// without widgets.
#include <QString>

class CXmlUserInfo;

namespace lock {

// The typed text equals, exactly and with regard to case, the stored password form decoded; an
// undecodable form matches nothing.
bool MatchesStoredPassword(const char* storedForm, const QString& typed);

enum class ChangeResult { Changed, WrongPassword, Mismatch, TooLong };

// Checks the current password and the two new entries; on success the new stored form replaces
// the user's (all 256 bytes). Nothing changes otherwise.
ChangeResult ChangePassword(CXmlUserInfo& user, const QString& current, const QString& newPassword,
                            const QString& confirmation);

}  // namespace lock
