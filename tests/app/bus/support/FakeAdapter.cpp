// A scriptable adapter plug-in for bus tests: every export records its call, logins, losses,
// messages, configuration, PTZ and search answers follow the test's script (the Fake_ exports).
// Built twice: in full, and without the QELV_ extras and the searches (FAKE_ADAPTER_LITE).
#include "tests/app/bus/support/FakeAdapterControl.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// C linkage keeps the names unmangled, so a loader can look them up by plain name, and default
// visibility exports them even from a build that hides its symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// How logins to one address go. A negative failures value refuses each of them, 0 accepts, and a
// positive value is counted down by refusals first. A handle of 0 means the next free number is
// given out.
struct LoginScript {
    int failures = -1;
    int handle = 0;
    int totalChannels = 0;
    int alarmInputs = 0;
    int attempts = 0;
};

// The count adds up over calls, while arguments and texts are those of the last call only.
struct CallRecord {
    int count = 0;
    std::vector<long long> args;
    std::string texts;
};

// The function is kept untyped because the callback kinds have different signatures. The Fake_
// export that fires it casts it back.
struct Callback {
    void* function = nullptr;
    void* user = nullptr;
};

// One mutex guards the whole state and is not recursive. Helpers such as Record, Result and
// KeepBlock lock it themselves, so an export must not hold it when it calls them.
struct FakeState {
    std::mutex mutex;
    std::map<std::string, LoginScript> logins;
    std::map<std::string, CallRecord> calls;
    std::map<int, Callback> callbacks;
    std::map<int, std::vector<unsigned char>> configs;  // absent: the read fails
    std::map<std::string, int> results;
    std::vector<KD_Record_Result_Info> records;
    // Kept apart from the size of the list, so a script can report a count that does not match the
    // records, such as a negative one.
    int recordCount = 0;
    int nextHandle = 1;  // vendor libraries number their logins from 1
    std::map<std::string, std::vector<unsigned char>> blocks;  // the block of an export's last call
    std::vector<KD_SEARCH_DEVICE_INFO> found;  // what a search reports
    // What the search claims to have found, independent of how many entries it really fills in.
    int reportedCount = 0;
    bool holdSearch = false;  // searches wait inside the call while set
    int searching = 0;
    std::condition_variable released;
    // The callbacks of the last talk and of the last playback or download, with their handles.
    TalkDataCallback talkCallback = nullptr;
    void* talkUser = nullptr;
    PlaybackPosCallback posCallback = nullptr;
    StreamDataCallback dataCallback = nullptr;
    void* playbackUser = nullptr;
    int playbackHandle = 0;
};

// Never deleted, so no destructor runs at exit and a thread still inside an export does not meet a
// destroyed mutex.
FakeState& State()
{
    static FakeState* state = new FakeState;  // lives as long as the loaded library
    return *state;
}

long long AsArg(long long value) { return value; }
// Keeps the low 32 bits of an address: 0x7f1234567890 is recorded as 0x34567890. A test that
// compares a pointer has to cut it the same way. Function pointers do not convert to this
// parameter by themselves, which is why callers cast them.
long long AsArg(const void* pointer) { return static_cast<long long>(reinterpret_cast<uintptr_t>(pointer) & 0xffffffffu); }

// Stores texts separately from the other arguments, so positions in args skip the string
// parameters: a login records port, info and mode as 0, 1 and 2.
template <typename... Args>
void Record(const char* name, const std::vector<const char*>& texts, Args... args)
{
    FakeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    CallRecord& record = state.calls[name];
    ++record.count;
    record.args = {AsArg(args)...};
    record.texts.clear();
    // Joins the texts with a bar and turns null into an empty piece, so "a", null and "b" become
    // "a||b".
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            record.texts += '|';
        record.texts += texts[i] != nullptr ? texts[i] : "";
    }
}

// Keeps a copy of the block a call passed by address.
void KeepBlock(const char* name, const void* block, int size)
{
    // A null or empty block leaves the one from an earlier call in place, so a test should not
    // take the stored block as proof that the last call passed one.
    if (block == nullptr || size <= 0)
        return;
    FakeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    const auto* bytes = static_cast<const unsigned char*>(block);
    state.blocks[name].assign(bytes, bytes + size);
}

