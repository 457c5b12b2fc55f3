#pragma once
// The login dialog's rules without its widgets: what the dialog starts with, and one login
// attempt against the data center.
#include <QString>

class CDataCenter;

namespace login {

// The four login keys of the global Config.ini as the dialog starts with them.
struct StoredLogin {
    QString title;        // "Basic/Title"
    QString user;         // "Login/User"
    bool remember = false;
    bool autoLogin = false;
    QString password;     // decoded "Login/PW"; empty unless remembered and decodable
};

// What the user entered.
struct LoginEntries {
    QString user;
    QString password;
    bool remember = false;
    bool autoLogin = false;
};

struct LoginResult {
    bool accepted = false;
    const char* tipKey = nullptr; // the message to show when not accepted
};

// Enters "<program>/../User" or creates it; false when it had to be created (or could not be),
// in which case the dialog keeps its OK button disabled for its whole life.
bool PrepareUserRoot(const QString& programFolder);

// Reads the start values from `configPath`; a missing or unreadable file gives the defaults.
StoredLogin ReadStoredLogin(const QString& configPath);

// Only ASCII letters and digits, at least one.
bool IsValidUserName(const QString& name);

// One attempt: checks the name, sets the data center's user name (lower-cased) and folder, loads
// the user's data (the data center checks the password before it loads anything) and, on success,
// writes the login keys to the global Config.ini.
LoginResult RunLogin(CDataCenter& center, const LoginEntries& entries);

// Writes the four login keys; the remembered password goes when remembering is off.
void WriteLoginKeys(const QString& configPath, const LoginEntries& entries);

// The coupling of the two boxes on user clicks: unchecking remember unchecks auto-login,
// checking auto-login checks remember.
void OnRememberClicked(bool checked, bool* autoLogin);
void OnAutoLoginClicked(bool checked, bool* remember);

}  // namespace login
