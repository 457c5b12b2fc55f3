/*
 * Decides what the current user may do, removes users and writes the login information to disk.
 * Rights are bits of the user's power mask, with the administrator recognised by name alone.
 * Saving touches two places: the user's own file and the remembered-password entries of the global
 * settings file.
 */
#include "app/core/DataCenter.h"

#include "app/core/DataCenterConstants.h"
#include "app/core/settings/ConfigFiles.h"
#include "app/core/settings/IniValues.h"
#include "app/core/settings/SettingsConstants.h"
#include "app/store/LogDatabase.h"
#include "app/store/XmlUserInfo.h"
#include "app/store/XmlUserList.h"

#include <QDir>
#include <QSettings>

bool CDataCenter::IsAdmin() const
{
    return GetCurrentUserName().toLower() == QLatin1String(dc::kAdministratorName);
}

bool CDataCenter::HasRight(int right)
{
    // The administrator passes for every right except decoder management, which still needs its
    // bit in the mask.
    if (IsAdmin() && right != dc::kRightDecoderManagement)
        return true;
    // The range check comes before the shift, as a negative shift count is undefined. Right 3, for
    // example, tests 1 << 3 = 8.
    if (right < 0 || right >= dc::kRightCount)
        return false;
    return (m_userInfo->UserPower & (1 << right)) != 0;
}

int CDataCenter::DeleteUser(int userId)
{
    USER_LIST_ITEM entry;
    // The lookup must come before the removal, because the log tables are dropped by user name and
    // only the id is known here.
    if (m_userList->FindUserById(userId, entry) != 0)
        return -1;
    if (m_logDb)
        m_logDb->DropTables(QString::fromUtf8(entry.UserName));
    return m_userList->RemoveUserById(userId);
}

int CDataCenter::SaveUserInfo(bool remember)
{
    const QString userFolder = GetUserFolder();
    QDir().mkpath(userFolder);
    m_userInfo->SaveFile(UserFilePath(dc::kUserInfoFile).toUtf8().constData());

    const QString globalPath = settings::GlobalConfigPath(GetProgramFolder());
    if (globalPath.isEmpty())
        return -1;
    QSettings file(globalPath, QSettings::IniFormat);
    settings::KeepUnreadableFile(file);
    settings::ClearTornLock(file);
    // Any other user type takes the else branch even when `remember` is true.
    if (m_userInfo->UserType == kUserSystemManager && remember)
        settings::WriteText(file, settings::key::kRememberedPassword, QString::fromUtf8(m_userInfo->UserPassword));
    else {
        settings::WriteFlag(file, settings::key::kRememberPassword, false);
        // Not remembering also forgets the stored form of the old password.
        file.remove(QLatin1String(settings::key::kRememberedPassword));
    }
    // Writes pending changes out now instead of leaving it to the QSettings destructor.
    file.sync();
    return 0;
}