// The scripted value, or the caller's fallback. Calls that start something fall back to 0, a
// failure, so a test must script a handle; stops and controls fall back to success.
int Result(const char* name, int fallback)
{
    FakeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto found = state.results.find(name);
    return found == state.results.end() ? fallback : found->second;
}

// Keeps the callbacks of a playback or download the adapter started (a nonzero handle).
int KeepPlayback(int handle, PlaybackPosCallback posCallback, StreamDataCallback dataCallback, void* user)
{
    // A failed start leaves the callbacks of an earlier playback as they were.
    if (handle == 0)
        return 0;
    FakeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.posCallback = posCallback;
    state.dataCallback = dataCallback;
    state.playbackUser = user;
    // There is a single slot, so a second start takes over from the first even if that one was not
    // stopped.
    state.playbackHandle = handle;
    return handle;
}

// Like the vendor libraries: no callback of a playback after its stop has returned.
void ForgetPlayback(int handle)
{
    FakeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Stopping a playback that has since been replaced must not silence the current one.
    if (handle != state.playbackHandle)
        return;
    state.posCallback = nullptr;
    state.dataCallback = nullptr;
    state.playbackUser = nullptr;
    state.playbackHandle = 0;
}

// Returns a copy, so the lock is free again before the function is called and the callback may use
// the exports itself.
Callback CallbackOf(int kind)
{
    FakeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto found = state.callbacks.find(kind);
    return found == state.callbacks.end() ? Callback{} : found->second;
}

}  // namespace

// ---- Script ----

FAKE_EXPORT void Fake_Reset()
{
    // Clears scripts, records and the current talk and playback. Registered message callbacks
    // stay, so a host that registered before the reset is still reached afterwards. The number of
    // waiting searches stays too, because each of them still counts itself down when it leaves.
    FakeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.logins.clear();
    state.calls.clear();
    state.configs.clear();
    state.results.clear();
    state.records.clear();
    state.recordCount = 0;
    state.nextHandle = 1;
    state.blocks.clear();
    state.found.clear();
    state.reportedCount = 0;
    state.holdSearch = false;
    // Searches held at this moment would otherwise go on waiting. Once awake they find the cleared
    // script and report no devices.
    state.released.notify_all();
    state.talkCallback = nullptr;
    state.talkUser = nullptr;
    state.posCallback = nullptr;
    state.dataCallback = nullptr;
    state.playbackUser = nullptr;
    state.playbackHandle = 0;
}

// Scripts logins by the exact address text, whatever the port. Scripting an address again replaces
// its answers but keeps its attempt count.
FAKE_EXPORT void Fake_ScriptLogin(const char* address, int failures, int handle, int totalChannels, int alarmInputs)
{
    FakeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    LoginScript& script = state.logins[address];
    script.failures = failures;
    script.handle = handle;
    script.totalChannels = totalChannels;
    script.alarmInputs = alarmInputs;
}

// Counts attempts only for scripted addresses. Logins to other addresses show up in Fake_CallCount
// alone.
FAKE_EXPORT int Fake_LoginAttempts(const char* address)
{
    FakeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto found = state.logins.find(address);
    return found == state.logins.end() ? 0 : found->second.attempts;
}

FAKE_EXPORT int Fake_CallCount(const char* exportName)
{
    FakeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto found = state.calls.find(exportName);
    return found == state.calls.end() ? 0 : found->second.count;
}

// Copies at most max arguments and returns how many it wrote; the rest of the array stays as it
// was.
FAKE_EXPORT int Fake_LastArgs(const char* exportName, long long* args, int max)
{
    FakeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto found = state.calls.find(exportName);
    if (found == state.calls.end())
        return 0;
    const int n = std::min<int>(max, static_cast<int>(found->second.args.size()));
    for (int i = 0; i < n; ++i)
        args[i] = found->second.args[static_cast<size_t>(i)];
    return n;
}

