#pragma once
// Creating the first account of a new installation and, for demonstrations and tests, the devices
// of a device simulator in that account, through the program's own stores.
#include <QList>
#include <QString>

class CDataCenter;

namespace seed {

struct SeedDevice {
    QString name;
    int protocolId = -1;
    QString address;
    int port = 0;
    QString user;
    QString password;
    int channels = 0;
};

struct SeedResult {
    bool ok = false;
    QString error;
};

// The adapter protocol id of a device family (GT, KLW, SK, YOKO); -1 for any other.
int ProtocolOfFamily(const QString& family);

// The simulator's devices: its "device NAME ADDRESS PORT" lines joined by name with the devices of
// its configuration file (family, credentials, channel count). A line without a configured device
// or a device of an unknown family is an error.
SeedResult ReadDevsimDevices(const QString& configPath, const QString& deviceLines, QList<SeedDevice>* devices);

// Writes "<runTree>/User/<user>/userinfo.xml" (a system manager with every right, the password
// protected) and the folder's "userlist.xml". Refuses a name that is not letters and digits and
// an account that exists; nothing is written then.
SeedResult SeedAccount(const QString& runTree, const QString& user, const QString& password);

// Makes the account the last user of "<runTree>/User/Config.ini", the name the login dialog
// starts with. A password remembered there goes with the user it belonged to, and automatic login
// is off.
SeedResult SeedLastUser(const QString& runTree, const QString& user);

// Loads the account's groups and devices into `center`, as the program would for that user.
void LoadAccountDevices(CDataCenter& center, const QString& runTree, const QString& user);

// Adds the devices to the account's device list under its root group (made when the list is new).
SeedResult SeedDevices(const QString& runTree, const QString& user, const QList<SeedDevice>& devices);

}  // namespace seed
