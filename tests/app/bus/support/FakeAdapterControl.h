#pragma once
// The script exports of the fake adapter plug-in (libFakeAdapter.so; libFakeAdapterLite.so lacks
// the QELV_ extras and both searches). Tests reach them through FakeAdapterControl on the same
// loaded library the SDK manager uses. Every Fake_ call is safe from any thread.
#include "SDK/include/AdapterInterface.h"

#include <string>
#include <vector>

// The PTZ parameter block every caller passes, and the most kept of an I/O-control value.
inline constexpr int kFakePtzBlockSize = 24;
inline constexpr int kFakeIoValueMaxSize = 64;

extern "C" {
// Forgets every script, record and callback.
typedef void (*PFN_Fake_Reset)();
// Logins to `address`: refused `failures` times (-1: always), then answered with `handle` (0: a
// fresh number) and the counts written back into the caller's block.
typedef void (*PFN_Fake_ScriptLogin)(const char* address, int failures, int handle, int totalChannels,
                                     int alarmInputs);
typedef int (*PFN_Fake_LoginAttempts)(const char* address);
// Calls of an export so far, and the ints of its last call (pointers as their low 32 bits).
typedef int (*PFN_Fake_CallCount)(const char* exportName);
typedef int (*PFN_Fake_LastArgs)(const char* exportName, long long* args, int max);
// The text arguments of the last call of an export, joined with '|'.
typedef int (*PFN_Fake_LastTexts)(const char* exportName, char* out, int size);
// Whether a callback of that kind is registered now.
typedef int (*PFN_Fake_HasCallback)(int kind);
// Calls the registered callbacks as the vendor library's threads would.
typedef void (*PFN_Fake_LoseConnection)(int login);
typedef void (*PFN_Fake_Message)(int login, int type, const void* data, int length);
typedef void (*PFN_Fake_Event)(int login, int code, const void* data, int length);
// Calls the live-stream event callback (kind 10) as (stream handle, event code, user).
typedef void (*PFN_Fake_StreamEvent)(int stream, int code);
// The answer of Qelv_GetDevConfig for a configuration type (copied into the caller's buffer).
typedef void (*PFN_Fake_ScriptConfig)(int type, const void* block, int size, int ok);
// The block the last call of an export passed by address (Qelv_SendPtzCtrl: kFakePtzBlockSize
// bytes; Qelv_IoControl: its size, at most kFakeIoValueMaxSize; Qelv_SetDevConfig: the size of
// the scripted answer of its configuration type, nothing when none); the bytes copied, or with
// no `out` the size kept.
typedef int (*PFN_Fake_LastBlock)(const char* exportName, unsigned char* out, int size);
// What Qelv_SearchDevice reports: the first entries (at most its array's 100) and the count.
typedef void (*PFN_Fake_ScriptSearch)(const KD_SEARCH_DEVICE_INFO* found, int count, int reportedCount);
// While held, searches wait inside the call; the number of searches waiting now.
typedef int (*PFN_Fake_HoldSearch)(int hold);
// The answer of Qelv_SendPtzCtrl and Qelv_SetDevConfig; "Qelv_StartRealPlay:error" is the error
// a refused live stream writes back.
typedef void (*PFN_Fake_ScriptResult)(const char* exportName, int value);
// The records a record search reports (count -1: the search fails).
typedef void (*PFN_Fake_ScriptRecords)(const KD_Record_Result_Info* records, int count);
// Device audio through the callback of the running talk (the handle as given).
typedef void (*PFN_Fake_TalkAudio)(int talkHandle, const void* data, int length);
// Position and stream data through the callbacks of the running playback or download.
typedef void (*PFN_Fake_PlaybackPos)(int total, int done);
typedef int (*PFN_Fake_PlaybackData)(int dataType, const void* data, int length);
}

class FakeAdapterControl {
public:
    // Binds to the plug-in at `path`, which must be loaded already or is loaded now.
    explicit FakeAdapterControl(const std::string& path);

    void Reset();
    void ScriptLogin(const char* address, int failures, int handle, int totalChannels = 4, int alarmInputs = 1);
    int LoginAttempts(const char* address);
    int CallCount(const char* exportName);
    std::vector<long long> LastArgs(const char* exportName);
    std::string LastTexts(const char* exportName);
    bool HasCallback(int kind);
    void LoseConnection(int login);
    void Message(int login, int type, const void* data, int length);
    void Event(int login, int code, const void* data, int length);
    void StreamEvent(int stream, int code);
    void ScriptConfig(int type, const void* block, int size, bool ok);
    void ScriptResult(const char* exportName, int value);
    void ScriptSearch(const std::vector<KD_SEARCH_DEVICE_INFO>& found, int reportedCount);
    // Returns the number of searches waiting inside the call now.
    int HoldSearch(bool hold);
    // Empty before the export's first call with a block.
    std::vector<unsigned char> LastBlock(const char* exportName);
    void ScriptRecords(const KD_Record_Result_Info* records, int count);
    void TalkAudio(int talkHandle, const std::vector<unsigned char>& data);
    void PlaybackPos(int total, int done);
    int PlaybackData(int dataType, const std::vector<unsigned char>& data);

private:
    template <typename Fn>
    Fn Get(const char* name) const;

    void* m_library = nullptr;
};

// Where the plug-ins are built.
std::string FakeAdapterPath();
std::string FakeAdapterLitePath();