// Writes the joined texts with a terminator and returns the length without it. With size 5,
// "a|b|cd" is cut to "a|b|" and 4 is returned. A size of 0 or less writes nothing.
FAKE_EXPORT int Fake_LastTexts(const char* exportName, char* out, int size)
{
    FakeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto found = state.calls.find(exportName);
    const std::string text = found == state.calls.end() ? std::string() : found->second.texts;
    if (size <= 0)
        return 0;
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<int>(n);
}

// A kind whose callback was set to null still has an entry, so the function pointer is tested and
// not the entry.
FAKE_EXPORT int Fake_HasCallback(int kind)
{
    return CallbackOf(kind).function != nullptr ? 1 : 0;
}

// Calls the host on the test's own thread and returns when the callback does. Address and port are
// fixed, so the login handle is what identifies the device.
FAKE_EXPORT void Fake_LoseConnection(int login)
{
    const Callback callback = CallbackOf(QELV_CALLBACK_CONNECTION);
    if (callback.function != nullptr)
        reinterpret_cast<ConnectionCallback>(callback.function)(login, "fake", 0, callback.user);
}

FAKE_EXPORT void Fake_Message(int login, int type, const void* data, int length)
{
    const Callback callback = CallbackOf(QELV_CALLBACK_MESSAGE);
    if (callback.function != nullptr)
        reinterpret_cast<MessageCallback>(callback.function)(login, type, data, length, callback.user);
}

FAKE_EXPORT void Fake_Event(int login, int code, const void* data, int length)
{
    const Callback callback = CallbackOf(QELV_CALLBACK_LIVE_EVENT);
    if (callback.function != nullptr)
        reinterpret_cast<MessageCallback>(callback.function)(login, code, data, length, callback.user);
}

// Uses the same slot as Fake_Event but calls it with a stream handle, a code and the user pointer
// only. The test has to pick the export that matches the signature the host registered.
FAKE_EXPORT void Fake_StreamEvent(int stream, int code)
{
    const Callback callback = CallbackOf(QELV_CALLBACK_LIVE_EVENT);
    if (callback.function != nullptr)
        reinterpret_cast<void (*)(int, int, void*)>(callback.function)(stream, code, callback.user);
}

// Sets the block for a configuration type, or makes its reads fail when ok is 0. The size matters
// twice: a read copies that many bytes to the caller, and a write keeps that many from it.
FAKE_EXPORT void Fake_ScriptConfig(int type, const void* block, int size, int ok)
{
    FakeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!ok) {
        state.configs.erase(type);
        return;
    }
    const auto* bytes = static_cast<const unsigned char*>(block);
    state.configs[type].assign(bytes, bytes + size);
}

// The reported count is separate from the entries, so a test can announce more or fewer devices
// than are filled in.
FAKE_EXPORT void Fake_ScriptSearch(const KD_SEARCH_DEVICE_INFO* found, int count, int reportedCount)
{
    FakeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.found.assign(found, found + count);
    state.reportedCount = reportedCount;
}

// Returns how many searches are inside the call. A test can repeat it with 1 until its search has
// arrived, then release with 0; the number returned then still includes the searches about to
// wake.
FAKE_EXPORT int Fake_HoldSearch(int hold)
{
    FakeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.holdSearch = hold != 0;
    state.released.notify_all();
    return state.searching;
}

// With a null buffer it returns the block's size, so a caller can ask first and then allocate. An
// export that kept no block gives 0.
FAKE_EXPORT int Fake_LastBlock(const char* exportName, unsigned char* out, int size)
{
    FakeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    const std::vector<unsigned char>& block = state.blocks[exportName];
    if (out == nullptr)
        return static_cast<int>(block.size());
    const int copied = std::min(size, static_cast<int>(block.size()));
    if (copied > 0)
        std::memcpy(out, block.data(), static_cast<size_t>(copied));
    return copied;
}

// The value holds for each later call until it is replaced or reset. The name can also be a
// derived key, such as the error of a failed live start.
FAKE_EXPORT void Fake_ScriptResult(const char* exportName, int value)
{
    FakeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.results[exportName] = value;
}

