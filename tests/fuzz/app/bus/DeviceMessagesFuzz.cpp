// The device-message blocks adapters deliver (alarm inputs, motion, video loss and cover, disk
// states), turned into messages and applied to a device's alarm state with time moving on: every
// notice names an entry of the block and a known alarm type, whatever the type, length and bytes.
#include "SDK/include/AdapterInterface.h"
#include "app/bus/BusConstants.h"
#include "app/bus/login/DeviceAlarmState.h"
#include "app/core/records/ProtocolIds.h"
#include "tests/fuzz/support/ChunkedInput.h"
#include "tests/fuzz/support/FuzzTarget.h"

namespace {

constexpr int kDevice = 7;

bool KnownType(int type)
{
    return type == QELV_MSG_ALARM_INPUT || type == QELV_MSG_MOTION || type == QELV_MSG_VIDEO_COVER
        || type == QELV_MSG_VIDEO_LOSS || type == QELV_MSG_DISK_FULL || type == QELV_MSG_DISK_ERROR;
}

} // namespace

// Each message: u8 type, i16 length (as the callback passes it, negative included), u8 seconds
// to move the clock on, u8 what else happens (a status pass, a reset or removal of the device, a
// reset as a device whose alarms are reported only at their start),
// then as many block bytes as the length asks for (zeros where the input runs out).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDeviceAlarmState state([](int deviceId, int entry, int type, int started, int64_t) {
        fuzz::Check(deviceId == kDevice, "a notice names the device");
        fuzz::Check(KnownType(type), "a notice has a known alarm type");
        fuzz::Check(entry >= 0 && entry < kAlarmGroupEntries, "a notice names an entry of the block");
        fuzz::Check(started == 0 || started == 1, "a notice starts or ends");
    });
    state.Reset(kDevice);
    fuzz::FieldReader fields(data, size);
    int64_t now = 1700000000;
    while (fields.Remaining() > 0) {
        const int type = fields.U8() % 12;
        const int length = static_cast<int16_t>(fields.U16());
        now += fields.U8();
        const uint8_t action = fields.U8();
        std::vector<uint8_t> block = fields.Bytes(length > 0 ? static_cast<size_t>(length) : 0);
        if (length > 0)
            block.resize(static_cast<size_t>(length), 0);
        DEVICE_MESSAGE message = MakeDeviceMessage(1, type, block.empty() ? nullptr : block.data(), length);
        fuzz::Check(message.Length >= 0 && message.Length <= kDeviceMessageDataSize, "a message keeps what fits");
        message.DeviceId = kDevice;
        state.ProcessMessage(message, now);
        if (action & 1)
            state.StatusPass(now);
        if (action == 0xFE)
            state.Remove(kDevice);
        if (action == 0xFF)
            state.Reset(kDevice);
        if (action == 0xFD)
            state.Reset(kDevice, StartOnlyAlarmTypes(protocol::kKlw));
    }
    state.StatusPass(now + kAlarmDwellSeconds);
    return 0;
}
