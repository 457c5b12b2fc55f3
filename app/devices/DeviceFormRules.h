#pragma once
// What the device dialog checks and stores when the operator saves: plain rules over the texts
// and list choices of the form, tested without a screen.
#include <QString>

#include <optional>

struct DEVICE_INFO;

namespace devices {

// The form as read at Save. Texts are simplified (the password is kept as typed); a list without a
// current entry gives no value, and the stored value then stays.
struct DEVICE_FORM {
    QString name;
    QString address;
    QString mac;  // MAC, serial number or cloud id
    QString port;
    QString userName;
    QString password;
    std::optional<int> loginKind;
    std::optional<int> deviceType;
    std::optional<int> protocol;
    std::optional<int> groupId;
};

// Leading and trailing white space removed, inner runs made one blank.
QString SimplifyField(const QString& text);
// The port as a decimal number, 0 when the text is not one.
int PortFromText(const QString& text);
// The key of the first check that fails, in the dialog's order; null when all pass. `storedKind`
// is the record's address kind, used when the login-type list has no current entry.
const char* CheckDeviceForm(const DEVICE_FORM& form, int storedKind);
// Writes the form into the record: texts cut to their fields at a character boundary, the port,
// the chosen list values (absent ones keep the record's), and for the cloud kinds the cloud id
// as the address with an empty MAC.
void ApplyDeviceForm(const DEVICE_FORM& form, DEVICE_INFO& record);

}  // namespace devices