FAKE_EXPORT void Fake_ScriptRecords(const KD_Record_Result_Info* records, int count)
{
    FakeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.recordCount = count;
    // A negative count gives an empty list but is still passed on: -1 makes the query call back
    // with null and -1.
    state.records.assign(records, records + (count > 0 ? count : 0));
}

// Copies the callback under the lock and calls it after releasing it, so the callback may stop the
// talk, which takes the same lock. The handle is the test's choice and is not checked.
FAKE_EXPORT void Fake_TalkAudio(int talkHandle, const void* data, int length)
{
    TalkDataCallback callback = nullptr;
    void* user = nullptr;
    {
        FakeState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        callback = state.talkCallback;
        user = state.talkUser;
    }
    if (callback != nullptr)
        callback(talkHandle, data, length, 0, user);
}

// Reports progress with the stored handle, so the host sees the one its start returned. After a
// stop, or before a start, nothing is called.
FAKE_EXPORT void Fake_PlaybackPos(int total, int done)
{
    PlaybackPosCallback callback = nullptr;
    void* user = nullptr;
    int handle = 0;
    {
        FakeState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        callback = state.posCallback;
        user = state.playbackUser;
        handle = state.playbackHandle;
    }
    if (callback != nullptr)
        callback(handle, total, done, user);
}

// Passes on what the callback returned. Without one it gives 0, which is also the case during a
// download, since downloads store no data callback.
FAKE_EXPORT int Fake_PlaybackData(int dataType, const void* data, int length)
{
    StreamDataCallback callback = nullptr;
    void* user = nullptr;
    int handle = 0;
    {
        FakeState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        callback = state.dataCallback;
        user = state.playbackUser;
        handle = state.playbackHandle;
    }
    return callback != nullptr ? callback(handle, dataType, data, length, user) : 0;
}

// ---- The adapter interface ----

QELV_EXPORT bool Qelv_InitSDK(int protocolId)
{
    Record("Qelv_InitSDK", {}, protocolId);
    return true;
}

QELV_EXPORT void Qelv_UnInitSDK()
{
    Record("Qelv_UnInitSDK", {});
}

QELV_EXPORT int Qelv_LoginDevice(const char* address, int port, const char* user, const char* password,
                                 LOGIN_DEVICE_INFO* info, int mode)
{
    // Recorded before the lock is taken, because Record takes it too. Refused logins are therefore
    // counted as well.
    Record("Qelv_LoginDevice", {address, user, password}, port, info, mode);
    FakeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto found = state.logins.find(address != nullptr ? address : "");
    if (found == state.logins.end())
        return 0;
    LoginScript& script = found->second;
    ++script.attempts;
    if (script.failures < 0)
        return 0;
    // With failures at 2, the first two logins return 0 and the third succeeds; the counter then
    // stays at 0, so later ones succeed too.
    if (script.failures > 0) {
        --script.failures;
        return 0;
    }
    // Only these two counts are filled in. Other fields keep what the caller put there.
    if (info != nullptr) {
        info->TotalChannel = script.totalChannels;
        info->AlarmChannel = script.alarmInputs;
    }
    // A scripted handle is repeated for each login to that address; otherwise numbers run on from
    // 1 across addresses.
    return script.handle != 0 ? script.handle : state.nextHandle++;
}

QELV_EXPORT int Qelv_Logout(int login)
{
    Record("Qelv_Logout", {}, login);
    return 1;
}

QELV_EXPORT int Qelv_StartRealPlay(int login, int channel, int streamType, int reserved, StreamDataCallback callback,
                                   void* user, int* error)
{
    // The callback is only recorded, not stored, so the fake delivers no live stream data.
    Record("Qelv_StartRealPlay", {}, login, channel, streamType, reserved, reinterpret_cast<void*>(callback), user,
           error);
    const int handle = Result("Qelv_StartRealPlay", 0);
    // The error is written only for a failed start, and keeps the caller's value unless a test
    // scripted one under this key.
    if (handle == 0 && error != nullptr)
        *error = Result("Qelv_StartRealPlay:error", *error);
    return handle;
}

