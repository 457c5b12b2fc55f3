/*
 * Carries out the login dialog's work without widgets: it prepares the user root, reads and writes
 * the remembered choices and performs a login attempt. RunLogin goes from the name check through
 * the user's folder and info file to the data center's load, and stores the choices only once that
 * load has succeeded. ReadStoredLogin is the counterpart of WriteLoginKeys, so the two must agree
 * on the keys and on the encoding of the password form.
 */
#include "app/mainwnd/login/LoginProcedure.h"

#include "app/core/DataCenter.h"
#include "app/core/DataCenterConstants.h"
#include "app/core/settings/ConfigFiles.h"
#include "app/core/settings/IniValues.h"
#include "app/core/settings/SettingsConstants.h"
#include "app/core/users/UserFolder.h"
#include "app/core/util/PasswordCodec.h"
#include "app/mainwnd/login/LoginConstants.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstring>

namespace login {

bool PrepareUserRoot(const QString& programFolder)
{
    QDir folder(programFolder);
    // cd() fails when the folder does not exist, so it serves as the existence test; it moves only
    // this local QDir.
    if (folder.cd(QLatin1String(dc::kUserRootFromProgram)))
        return true;
    QDir().mkpath(programFolder + QLatin1Char('/') + QLatin1String(dc::kUserRootFromProgram));
    return false;
}

StoredLogin ReadStoredLogin(const QString& configPath)
{
    StoredLogin stored;
    QSettings file(configPath, QSettings::IniFormat);
    stored.title = settings::ReadText(file, kTitleKey);
    stored.user = settings::ReadText(file, settings::key::kLastUser);
    stored.remember = settings::ReadFlag(file, settings::key::kRememberPassword);
    stored.autoLogin = settings::ReadFlag(file, settings::key::kAutoLogin);
    if (stored.remember) {
        // The form is stored as Latin-1 text, while the password it decodes to is UTF-8.
        const QByteArray form = settings::ReadText(file, settings::key::kRememberedPassword).toLatin1();
        char plain[kPasswordBufferSize] = {};
        // strnlen keeps the length within the buffer even if no terminator is found.
        if (DecryptPassword(form.constData(), plain, sizeof plain))
            stored.password = QString::fromUtf8(plain, static_cast<int>(strnlen(plain, sizeof plain)));
        std::memset(plain, 0, sizeof plain);
    }
    return stored;
}

bool IsValidUserName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        // Compared by code ranges because QChar's own letter test would also accept letters
        // outside ASCII. "cam1" passes; "a/b" and "é" do not.
        const ushort u = c.unicode();
        const bool ascii = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        if (!ascii)
            return false;
    }
    return true;
}

void WriteLoginKeys(const QString& configPath, const LoginEntries& entries)
{
    QSettings file(configPath, QSettings::IniFormat);
    settings::KeepUnreadableFile(file);
    settings::ClearTornLock(file);
    settings::WriteText(file, settings::key::kLastUser, entries.user);
    settings::WriteFlag(file, settings::key::kRememberPassword, entries.remember);
    settings::WriteFlag(file, settings::key::kAutoLogin, entries.autoLogin);
    if (entries.remember) {
        const QByteArray plain = entries.password.toUtf8();
        char form[kPasswordBufferSize] = {};
        if (EncryptPassword(plain.constData(), form, sizeof form))
            settings::WriteText(file, settings::key::kRememberedPassword, QString::fromLatin1(form));
    } else {
        // A password the user asked not to keep does not stay on disk.
        file.remove(QLatin1String(settings::key::kRememberedPassword));
    }
    // Writes the changes out now, before RunLogin goes on to the configuration record.
    file.sync();
}

LoginResult RunLogin(CDataCenter& center, const LoginEntries& entries)
{
    const QString programFolder = center.GetProgramFolder();
    QDir root(programFolder);
    if (!root.cd(QLatin1String(dc::kUserRootFromProgram)) || !IsValidUserName(entries.user))
        return {false, kTipNoUser};

    // Name and folder are set before the load, and a rejected attempt does not reset them; the
    // next attempt with a valid name overwrites them.
    center.SetCurrentUserName(entries.user.toLower());
    center.SetUserFolder(core::BuildUserFolder(root.absolutePath(), entries.user));
    // The two parts are joined as they are, so one of them has to supply the separator.
    if (!QFile::exists(center.GetUserFolder() + QLatin1String(dc::kUserInfoFile)))
        return {false, kTipNoUser};

    const int loaded = center.LoadUserData(entries.password);
    if (loaded == dc::kLoginNoUser)
        return {false, kTipNoUser};
    // Any other failure code is reported to the user as a wrong password.
    if (loaded != dc::kLoginOk)
        return {false, kTipWrongPassword};

    // Reached only after a successful load, so a failed attempt leaves the previously stored
    // choices in place.
    WriteLoginKeys(settings::GlobalConfigPath(programFolder), entries);
    // The record was read before the keys were written; a later save must not undo the choice.
    center.GetConfig().Modify([&](CONFIG_INFO& info) { info.bAutoLogin = entries.autoLogin; });
    // The tip keys are arrays with static lifetime, which lets the result carry a bare pointer.
    return {true, nullptr};
}

// Together with OnAutoLoginClicked this keeps automatic login from being on without a remembered
// password. With both boxes on, clearing this one clears both; checking it leaves the other as it
// is.
void OnRememberClicked(bool checked, bool* autoLogin)
{
    if (!checked)
        *autoLogin = false;
}

void OnAutoLoginClicked(bool checked, bool* remember)
{
    if (checked)
        *remember = true;
}

}  // namespace login
