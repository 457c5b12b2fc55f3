/*
 * Decides whether typed text matches a stored password form and swaps in a new form.
 * ChangePassword starts with MatchesStoredPassword and writes to the user record only after the
 * current password, the confirmation and the length have all passed.
 */
#include "app/mainwnd/lock/PasswordRules.h"

#include "app/core/util/PasswordCodec.h"
#include "app/store/XmlUserInfo.h"

#include <cstring>

namespace lock {

bool MatchesStoredPassword(const char* storedForm, const QString& typed)
{
    char plain[kPasswordBufferSize] = {};
    if (storedForm == nullptr || !DecryptPassword(storedForm, plain, sizeof plain))
        return false;
    // The result is taken before the buffer is zeroed on the next step.
    const bool same = QString::fromUtf8(plain) == typed;
    std::memset(plain, 0, sizeof plain);
    return same;
}

ChangeResult ChangePassword(CXmlUserInfo& user, const QString& current, const QString& newPassword,
                            const QString& confirmation)
{
    if (!MatchesStoredPassword(user.UserPassword, current))
        return ChangeResult::WrongPassword;
    if (newPassword != confirmation)
        return ChangeResult::Mismatch;
    // Encoding goes to a local buffer, so a failure leaves the user's form untouched.
    char stored[kPasswordBufferSize] = {};
    if (!PasswordFits(newPassword) || !EncryptPassword(newPassword.toUtf8().constData(), stored, sizeof stored))
        return ChangeResult::TooLong;
    static_assert(sizeof stored <= sizeof user.UserPassword, "the stored form fills the user's field");
    std::memcpy(user.UserPassword, stored, sizeof stored);
    return ChangeResult::Changed;
}

}  // namespace lock
