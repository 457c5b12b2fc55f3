#pragma once
// Texts and values of the login dialog.

namespace login {

inline constexpr char kTipNoUser[] = "Tip.Can't find the user!";
inline constexpr char kTipWrongPassword[] = "Tip.The password error!";
inline constexpr char kTitleKey[] = "Basic/Title";
// User names are ASCII letters and digits only, so a name can never leave the user root.
inline constexpr char kUserNamePattern[] = "[a-zA-Z0-9]*";

}  // namespace login
