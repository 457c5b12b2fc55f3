/*
 * Checks its input, writes an account's files below the run tree's User folder and reports
 * failures as a SeedResult with a text to show. The steps build on each other: SeedAccount creates
 * the folder and userinfo.xml, SeedLastUser needs the User folder to exist, and SeedDevices
 * refuses an account that has no userinfo.xml. ReadDevsimDevices touches no account; it turns the
 * simulator's text into the SeedDevice list that SeedDevices stores later. Between calls, results
 * pass only through the files and that list.
 */
#include "app/seed/RunTreeSeed.h"

#include "app/core/DataCenter.h"
#include "app/core/records/DeviceRecords.h"
#include "app/core/settings/ConfigFiles.h"
#include "app/core/util/PasswordCodec.h"
#include "app/mainwnd/login/LoginProcedure.h"
#include "app/store/StoreConstants.h"
#include "app/store/XmlUserInfo.h"
#include "app/store/XmlUserList.h"

#include <tinyxml.h>

#include <QDir>
#include <QFile>
#include <QMap>

#include <cstring>

namespace seed {
namespace {

// Goes into the XML text of a new data.xml without escaping, so it must not hold characters such
// as & or <.
constexpr char kRootGroupName[] = "Root";
constexpr int kAllRights = 255;

SeedResult Fail(const QString& error)
{
    return {false, error};
}

QString UserFolder(const QString& runTree, const QString& user)
{
    return QDir(runTree).absoluteFilePath(QStringLiteral("User/") + user);
}

// Fills a fixed record field with UTF-8 text. The whole field is zeroed first and at most N - 1
// bytes are copied, so the text is always zero-terminated: a field of 32 bytes takes up to 31
// bytes and longer text is cut there.
template <size_t N>
void CopyText(char (&field)[N], const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::memset(field, 0, N);
    std::memcpy(field, bytes.constData(), std::min<size_t>(N - 1, size_t(bytes.size())));
}

}  // namespace

int ProtocolOfFamily(const QString& family)
{
    // The match is exact and case-sensitive: "GT" gives 9, while "gt" or an empty family gives -1.
    static const QMap<QString, int> kProtocols{{QStringLiteral("GT"), 9}, {QStringLiteral("KLW"), 10},
                                               {QStringLiteral("SK"), 11}, {QStringLiteral("YOKO"), 7}};
    return kProtocols.value(family, -1);
}

SeedResult ReadDevsimDevices(const QString& configPath, const QString& deviceLines, QList<SeedDevice>* devices)
{
    TiXmlDocument doc;
    if (!doc.LoadFile(configPath.toUtf8().constData()))
        return Fail(QStringLiteral("cannot read the simulator configuration %1").arg(configPath));
    QMap<QString, SeedDevice> configured;
    const TiXmlElement* root = doc.RootElement();
    // A document without a root element leaves the map empty, and then the first well-formed
    // device line fails as not configured.
    for (const TiXmlElement* e = root ? root->FirstChildElement("Device") : nullptr; e;
         e = e->NextSiblingElement("Device")) {
        SeedDevice device;
        device.name = QString::fromUtf8(e->Attribute("name") ? e->Attribute("name") : "");
        device.protocolId = ProtocolOfFamily(QString::fromUtf8(e->Attribute("family") ? e->Attribute("family") : ""));
        device.user = QString::fromUtf8(e->Attribute("user") ? e->Attribute("user") : "");
        device.password = QString::fromUtf8(e->Attribute("password") ? e->Attribute("password") : "");
        // QueryIntAttribute leaves its target alone when the attribute is missing, so the channel
        // count then stays at the 0 of a new SeedDevice.
        if (const TiXmlElement* channels = e->FirstChildElement("Channels"))
            channels->QueryIntAttribute("count", &device.channels);
        // Two Device elements of the same name do not both survive: insert replaces the earlier
        // one.
        configured.insert(device.name, device);
    }
    for (const QString& line : deviceLines.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Other output of the simulator is skipped, not refused. value(0) also gives an empty
        // string for a line of blanks, where words[0] would be out of range.
        if (words.value(0) != QLatin1String("device"))
            continue;
        bool portOk = false;
        // value(3) is empty on a short line, so the conversion fails and the check below reports
        // it. "device cam1 HOST 9000" gives four words and port 9000; a fifth word makes the line
        // malformed.
        const int port = words.value(3).toInt(&portOk);
        if (words.size() != 4 || !portOk)
            return Fail(QStringLiteral("malformed device line: %1").arg(line));
        if (!configured.contains(words[1]))
            return Fail(QStringLiteral("device %1 is not in %2").arg(words[1], configPath));
        SeedDevice device = configured.value(words[1]);
        // The family is checked here and not while reading the configuration, so a device of an
        // unknown family does no harm as long as no line names it.
        if (device.protocolId < 0)
            return Fail(QStringLiteral("device %1 has a family no adapter serves").arg(words[1]));
        device.address = words[2];
        device.port = port;
        // Devices are appended in line order as they pass, so after an error the list still holds
        // those of the earlier lines.
        devices->append(device);
    }
    return {true, QString()};
}

SeedResult SeedAccount(const QString& runTree, const QString& user, const QString& password)
{
    // The name becomes a folder name below User, so it is checked before any path is built from
    // it. All checks come before mkpath, which is the first step that changes the disk.
    if (!login::IsValidUserName(user))
        return Fail(QStringLiteral("a user name is letters and digits only"));
    if (password.isEmpty())
        return Fail(QStringLiteral("the password is empty"));
    if (!PasswordFits(password))
        return Fail(QStringLiteral("the password is too long: at most %1 bytes of UTF-8 text").arg(kMaxPasswordBytes));
    const QString folder = UserFolder(runTree, user);
    // userinfo.xml is what marks an account as existing. A bare folder without it is accepted and
    // filled.
    if (QFile::exists(folder + QStringLiteral("/userinfo.xml")))
        return Fail(QStringLiteral("the account %1 exists already").arg(user));
    if (!QDir().mkpath(folder))
        return Fail(QStringLiteral("cannot create %1").arg(folder));

    CXmlUserInfo info;
    info.UserID = 1;
    CopyText(info.UserName, user);
    char stored[kPasswordBufferSize] = {};
    // Kept in a variable because constData points into this array, which has to live until
    // EncryptPassword has read it.
    const QByteArray typed = password.toUtf8();
    if (!EncryptPassword(typed.constData(), stored, sizeof stored))
        return Fail(QStringLiteral("the password cannot be stored"));
    CopyText(info.UserPassword, QString::fromUtf8(stored));
    info.UserType = kUserSystemManager;
    info.UserPower = kAllRights;
    if (info.SaveFile((folder + QStringLiteral("/userinfo.xml")).toUtf8().constData()) != store::kOk)
        return Fail(QStringLiteral("cannot write %1/userinfo.xml").arg(folder));

    CXmlUserList list;
    USER_LIST_ITEM entry;
    CopyText(entry.UserName, user);
    list.AddUser(entry);
    if (list.SaveFile((folder + QStringLiteral("/userlist.xml")).toUtf8().constData()) != store::kOk)
        return Fail(QStringLiteral("cannot write %1/userlist.xml").arg(folder));
    return {true, QString()};
}

SeedResult SeedLastUser(const QString& runTree, const QString& user)
{
    const QString config = settings::GlobalConfigPath(QDir(runTree).absoluteFilePath(QStringLiteral("bin")));
    if (config.isEmpty())
        return Fail(QStringLiteral("there is no folder %1/User").arg(runTree));
    login::WriteLoginKeys(config, login::LoginEntries{user, QString(), false, false});
    // The write is checked by its effect: the user name is read back from the file, and a
    // different name there counts as a failed write.
    if (login::ReadStoredLogin(config).user != user)
        return Fail(QStringLiteral("cannot write %1").arg(config));
    return {true, QString()};
}

void LoadAccountDevices(CDataCenter& center, const QString& runTree, const QString& user)
{
    // The program folder, user name and user folder are set before the load calls, which take no
    // path of their own. The name is passed in lower case, while the folder keeps the spelling
    // given.
    center.SetProgramFolder(QDir(runTree).absoluteFilePath(QStringLiteral("bin")));
    center.SetCurrentUserName(user.toLower());
    center.SetUserFolder(UserFolder(runTree, user));
    center.LoadGroups();
    center.LoadDevices();
}

SeedResult SeedDevices(const QString& runTree, const QString& user, const QList<SeedDevice>& devices)
{
    const QString folder = UserFolder(runTree, user);
    if (!QFile::exists(folder + QStringLiteral("/userinfo.xml")))
        return Fail(QStringLiteral("there is no account %1").arg(user));
    const QString deviceFile = folder + QStringLiteral("/data.xml");
    // A first data.xml gets just the root group with ID 0. The QFile is local to this block, so it
    // is flushed and closed before LoadAccountDevices reads the file. An existing file is left as
    // it is and the new devices are added to its list.
    if (!QFile::exists(deviceFile)) {
        QFile file(deviceFile);
        if (!file.open(QIODevice::WriteOnly))
            return Fail(QStringLiteral("cannot write %1").arg(deviceFile));
        file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<GlobalID ID=\"1\" />\n<OrgInfo>\n"
                                  "  <Org ID=\"0\" OrgID=\"0\" OrgName=\"%1\" OrgType=\"0\" />\n</OrgInfo>\n")
                       .arg(QLatin1String(kRootGroupName))
                       .toUtf8());
    }

    CDataCenter center;
    LoadAccountDevices(center, runTree, user);
    for (const SeedDevice& seed : devices) {
        DEVICE_INFO device;
        CopyText(device.DevName, seed.name);
        CopyText(device.Adress, seed.address);
        CopyText(device.UserName, seed.user);
        CopyText(device.PassWord, seed.password);
        device.Port = seed.port;
        device.DevFac = seed.protocolId;
        device.TotalChannel = seed.channels;
        // Matches the Org ID="0" written into a new data.xml, which places the device directly
        // under the root group.
        device.OrgID = 0;
        if (center.AddDevice(device) <= 0)
            return Fail(QStringLiteral("device %1 was refused (listed already?)").arg(seed.name));
    }
    // Saved once, after the loop: a refused device returns before this point, so this save never
    // runs with a partly added list.
    if (center.SaveDeviceFile() != store::kOk)
        return Fail(QStringLiteral("cannot write %1").arg(deviceFile));
    return {true, QString()};
}

}  // namespace seed
