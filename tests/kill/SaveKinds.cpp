/*
 * Writes six kinds of configuration save in two versions, A and B, using the program's own stores,
 * and reads the results back. The table in SaveKinds() ties a kind's name to the files it writes
 * and its save function; a false flag selects A, a true one B. PrepareRoot has to run first, since
 * the saves rely on its folders and the map save copies one of its pictures. Version content is
 * built from constants and loop counters, not from clocks or the root path, so files saved under
 * different roots can be compared byte for byte.
 */
#include "tests/kill/SaveKinds.h"

#include "app/core/settings/ConfigFiles.h"
#include "app/core/util/FixedText.h"
#include "app/emap/EmapConstants.h"
#include "app/emap/MapDocument.h"
#include "app/store/AlarmLinkManager.h"
#include "app/store/LogDatabase.h"
#include "app/store/StoreConstants.h"
#include "app/store/XMLDeviceInfo.h"
#include "app/store/XmlFileIo.h"
#include "app/store/XmlUserInfo.h"
#include "app/store/XmlUserList.h"
#include "app/tvwall/TvWallConstants.h"
#include "app/tvwall/TvWallLayout.h"
#include "platform/AutoStart.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <tinyxml.h>

#include <atomic>
#include <cstring>
#include <memory>

namespace killtest {
namespace {

// The paths in the SaveKinds() table spell this name out, so the two have to change together.
const char* const kUser = "alice";

QString UserFolder(const QString& root)
{
    return root + QStringLiteral("/User/") + QLatin1String(kUser);
}

QByteArray Path8(const QString& path)
{
    return path.toUtf8();
}

template <size_t N>
void Text(char (&field)[N], const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    CopyFixedText(field, N, bytes.constData());
}

// The device list as the device pages keep it: groups, devices under them, a video group. B is
// the larger list, so its write takes longer than A's.
void FillDevices(XMLDeviceInfo& store, bool b)
{
    // A gets 2 groups of 2 devices, 4 in all; B gets 4 groups of 16, 64 in all.
    const int groups = b ? 4 : 2;
    const int perGroup = b ? 16 : 2;
    for (int g = 0; g < groups; ++g) {
        ORG_INFO org;
        Text(org.OrgName, QStringLiteral("Site %1%2").arg(b ? "B" : "A").arg(g));
        // org.ID is read for the devices only after AddOrg, and device.ID for the video only after
        // AddDevice, so these calls must keep their order for the entries to refer to each other.
        store.AddOrg(org);
        for (int d = 0; d < perGroup; ++d) {
            DEVICE_INFO device;
            Text(device.DevName, QStringLiteral("NVR %1-%2").arg(g).arg(d));
            Text(device.Adress, QStringLiteral("127.0.%1.%2").arg(g + 1).arg(d + 1));
            Text(device.UserName, QStringLiteral("admin"));
            Text(device.PassWord, QStringLiteral("pass%1").arg(d));
            device.Port = 37777 + d;
            device.TotalChannel = 4;
            device.OrgID = org.ID;
            device.DevType = 1;
            device.DevFac = d % 4;
            store.AddDevice(device);
            store.AddVideo(Video_Channel{device.ID, org.ID, -1});
        }
    }
}

bool SaveDevices(const QString& root, bool b)
{
    XMLDeviceInfo store;
    if (!store.SetPath(Path8(UserFolder(root) + QStringLiteral("/data.xml")).constData()))
        return false;
    FillDevices(store, b);
    return store.saveFile() == store::kOk;
}

// The user card's OK on a new user: the user's information file, the user's device list, then
// the user list, in the order the user page writes them.
bool SaveUsers(const QString& root, bool b)
{
    const QString folder = UserFolder(root);
    CXmlUserInfo info;
    info.UserID = 2;
    Text(info.UserName, QLatin1String(kUser));
    Text(info.UserPassword, b ? QStringLiteral("c2VjcmV0Qg==") : QStringLiteral("c2VjcmV0QQ=="));
    Text(info.UserPhone, b ? QStringLiteral("555-0199") : QStringLiteral("555-0100"));
    info.UserType = kUserNormal;
    info.UserPower = b ? 0x7fff : 0x0f;
    for (int d = 0; d < (b ? 24 : 2); ++d) {
        USER_DEVICE_ITEM device;
        Text(device.DeviceName, QStringLiteral("Cam %1").arg(d));
        Text(device.DeviceIP, QStringLiteral("127.0.9.%1").arg(d + 1));
        device.DevicePort = 8000 + d;
        device.ID = d + 1;
        info.AddDevice(device);
    }
    // Each file has to be written before the next is tried. A kill in between leaves new and old
    // files side by side, which the kill test accepts because it matches each file against A and B
    // by itself.
    if (info.SaveFile(Path8(folder + QStringLiteral("/userinfo.xml")).constData()) != store::kOk)
        return false;
    XMLDeviceInfo devices;
    if (!devices.SetPath(Path8(folder + QStringLiteral("/data.xml")).constData()))
        return false;
    FillDevices(devices, b);
    if (devices.saveFile() != store::kOk)
        return false;
    CXmlUserList list;
    for (const char* name : {"admin", kUser, "bob", "carol"}) {
        if (!b && std::strcmp(name, "bob") == 0)
            break;
        USER_LIST_ITEM entry;
        Text(entry.UserName, QLatin1String(name));
        list.AddUser(entry);
    }
    const QString listPath = root + QStringLiteral("/User/") + QLatin1String(store::kUserListFile);
    return list.SaveFile(Path8(listPath).constData()) == store::kOk;
}

// The settings page's OK: the autostart entry, then both Config.ini files.
bool SaveSettings(const QString& root, bool b)
{
    // Makes the autostart entry land in this root's xdg folder, where the SaveKinds() table
    // expects it, and not in the configuration of the user running the test. It must be set before
    // WriteAutoStart is called.
    qputenv("XDG_CONFIG_HOME", Path8(root + QStringLiteral("/xdg")));
    if (!platform::WriteAutoStart(b ? QStringLiteral("/opt/b b/Tavren3") : QStringLiteral("/opt/a/Tavren3")))
        return false;
    CONFIG_INFO c;
    c.strLanguage = b ? QStringLiteral("Chinese") : QStringLiteral("English");
    c.bAutoStart = true;
    c.bRecoverPreview = b;
    c.ddns.strServer = b ? QStringLiteral("ddns.b.test") : QStringLiteral("ddns.a.test");
    c.ddns.strPassword = b ? QStringLiteral("ddns-b") : QStringLiteral("ddns-a");
    c.alarm.nWindowsCount = b ? 16 : 4;
    // Never the root itself: the versions are compared across roots byte for byte.
    c.storage.strPicturePath = b ? QStringLiteral("/srv/pictures-b") : QStringLiteral("/srv/pictures-a");
    c.logKeep.nAlarmLogDays = b ? 90 : 30;
    return settings::SaveConfigFiles(UserFolder(root), root + QStringLiteral("/bin"), c);
}

bool SaveAlarmLink(const QString& root, bool b)
{
    CAlarmLinkManager links;
    // Both channels of each device get a source with one rule and one policy: 2 devices make 4
    // sources in A, 12 make 24 in B.
    for (int dev = 1; dev <= (b ? 12 : 2); ++dev) {
        for (int16_t channel = 0; channel < 2; ++channel) {
            CAlarmLinkSource* source = links.AddSource(dev, channel, 0);
            CAlarmLinkRule* rule = source->AddRule(static_cast<int16_t>(b ? 2 : 1));
            ALARM_LINK_POLICY policy;
            policy.DevID = dev;
            policy.Channel = channel;
            policy.window = static_cast<int16_t>(channel + 1);
            policy.stayTime = b ? 20 : 10;
            rule->AddPolicy(policy);
        }
    }
    ALARM_SET_INFO* set = links.AddAlarmSet(b ? 2 : 1);
    set->Enable = 1;
    set->Sound = b ? 1 : 0;
    CopyFixedText(set->SoundPath, sizeof set->SoundPath, b ? "alarm-b.wav" : "alarm-a.wav");
    const QString path = UserFolder(root) + QLatin1Char('/') + QLatin1String(store::kAlarmLinkFile);
    return links.SaveFile(Path8(path).constData()) == store::kOk;
}

// The map source dialog copies the picture into the maps folder; the editor then saves the map
// file. The copy made by the last round is removed first, so that every round copies again.
bool SaveEmap(const QString& root, bool b)
{
    const QString maps = UserFolder(root) + QLatin1Char('/') + QLatin1String(emap::kMapsFolder);
    QFile::remove(maps + QLatin1Char('/') + PictureName(b));
    const QString copied = emap::CopyPictureIntoMaps(root + QStringLiteral("/pictures/") + PictureName(b), maps);
    // The table lists just these two picture names as copies, so a copy stored under another name,
    // or none, counts as a failed save.
    if (copied != PictureName(b))
        return false;
    emap::CMapDocument doc;
    // Save() takes no path, so the document has to learn its folder from Load. The result is
    // ignored because the first save in a fresh root has no map.info to load; Reset then drops
    // what an earlier round left, so that sources do not pile up.
    doc.Load(UserFolder(root));
    doc.Reset();
    for (int n = 0; n < (b ? 20 : 1); ++n) {
        TiXmlElement* source = doc.AddSource(QStringLiteral("Floor %1").arg(n), copied, QStringLiteral("level %1").arg(n));
        int32_t id = 0;
        store::ReadNumber(source, "id", id);
        doc.AddScene(id);
    }
    return doc.Save();
}

bool SaveTvWall(const QString& root, bool b)
{
    tvwall::WallLayout layout;
    layout.hasSize = true;
    layout.size = b ? QSize(1600, 900) : QSize(800, 600);
    for (int m = 0; m < (b ? 24 : 2); ++m) {
        tvwall::MonitorEntry entry;
        entry.rect = QRect(m * 40, m * 30, 160, 120);
        entry.devId = static_cast<unsigned long>(100 + m);
        entry.screens = b ? 4 : 1;
        layout.monitors.append(entry);
    }
    TiXmlDocument doc;
    tvwall::WriteLayout(layout, doc);
    const QString path = UserFolder(root) + QLatin1Char('/') + QLatin1String(tvwall::kLayoutFileName);
    return store::SaveDocument(doc, Path8(path).constData());
}

// The same flag gives the same bytes in each process, so ReadsBack can rebuild the expected
// picture without keeping a copy.
QByteArray PictureBytes(bool b)
{
    // Big enough that a kill often lands inside the copy; distinct per version.
    QByteArray bytes(2 * 1024 * 1024, '\0');
    uint32_t x = b ? 0x9e3779b9u : 0x12345678u;
    for (char& c : bytes) {
        // A linear congruential step that wraps modulo 2^32 by unsigned arithmetic; the top byte
        // is taken because the low bits of such a generator repeat after short periods.
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

// Picks the reader by bare file name and succeeds only on kOk. On failure *why names the file and
// the result code, or says that no reader fits, so a new XML kind needs a branch here.
bool ReadsXmlStore(const QString& path, const QString& name, QString* why)
{
    const QByteArray p = Path8(path);
    int result = store::kOk;
    if (name == QLatin1String("data.xml")) {
        XMLDeviceInfo store;
        result = store.LoadFile(p.constData());
        DEVICE_INFO device;
        // A load that succeeds but yields no device is a failure too, since both versions hold
        // some.
        if (result == store::kOk && store.FirstDevice(device) != 0)
            result = -1;
    } else if (name == QLatin1String("userinfo.xml")) {
        CXmlUserInfo info;
        result = info.LoadFile(p.constData());
    } else if (name == QLatin1String(store::kUserListFile)) {
        CXmlUserList list;
        result = list.LoadFile(p.constData());
    } else if (name == QLatin1String(store::kAlarmLinkFile)) {
        CAlarmLinkManager links;
        result = links.LoadFile(p.constData());
    } else if (name == QLatin1String(tvwall::kLayoutFileName)) {
        TiXmlDocument doc;
        tvwall::WallLayout layout;
        // The layout's own code is compared with store::kOk below, so this relies on ReadLayout
        // returning that same value for a good file.
        result = store::LoadDocument(doc, p.constData()) ? tvwall::ReadLayout(doc, layout) : store::kFileError;
    } else {
        *why = QStringLiteral("no reader for ") + name;
        return false;
    }
    if (result != store::kOk)
        *why = QStringLiteral("%1 does not load: %2").arg(name).arg(result);
    return result == store::kOk;
}

}  // namespace

QString PictureName(bool b)
{
    return b ? QStringLiteral("floor-b.png") : QStringLiteral("floor-a.png");
}

// Built on the first call and kept for the process, so pointers from FindSaveKind stay valid. The
// second member lists files that must exist after a kill; the fourth, used by emap, lists copies
// that may be absent, because SaveEmap removes the picture before copying it again.
const std::vector<SaveKind>& SaveKinds()
{
    static const std::vector<SaveKind> kinds = {
        {"devices", {QStringLiteral("User/alice/data.xml")}, SaveDevices},
        {"users",
         {QStringLiteral("User/alice/userinfo.xml"), QStringLiteral("User/alice/data.xml"),
          QStringLiteral("User/userlist.xml")},
         SaveUsers},
        {"settings",
         {QStringLiteral("User/Config.ini"), QStringLiteral("User/alice/Config.ini"),
          QStringLiteral("xdg/autostart/TavrenClient.desktop")},
         SaveSettings},
        {"alarmlink", {QStringLiteral("User/alice/alarmlink.xml")}, SaveAlarmLink},
        {"emap",
         {QStringLiteral("User/alice/maps/map.info")},
         SaveEmap,
         {QStringLiteral("User/alice/maps/floor-a.png"), QStringLiteral("User/alice/maps/floor-b.png")}},
        {"tvwall", {QStringLiteral("User/alice/TVWall.xml")}, SaveTvWall},
    };
    return kinds;
}

const SaveKind* FindSaveKind(const QString& name)
{
    for (const SaveKind& kind : SaveKinds()) {
        if (name == QLatin1String(kind.name))
            return &kind;
    }
    return nullptr;
}

bool PrepareRoot(const QString& root)
{
    QDir dir;
    for (const char* sub : {"/bin", "/User/alice", "/xdg", "/pictures"}) {
        if (!dir.mkpath(root + QLatin1String(sub)))
            return false;
    }
    for (bool b : {false, true}) {
        QFile picture(root + QStringLiteral("/pictures/") + PictureName(b));
        if (!picture.open(QIODevice::WriteOnly) || picture.write(PictureBytes(b)) != 2 * 1024 * 1024)
            return false;
    }
    return true;
}

bool ReadsBack(const QString& root, const QString& file, QString* why)
{
    const QString path = root + QLatin1Char('/') + file;
    const QString name = file.section(QLatin1Char('/'), -1);
    if (name.endsWith(QLatin1String(".png"))) {
        QFile picture(path);
        const bool same = picture.open(QIODevice::ReadOnly) && picture.readAll() == PictureBytes(name == PictureName(true));
        if (!same)
            *why = name + QStringLiteral(" differs from the picture it copies");
        return same;
    }
    if (name == QLatin1String(emap::kMapFile)) {
        emap::CMapDocument doc;
        // Load wants the user's folder, not the file: root/User/alice/maps/map.info has the
        // absolute path root/User/alice/maps, and dropping its last section leaves
        // root/User/alice.
        if (!doc.Load(QFileInfo(path).absolutePath().section(QLatin1Char('/'), 0, -2))) {
            *why = QStringLiteral("map.info does not load");
            return false;
        }
        return true;
    }
    if (name == QLatin1String("Config.ini")) {
        const QSettings ini(path, QSettings::IniFormat);
        // QSettings reports no error for a file that does not exist or is empty, so an ini without
        // keys has to be rejected as well.
        if (ini.status() != QSettings::NoError || ini.allKeys().isEmpty()) {
            *why = file + QStringLiteral(" does not read");
            return false;
        }
        return true;
    }
    if (name.endsWith(QLatin1String(".desktop"))) {
        const QSettings entry(path, QSettings::IniFormat);
        if (entry.status() != QSettings::NoError || !entry.value(QStringLiteral("Desktop Entry/Exec")).isValid()) {
            *why = QStringLiteral("the autostart entry has no Exec line");
            return false;
        }
        return true;
    }
    return ReadsXmlStore(path, name, why);
}

bool PostSaveLog(const QString& root, int n)
{
    // One log object serves the whole process: the root of the first call decides where its
    // database lies, and later calls reuse it whatever root they pass.
    static std::unique_ptr<CLogDatabase> log;
    if (!log) {
        log = std::make_unique<CLogDatabase>(
            [] {
                LOG_DB_SETTINGS s;
                s.strUserName = QLatin1String(kUser);
                return s;
            },
            root + QStringLiteral("/User"));
        if (!log->Open())
            return false;
        log->CreateTables();
    }
    ALARM_NOTICE_ITEM notice;
    notice.tTime = 1700000000 + n;
    OPERATE_LOG_ITEM item;
    // item only points at notice, so notice must outlive the insert.
    item.pNotice = &notice;
    const QByteArray text = QStringLiteral("Saved the configuration (%1)").arg(n).toUtf8();
    CopyFixedText(item.szDescription, sizeof item.szDescription, text.constData());
    return log->InsertOperation(item);
}

bool LogDatabaseSound(const QString& root, const QString& user, QString* why)
{
    static std::atomic<int> serial{0};
    // Qt keeps connections by name for the whole process; a fresh number for each check,
    // killcheck1, killcheck2 and so on, keeps checks from taking over each other's connection.
    const QString connection = QStringLiteral("killcheck%1").arg(++serial);
    bool sound = false;
    {
        // The inner block ends the life of db and the queries before removeDatabase, which must
        // not run while objects still use the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(root + QStringLiteral("/User/") + QLatin1String(store::kLogDbFile));
        if (!db.open()) {
            *why = QStringLiteral("the log database does not open");
        } else {
            QSqlQuery check(db);
            // SQLite answers with a single row reading ok for an intact file, otherwise with rows
            // of problems, of which the first is reported.
            if (!check.exec(QStringLiteral("PRAGMA integrity_check")) || !check.next()) {
                *why = QStringLiteral("integrity_check did not run");
            } else if (check.value(0).toString() != QLatin1String("ok")) {
                *why = QStringLiteral("integrity_check: ") + check.value(0).toString();
            } else {
                // Opening creates a missing database file, and an empty one passes
                // integrity_check, so the user's operation table must also be readable.
                QSqlQuery rows(db);
                sound = rows.exec(QStringLiteral("SELECT COUNT(*) FROM ") + store::QuotedTable(user, "operater")) &&
                        rows.next();
                if (!sound)
                    *why = QStringLiteral("the operation log does not read");
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return sound;
}

}  // namespace killtest
