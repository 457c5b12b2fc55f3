#pragma once
// Texts and limits of the lock screen and the password change.
namespace lock {

inline constexpr char kTipWrongPassword[] = "Tip.The password error!";
inline constexpr char kTipMismatch[] = "Tip.Please make sure the input password is right!";
inline constexpr char kLockText[] = "LockScreen";
inline constexpr char kOriginText[] = "Chang.originPW:";
inline constexpr char kNewText[] = "Chang.Password:";
inline constexpr char kConfirmText[] = "User.Password Check";
inline constexpr char kOkText[] = "OK";
inline constexpr char kCancelText[] = "Cancel";

// The lock field takes the longest password the program lets anyone set (32), so every user can
// unlock; the password change keeps its confirmation field at 30.
inline constexpr int kLockInputChars = 32;
inline constexpr int kPasswordChars = 32;
inline constexpr int kConfirmChars = 30;

}  // namespace lock