QELV_EXPORT int Qelv_StopRealPlay(int live, int login, int channel)
{
    Record("Qelv_StopRealPlay", {}, live, login, channel);
    return Result("Qelv_StopRealPlay", 1);
}

QELV_EXPORT int Qelv_StartTalk(int login, const void* talkFormat, TalkDataCallback callback, void* user)
{
    Record("Qelv_StartTalk", {}, login, talkFormat, reinterpret_cast<void*>(callback), user);
    KeepBlock("Qelv_StartTalk", talkFormat, static_cast<int>(sizeof(TALK_AUDIO_FORMAT)));
    const int handle = Result("Qelv_StartTalk", 0);
    // A refused talk leaves the stored callback alone, so Fake_TalkAudio does not reach the
    // callback of a talk that never started.
    if (handle != 0) {
        FakeState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        state.talkCallback = callback;
        state.talkUser = user;
    }
    return handle;
}

QELV_EXPORT bool Qelv_StopTalk(int talk, int reserved)
{
    Record("Qelv_StopTalk", {}, talk, reserved);
    {
        // Like the vendor libraries: no talk audio after the stop has returned.
        FakeState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        // Cleared whatever the talk handle and even if the scripted result is a failure.
        state.talkCallback = nullptr;
        state.talkUser = nullptr;
    }
    return Result("Qelv_StopTalk", 1) != 0;
}

QELV_EXPORT int Qelv_SendTalkData(int talk, const char* frame, int length)
{
    Record("Qelv_SendTalkData", {}, talk, frame, length);
    KeepBlock("Qelv_SendTalkData", frame, length);
    // Unless scripted, the whole frame counts as accepted.
    return Result("Qelv_SendTalkData", length);
}

QELV_EXPORT bool Qelv_GetDevConfig(int login, int command, int channel, void* reserved, void* buffer, int waitMs,
                                   int reserved2, bool raw)
{
    Record("Qelv_GetDevConfig", {}, login, command, channel, reserved, buffer, waitMs, reserved2, raw ? 1 : 0);
    FakeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto found = state.configs.find(command);
    if (found == state.configs.end())
        return false;
    // Copies the whole scripted block whatever the login and channel, so the caller's buffer must
    // be at least as large as the script. A null buffer still succeeds.
    if (buffer != nullptr)
        std::memcpy(buffer, found->second.data(), found->second.size());
    return true;
}

QELV_EXPORT bool Qelv_SetDevConfig(int login, int command, int channel, const void* buffer, int flag, bool raw)
{
    Record("Qelv_SetDevConfig", {}, login, command, channel, buffer, flag, raw ? 1 : 0);
    // The interface passes no length, so the size of the scripted block of the same type is used.
    // Without a script nothing is kept, although the call still succeeds. The inner scope frees
    // the lock before KeepBlock takes it again.
    int size = 0;
    {
        FakeState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        auto found = state.configs.find(command);
        size = found == state.configs.end() ? 0 : static_cast<int>(found->second.size());
    }
    KeepBlock("Qelv_SetDevConfig", buffer, size);
    // The written block does not replace the scripted one, so a read afterwards still returns the
    // script.
    return Result("Qelv_SetDevConfig", 1) != 0;
}

QELV_EXPORT bool Qelv_MakeKeyFrame(int login, int channel, int stream)
{
    Record("Qelv_MakeKeyFrame", {}, login, channel, stream);
    return true;
}

QELV_EXPORT bool Qelv_SendPtzCtrl(int login, int channel, int command, void* params, int extra, int flag, bool raw)
{
    Record("Qelv_SendPtzCtrl", {}, login, channel, command, params, extra, flag, raw ? 1 : 0);
    // Reads the full fixed size from a non-null pointer, so the host must pass at least that many
    // bytes. A null pointer leaves the earlier block.
    KeepBlock("Qelv_SendPtzCtrl", params, kFakePtzBlockSize);
    return Result("Qelv_SendPtzCtrl", 1) != 0;
}

