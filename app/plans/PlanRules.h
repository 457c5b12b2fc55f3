#pragma once
// The rules the tour-plan pages share: the texts of a plan row and the channel it turns back
// into, the running-task rule, task names, stay times and the operation-log texts.
#include <QString>
#include <QStringList>

#include <cstdint>

struct APP_RUN_STATE;
class XMLChannel;
class XMLTask;

namespace plans {

// What a page shows of a device: taken from the data center and released at once.
struct DeviceView {
    int32_t id = 0;
    QString name;  // DevName, or the address when the name is empty
    QString address;
    int32_t port = 0;
    int32_t protocol = 0;
    int32_t type = 0;
};

// False when the device does not exist (any more).
bool LookUpDevice(int deviceId, DeviceView* view);
// The translated Info text of a protocol; empty when the protocol is not listed.
QString ProtocolText(int protocolId);

// One row of a window table: five cell texts and three detail values.
struct PlanRow {
    QStringList texts;
    QStringList values;
};

PlanRow MakePlanRow(const DeviceView& device, int channelNo, int timeSpan, int subStream);
// The channel a row stands for (presetPos 0); false when the row's device is gone or the row is
// malformed.
bool ChannelFromRow(const QStringList& texts, XMLChannel* channel);

// Removes from windows 0 .. windows-1 of the task, except window `skip`, the channels whose device
// is gone, as turning every window's rows back into channels would. Returns how many went.
int DropChannelsOfGoneDevices(XMLTask* task, int windows, int skip);

// A task runs when a tour runs under exactly its name.
bool IsTaskRunning(const APP_RUN_STATE& state, const char* name);
bool IsTaskRunning(const char* name);

// Non-empty, under 64 characters, and its UTF-8 form fits the 63 bytes of the name field.
bool IsTaskNameAcceptable(const QString& name);
// The translation of `key` followed by the name in square brackets.
QString TaskLogText(const char* key, const QString& name);

// A never-saved task: id -1, the translated new-task name (cut to the field) and one empty window.
XMLTask* NewWorkingCopy();

int StayTimeSeconds(int hours, int minutes, int seconds);
// The least value of the seconds box for these hours and minutes.
int MinimumSeconds(int hours, int minutes);

// Posts the operation-log line (code 5, sub-type 10) of this text.
void PostLog(const QString& text);
QString Tr(const char* key);

}  // namespace plans
