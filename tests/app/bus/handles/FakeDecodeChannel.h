/*
 * Stands in for a real decoder in playback tests. Calls of interest are logged as text in calls,
 * in the order they arrive, while the rest simply answer success or a neutral value. A test sets
 * the ok flags before acting, then reads the log; it can also fire the stored end-of-file callback
 * to play the library's part.
 */
#pragma once
// A decode channel that plays nothing: it records the player calls the playback handle makes and
// answers them as the test sets.
#include "app/media/DecodeChannel.h"

#include <QStringList>

#include <string>

namespace handletest {

class FakeDecodeChannel : public CDecodeChannel {
public:
    explicit FakeDecodeChannel(int port) : CDecodeChannel(port) {}
    ~FakeDecodeChannel() = default;

    // The comma operator logs the call first and then yields the return value; the one-line
    // overrides below use the same form.
    int AddWindow(void*, uintptr_t) override { return Log("AddWindow"), 0; }
    bool OpenStream(int, bool) override { return true; }
    bool CloseStream() override { return true; }
    bool OpenFile(const char* path) override
    {
        // Logged before the result is decided, so a refused open still appears in calls. The
        // opened flag follows openOk, which keeps the channel's own state in step with the answer.
        Log(std::string("OpenFile ") + path);
        m_opened = openOk;
        return openOk;
    }
    bool CloseFile() override { return Log("CloseFile"), true; }
    bool StartPlay(uintptr_t) override { return Log("StartPlay"), startOk; }
    bool StopPlay() override { return Log("StopPlay"), true; }
    bool InputData(const unsigned char*, int, int) override { return true; }
    bool PlaySound() override { return Log("PlaySound"), true; }
    bool StopSoundShare() override { return true; }
    bool CatchPic(const char* file, int type) override { return Log("CatchPic " + std::string(file) + " " + std::to_string(type)), true; }
    bool SetColor(int, int, int, int) override { return true; }
    bool GetColor(int*, int*, int*, int*) override { return true; }
    bool PlayFast() override { return Log("PlayFast"), true; }
    bool PlaySlow() override { return Log("PlaySlow"), true; }
    // Pausing and resuming share one override: the log line tells them apart, but pauseOk decides
    // the answer for both.
    bool PlayPause(bool pause) override { return Log(pause ? "Pause" : "Resume"), pauseOk; }
    bool SetPlayPos(float position) override
    {
        // Kept as a value without a log line. GetPlayPos returns it, so a position reads back
        // exactly as it was set.
        lastPosition = position;
        return true;
    }
    float GetPlayPos() override { return lastPosition; }
    bool StepForward() override { return true; }
    bool StepBackward() override { return true; }
    int GetBufferValue(int) override { return 0; }
    int GetSourceBufferRemain() override { return 0; }
    bool ResetSourceBuffer() override { return true; }
    bool ResetBuffer() override { return true; }
    bool RefreshPlay() override { return true; }
    bool QueryInfo(int, char*, int, int*) override { return false; }
    bool StartDataRecord(const char* file, int) override { return Log(std::string("StartDataRecord ") + file), true; }
    bool StopDataRecord() override { return Log("StopDataRecord"), true; }
    bool SetVolume(int v) override
    {
        volume = v;
        return true;
    }
    int GetVolume() override { return volume; }
    bool SetParam(int, intptr_t) override { return true; }
    bool SetFileEndCallBack(PlayApiFileEndCallback callback, void* user) override
    {
        // Callback and user pointer are stored together because EndOfFile must hand back the same
        // pointer.
        fileEnd = callback;
        fileEndUser = user;
        return true;
    }
    bool SetDecodePasswordCallback(PlayApiDecodePasswordCallback, void*) override { return true; }

    // The player library's end of the file, from its own thread.
    void EndOfFile() const
    {
        // Does nothing until a callback is registered. The callback runs on the thread that calls
        // this method, so a test needing a foreign thread must call it from one.
        if (fileEnd != nullptr)
            fileEnd(Port(), fileEndUser);
    }

    QStringList calls;
    // These three default to success; a test clears one to make that step fail.
    bool openOk = true;
    bool startOk = true;
    bool pauseOk = true;
    float lastPosition = 0;
    int volume = 0;
    PlayApiFileEndCallback fileEnd = nullptr;
    void* fileEndUser = nullptr;

private:
    void Log(const std::string& line) { calls << QString::fromStdString(line); }
};

}  // namespace handletest
