// GT streams reach the player as the library delivers them (the library's frames already carry
// the stream framing, which the player's own target covers); what this adapter re-packs is the
// library's alarm record. Any record, of any type, channel and states, becomes one 32-byte
// state block under a known message code for the login that raised it, or nothing.
#include "SDK/Brisel/BriselAdapter.h"
#include "SDK/Brisel/BriselConstants.h"
#include "SDK/include/AdapterInterface.h"
#include "tests/fuzz/support/ChunkedInput.h"
#include "tests/fuzz/support/FuzzTarget.h"

#include <cstring>

namespace {

constexpr int kVendorLogin = 41;

struct Delivered {
    int handle = 0;
    int messages = 0;
};

void OnMessage(int login, int code, const void* buffer, int length, void* user)
{
    auto* delivered = static_cast<Delivered*>(user);
    fuzz::Check(login == delivered->handle, "the message names the adapter's login handle");
    fuzz::Check(code >= QELV_MSG_ALARM_INPUT && code <= QELV_MSG_DISK_ERROR, "a known message code");
    fuzz::Check(buffer != nullptr && length == brisel::kStateBlockSize, "one whole state block");
    ++delivered->messages;
}

} // namespace

// Records of sizeof(GT_ALARM_RECORD) bytes one after another; a short last one is zero-filled,
// and an empty input stands for the null record the library may pass.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Delivered delivered;
    static CBriselAdapter* const adapter = [] {
        CBriselAdapter* instance = CBriselAdapter::GetInstance();
        delivered.handle = instance->Handles().Allocate();
        instance->Handles().Map(kVendorLogin, delivered.handle);
        instance->SetMessageCallback(QELV_CALLBACK_MESSAGE, reinterpret_cast<void*>(&OnMessage), &delivered);
        return instance;
    }();
    delivered.messages = 0;
    if (size == 0) {
        CBriselAdapter::OnAlarm(1, kVendorLogin, nullptr, 0, adapter);
        fuzz::Check(delivered.messages == 1, "a null record is an alarm input block");
        return 0;
    }
    fuzz::FieldReader fields(data, size);
    int records = 0;
    while (fields.Remaining() > 0) {
        GT_ALARM_RECORD record;
        std::memset(&record, 0, sizeof record);
        const std::vector<uint8_t> bytes = fields.Bytes(sizeof record);
        std::memcpy(&record, bytes.data(), bytes.size());
        CBriselAdapter::OnAlarm(1, kVendorLogin, &record, static_cast<int>(sizeof record), adapter);
        // The same record from a login the adapter does not know goes nowhere.
        CBriselAdapter::OnAlarm(1, kVendorLogin + 1, &record, static_cast<int>(sizeof record), adapter);
        ++records;
    }
    fuzz::Check(delivered.messages <= records, "at most one message per record");
    return 0;
}