#ifndef FAKE_ADAPTER_LITE
QELV_EXPORT int Qelv_QueryRecrodFile(const KD_Record_Query_Info* query, RecordQueryCallback callback, void* user)
{
    Record("Qelv_QueryRecrodFile", {}, query, reinterpret_cast<void*>(callback), user);
    KeepBlock("Qelv_QueryRecrodFile", query, static_cast<int>(sizeof(KD_Record_Query_Info)));
    // A refused search (a nonzero script) never calls back.
    const int refused = Result("Qelv_QueryRecrodFile", 0);
    if (refused != 0)
        return refused;
    // Copied out under the lock, so the callback runs without it and may call other exports. It
    // runs on the caller's thread, before the query returns.
    std::vector<KD_Record_Result_Info> records;
    int count = 0;
    {
        FakeState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        records = state.records;
        count = state.recordCount;
    }
    if (callback != nullptr)
        callback(records.empty() ? nullptr : records.data(), count, user);
    return 0;
}
#endif

QELV_EXPORT int Qelv_PlaybackByRecordFile(int login, int channel, const KD_Record_Result_Info* record,
                                          PlaybackPosCallback posCallback, StreamDataCallback dataCallback, void* user)
{
    Record("Qelv_PlaybackByRecordFile", {}, login, channel, record, reinterpret_cast<void*>(posCallback),
           reinterpret_cast<void*>(dataCallback), user);
    KeepBlock("Qelv_PlaybackByRecordFile", record, static_cast<int>(sizeof(KD_Record_Result_Info)));
    // The handle comes from the script. At 0 the start has failed and no callback is kept.
    return KeepPlayback(Result("Qelv_PlaybackByRecordFile", 0), posCallback, dataCallback, user);
}

QELV_EXPORT int Qelv_DownLoadByRecordFile(int login, int channel, const KD_Record_Result_Info* record,
                                          const char* localFile, PlaybackPosCallback posCallback, void* user)
{
    Record("Qelv_DownLoadByRecordFile", {localFile}, login, channel, record, reinterpret_cast<void*>(posCallback),
           user);
    KeepBlock("Qelv_DownLoadByRecordFile", record, static_cast<int>(sizeof(KD_Record_Result_Info)));
    // A download writes to a file and has no data callback, so only progress can be reported for
    // it.
    return KeepPlayback(Result("Qelv_DownLoadByRecordFile", 0), posCallback, nullptr, user);
}

QELV_EXPORT int Qelv_PlaybackByTime(int login, int channel, int start, int end, PlaybackPosCallback posCallback,
                                    StreamDataCallback dataCallback, void* user, void* window)
{
    Record("Qelv_PlaybackByTime", {}, login, channel, start, end, reinterpret_cast<void*>(posCallback),
           reinterpret_cast<void*>(dataCallback), user, window);
    return KeepPlayback(Result("Qelv_PlaybackByTime", 0), posCallback, dataCallback, user);
}

QELV_EXPORT bool Qelv_PlaybackControl(int handle, int direction, int level, int reserved1, int reserved2)
{
    Record("Qelv_PlaybackControl", {}, handle, direction, level, reserved1, reserved2);
    return Result("Qelv_PlaybackControl", 1) != 0;
}

QELV_EXPORT bool Qelv_PausePlayback(int handle, int reserved1, int reserved2, bool pause)
{
    // The pause flag is the last recorded argument, at position 3, with 1 for pause and 0 for
    // resume.
    Record("Qelv_PausePlayback", {}, handle, reserved1, reserved2, pause ? 1 : 0);
    return Result("Qelv_PausePlayback", 1) != 0;
}

QELV_EXPORT bool Qelv_StopPlayback(int handle, int reserved1, int reserved2)
{
    Record("Qelv_StopPlayback", {}, handle, reserved1, reserved2);
    // The callbacks go even when the stop is scripted to fail, so a test of a failed stop can
    // expect silence afterwards.
    ForgetPlayback(handle);
    return Result("Qelv_StopPlayback", 1) != 0;
}

