/*
 * Turns the outcome in a bus record into translated text. The record's code picks a table and the
 * field holding the result, LookUp turns that number into a key, and CInitLanguage translates the
 * key.
 */
#include "app/core/ResultTip.h"

#include "app/core/InitLanguage.h"

namespace {

struct TipRow {
    int32_t value;
    const char* key;
};

// The row count is deduced from the array, so a row added to a table is searched without further
// change. The first row with the value wins.
template <size_t N>
const char* LookUp(const TipRow (&rows)[N], int32_t value, const char* otherwise)
{
    for (const TipRow& row : rows) {
        if (row.value == value)
            return row.key;
    }
    return otherwise;
}

constexpr const char* kUnknownError = "Tip.Unknown error!";

// Numbers have meaning only within their own table: -7 is a device not found here, but a removed
// device in the playback table. This is also the one table with a row for 0.
constexpr TipRow kOpenVideoTips[] = {
    {0, "Tip.Success!"},
    {-1, kUnknownError},
    {-3, "Tip.The device is not online!"},
    {-5, "Tip.Network time out"},
    {-7, "Tip.Can't find the device!"},
    {-11, "Tip.Error Happens When Open Channel"},
    {-12, "Tip.Connect Camera Failed!"},
    {-13, "Tip.The digi channel has not connected!"},
    {-14, "Tip.Camera Is Opened"},
};

constexpr TipRow kStreamClosedTips[] = {
    {-1, "Tip.Rtsp error!"},
};

constexpr TipRow kCaptureTips[] = {
    {-8, "Tip.Capture error:No power!"},
    {-7, "Tip.Capture error:The device is removed!"},
    {-6, "Tip.Capture error:Login device failed!"},
    {-2, "Tip.Capture error:Disk full!"},
};

constexpr TipRow kStartPlaybackTips[] = {
    {-10, "Tip.The channel is opened!"},
    {-9, "Tip.Open file failed!"},
    {-8, "Tip.No power!"},
    {-7, "Tip.The device is removed!"},
};

}  // namespace

QString GetResultTip(const COMMAND_MSG& msg)
{
    const char* key = nullptr;
    switch (msg.Code) {
    case NOTIFY_PLAYBACK_EVENT:
        key = "Tip.Playback or download error!";
        break;
    case NOTIFY_OPEN_VIDEO_RESULT:
        key = LookUp(kOpenVideoTips, msg.SubType, kUnknownError);
        break;
    case NOTIFY_STREAM_CLOSED:
        key = LookUp(kStreamClosedTips, msg.SubType, kUnknownError);
        break;
    case NOTIFY_CAPTURE_RESULT:
        key = LookUp(kCaptureTips, msg.Result, "Tip.Capture error:Unknown error!");
        break;
    case CMD_START_PLAYBACK:
        key = LookUp(kStartPlaybackTips, msg.Result, kUnknownError);
        break;
    // Leaves before the translation, so no null key reaches it.
    default:
        return QString();
    }
    return CInitLanguage::GetInstance()->Translate(QString::fromLatin1(key));
}
