#pragma once
// The texts both device tables show and the operator-event texts of device changes, as plain
// functions over the data center and the language manager.
#include <QHash>
#include <QString>

class CDataCenter;
struct DEVICE_INFO;

namespace devices {

// The translated display text of a protocol, "Dev.RQ" when the protocol list has none.
QString ModelText(CDataCenter& center, int protocol);
// The translated type text; any type outside 1-5 reads as a DVR.
QString TypeText(int deviceType);
// A text field of a record, never read past the field.
QString FieldString(const char* field, int size);
template <int N>
QString FieldString(const char (&field)[N])
{
    return FieldString(field, N);
}

// Model and type texts of one table fill: each protocol and type translated once.
class CRowTexts {
public:
    explicit CRowTexts(CDataCenter& center) : m_center(center) {}
    QString Model(int protocol);
    QString Type(int deviceType);

private:
    CDataCenter& m_center;
    QHash<int, QString> m_models;
    QHash<int, QString> m_types;
};

enum class DeviceChange { Add, Edit, Delete };
// The event text of a change by address kind: "Ip:" for addresses and host names, "Serial:" for
// serial numbers, "CloudID:" for the cloud kinds; `cloudId` is the id the caller shows (the
// dialog's own field); empty takes the record's address.
QString DeviceEventText(DeviceChange change, const DEVICE_INFO& device, const QString& cloudId = QString());

}  // namespace devices