QELV_EXPORT bool Qelv_StopDownLoad(int handle, int reserved1, int reserved2)
{
    Record("Qelv_StopDownLoad", {}, handle, reserved1, reserved2);
    // Downloads and playbacks share one slot, so the same clearing serves both.
    ForgetPlayback(handle);
    return Result("Qelv_StopDownLoad", 1) != 0;
}

QELV_EXPORT bool Qelv_SeekPlayBack(int handle, int time, int byteOffset, int reserved1, int reserved2)
{
    Record("Qelv_SeekPlayBack", {}, handle, time, byteOffset, reserved1, reserved2);
    return Result("Qelv_SeekPlayBack", 1) != 0;
}

#ifndef FAKE_ADAPTER_LITE
QELV_EXPORT bool Qelv_SearchDevice(KD_SEARCH_DEVICE_INFO* entries, int* count, int timeoutMs)
{
    Record("Qelv_SearchDevice", {}, entries, count, timeoutMs);
    {
        FakeState& state = State();
        // Waiting needs a lock it can release: while a search is held, the test must still be able
        // to enter Fake_HoldSearch and the other exports.
        std::unique_lock<std::mutex> lock(state.mutex);
        ++state.searching;
        state.released.wait(lock, [&state] { return !state.holdSearch; });
        --state.searching;
        // Copies at most kQelvMaxSearchEntries, so the caller's array must have room for that many
        // or for the scripted number, whichever is smaller.
        if (entries != nullptr)
            std::copy_n(state.found.begin(), std::min<size_t>(state.found.size(), kQelvMaxSearchEntries), entries);
        if (count != nullptr)
            *count = state.reportedCount;
    }
    // Outside the inner scope, because Result locks the mutex again.
    return Result("Qelv_SearchDevice", 1) != 0;
}
#endif

QELV_EXPORT void Qelv_SetMessageCallback(int kind, void* callback, void* user)
{
    Record("Qelv_SetMessageCallback", {}, kind, callback, user);
    FakeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // One slot per kind, so the last registration wins, and registering null switches the kind
    // off.
    state.callbacks[kind] = Callback{callback, user};
}

QELV_EXPORT bool Qelv_SynDeviceTime(int login)
{
    Record("Qelv_SynDeviceTime", {}, login);
    return true;
}

QELV_EXPORT bool Qelv_IoControl(int login, int type, void* value, int size)
{
    Record("Qelv_IoControl", {}, login, type, value, size);
    // Caps how much is read from the caller's value; a null value or a size of 0 keeps the
    // previous block.
    KeepBlock("Qelv_IoControl", value, std::min(size, kFakeIoValueMaxSize));
    return Result("Qelv_IoControl", 1) != 0;
}

#ifndef FAKE_ADAPTER_LITE
QELV_EXPORT bool QELV_InitP2PServerAddress(const char* server, int port, const char* user, const char* password,
                                           int flag)
{
    Record("QELV_InitP2PServerAddress", {server, user, password}, port, flag);
    return true;
}

FAKE_EXPORT int QELV_SetConfigOverNet(int a, int b, const KD_CONFIG_NET_COMMON* net, int size, int timeoutMs)
{
    Record("QELV_SetConfigOverNet", {}, a, b, net, size, timeoutMs);
    // The settings are recorded by address only. Their content is not kept, so a test cannot read
    // it back.
    return Result("QELV_SetConfigOverNet", 1);
}

FAKE_EXPORT int QELV_AudioEnableSend(int live, bool enable)
{
    Record("QELV_AudioEnableSend", {}, live, enable ? 1 : 0);
    return 1;
}

FAKE_EXPORT int QELV_DownLoadByTime(int login, int channel, int start, int end, int reserved, const char* localFile,
                                    bool flag, PlaybackPosCallback posCallback, void* user, int reserved2)
{
    Record("QELV_DownLoadByTime", {localFile}, login, channel, start, end, reserved, flag ? 1 : 0,
           reinterpret_cast<void*>(posCallback), user, reserved2);
    // Shares the playback slot, so Fake_PlaybackPos drives its progress and Qelv_StopDownLoad ends
    // it.
    return KeepPlayback(Result("QELV_DownLoadByTime", 0), posCallback, nullptr, user);
}
#endif
