#pragma once
// A real-time video module over two copies of the fake adapter (GT as protocol 9, KLW as
// protocol 10), live sessions on a decode pool over the recording player library, a data
// center with a small device list, cell surfaces registered in a handle table, a stepped
// clock and a scripted disk. Handlers run on the calling thread; the module's helper threads
// sleep on the stepped clock, so a test lets them run one pass at a time.
#include "app/bus/realplay/RealPlayConstants.h"
#include "app/bus/realplay/RealPlayMdl.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/HandleTable.h"
#include "app/core/InitLanguage.h"
#include "app/core/settings/ConfigInfo.h"
#include "app/media/DecodeChannel.h"
#include "app/media/DecodeChannelPool.h"
#include "app/media/NewPlayer.h"
#include "app/sdk/SdkManager.h"
#include "platform/DiskSpace.h"
#include "tests/app/bus/RecordingModule.h"
#include "tests/app/bus/support/FakeAdapterControl.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/app/media/FakePlayer.h"
#include "tests/app/media/MediaTestApp.h"
#include "tests/app/sdk/SdkTestTree.h"
#include "tests/app/widgets/WidgetTestApp.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace bustest {

// 1 "Gate" and 2 (no name) and 3 "a/b:c" on GT, 4 on GT (stays offline), 5 on KLW.
inline const char* kRealPlayDeviceList = R"(<?xml version="1.0" encoding="UTF-8" ?>
<GlobalID ID="30" />
<OrgInfo>
  <Org ID="0" OrgID="0" OrgName="Root" OrgType="0" />
</OrgInfo>
<DeviceInfo>
  <Device ID="1" bIp="0" MAC="" DevName="Gate" Adress="127.0.0.1" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="9" DevType="1" OrgID="0" />
  <Device ID="2" bIp="0" MAC="" DevName="" Adress="127.0.0.2" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="9" DevType="1" OrgID="0" />
  <Device ID="3" bIp="0" MAC="" DevName="a/b:c" Adress="127.0.0.3" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="9" DevType="1" OrgID="0" />
  <Device ID="4" bIp="0" MAC="" DevName="Off" Adress="127.0.0.4" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="9" DevType="1" OrgID="0" />
  <Device ID="5" bIp="0" MAC="" DevName="Yard" Adress="127.0.0.5" Port="8000" UserName="u" PassWord="p" TotalChannel="4" DigitChannel="0" AlarmChannel="1" DevFac="10" DevType="1" OrgID="0" />
</DeviceInfo>
)";

inline constexpr int kGt = 9;
inline constexpr int kKlw = 10;
inline constexpr int kLoginHandle = 41;
inline constexpr int kStream = 77;
inline constexpr int kPlayerId = 7;

// Time for the module's helper threads: each sleep moves the clock on and waits until the
// test lets the thread run one more pass.
class SteppedClock {
public:
    explicit SteppedClock(int64_t start) : m_now(start) {}

    int64_t Now()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_now;
    }
    void Set(int64_t now)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_now = now;
    }
    void Sleep(unsigned long ms)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_now += static_cast<int64_t>(ms / 1000);
        m_slept.push_back(ms);
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_tickets > 0 || m_open; });
        if (m_tickets > 0)
            --m_tickets;
    }
    // Waits, with a bound, until the helper threads have slept `count` times in all.
    bool WaitSleeps(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_slept.size() >= count; });
    }
    // Lets one sleeping thread run its next pass and waits until it sleeps again.
    bool Step()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const size_t target = m_slept.size() + 1;
        ++m_tickets;
        m_changed.notify_all();
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_slept.size() >= target; });
    }
    // Every sleep returns at once from now on.
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    std::vector<unsigned long> Slept()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_slept;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int64_t m_now;
    std::vector<unsigned long> m_slept;
    int m_tickets = 0;
    bool m_open = false;
};

class RealPlayTestBench {
public:
    RealPlayTestBench()
    {
        const std::string gtPath = tree.Install(FakeAdapterPath(), QStringLiteral("GT/libGT.so"));
        const std::string klwPath = tree.Install(FakeAdapterPath(), QStringLiteral("KLW/libKLW.so"));
        tree.WriteList(R"(<NetSDK><Total Number="2">
            <NetSDKName path="GT/libGT.so" fac="9" Dirpath="GT" Info="GT" decode="1"/>
            <NetSDKName path="KLW/libKLW.so" fac="10" Dirpath="KLW" Info="KLW" decode="1"/>
            </Total></NetSDK><PlaySDK><Total Number="0"/></PlaySDK>)");
        loaded = std::make_unique<coretest::LoadedDataCenter>(center, kRealPlayDeviceList);
        sdk = std::make_unique<CSdkManager>(tree.ProgramFolder(), &center);
        sdk->LoadAllSdk();
        gt = std::make_unique<FakeAdapterControl>(gtPath);
        klw = std::make_unique<FakeAdapterControl>(klwPath);
        gt->Reset();
        klw->Reset();
        gt->ScriptResult("Qelv_StartRealPlay", kStream);
        klw->ScriptResult("Qelv_StartRealPlay", kStream);

        mediatest::ResetFakePlayer();
        players.AddPlayer(kPlayerId);
        players.SetDecode(kGt, kPlayerId);
        players.SetDecode(kKlw, kPlayerId);
        NewPlayer::GetInstance();
        pool = std::make_unique<CDecodeChannelPool>(players, [] { return int64_t{0}; }, &context);
        pool->CreateChannels(media::kChannelCount);

        for (int id : {1, 2, 3, 5})
            SetOnline(id);
        center.GetConfig().Modify([this](CONFIG_INFO& c) {
            c.storage.strPicturePath = Path("pictures");
            c.storage.strManualRecordPath = Path("records");
            c.storage.nManualPackMinutes = 0;
            c.storage.nCaptureFormat = 0;
            c.storage.bOverwrite = false;
        });
        platform::SetDiskSpaceProvider([this](const std::string& path, platform::DiskSpaceInfo& out) {
            std::lock_guard<std::mutex> lock(diskMutex);
            diskQueries.push_back(path);
            out.freeBytes = freeBytes;
            out.availableBytes = freeBytes;
            out.totalBytes = freeBytes * 2;
            return diskAnswers;
        });

        for (auto* surface : {&cellA, &cellB, &cellC})
            keys.push_back(handles.Register(surface));

        REALPLAY_ENVIRONMENT env;
        env.center = &center;
        env.sdk = sdk.get();
        env.handles = &handles;
        env.language = &language;
        env.clock.now = [this] { return clock.Now(); };
        env.clock.sleep = [this](unsigned long ms) { clock.Sleep(ms); };
        env.session.pool = pool.get();
        env.session.center = &center;
        env.session.adapter = [this](int protocol) { return sdk->GetNetSdk(protocol); };
        env.session.now = env.clock.now;
        module = std::make_unique<CRealPlayMdl>(&router, env);
    }

    ~RealPlayTestBench()
    {
        clock.Open();
        module.reset();
        platform::SetDiskSpaceProvider({});
        QCoreApplication::processEvents();
    }

    QString Path(const char* relative) { return loaded->Tree().Path(QString::fromLatin1(relative)); }

    void SetOnline(int deviceId)
    {
        center.EditDevice(deviceId, [](DEVICE_INFO& d) { d.LoginHandle = kLoginHandle; });
        center.SetDeviceState(deviceId, core::kDeviceOnline);
    }
    void SetFreeBytes(uint64_t bytes, bool answers = true)
    {
        std::lock_guard<std::mutex> lock(diskMutex);
        freeBytes = bytes;
        diskAnswers = answers;
    }

    size_t DiskQueryCount()
    {
        std::lock_guard<std::mutex> lock(diskMutex);
        return diskQueries.size();
    }
    std::string DiskQuery(size_t i)
    {
        std::lock_guard<std::mutex> lock(diskMutex);
        return i < diskQueries.size() ? diskQueries[i] : std::string();
    }

    static MODULE_MSG Message(int code, int kind, int deviceId, int channel)
    {
        MODULE_MSG msg = MakeBusMsg(code, kind, kind == MSG_KIND_REQUEST ? 5 : 0, MODULE_GUI, MODULE_REALPLAY);
        msg.DeviceID = deviceId;
        msg.Channel = channel;
        return msg;
    }
    // Code 160 for a cell: stream type, open mode, window number.
    MODULE_MSG Open(int deviceId, int channel, int cell, int mode = realplay::kOpenModeLive,
                    int streamType = realplay::kSubStream)
    {
        MODULE_MSG msg = Message(CMD_OPEN_VIDEO, MSG_KIND_NOTIFY, deviceId, channel);
        msg.SubType = streamType;
        msg.Param1 = mode;
        msg.Param3 = keys[static_cast<size_t>(cell)];
        msg.Param4 = 0x400000 + cell;
        msg.Param6 = cell;
        return msg;
    }
    // Code 152 for a cell.
    MODULE_MSG Close(int deviceId, int channel, int cell, int mode = realplay::kOpenModeLive, int stopRecord = 0)
    {
        MODULE_MSG msg = Message(CMD_CLOSE_VIDEO_BY_WND, MSG_KIND_REQUEST, deviceId, channel);
        msg.Param1 = stopRecord;
        msg.Param2 = mode;
        msg.Param3 = keys[static_cast<size_t>(cell)];
        msg.Param4 = 0x400000 + cell;
        return msg;
    }

    // Hands the module one message and lets it handle it on the calling thread.
    void Post(const MODULE_MSG& msg)
    {
        module->PushMessage(msg);
        module->ProcessOneMessage();
    }
    // What the module has sent since the last call.
    std::vector<MODULE_MSG> Sent() { return router.TakeNewMessages(); }
    // The notifications with that code among what was sent since the last call.
    std::vector<MODULE_MSG> Notices(int code)
    {
        std::vector<MODULE_MSG> found;
        for (const MODULE_MSG& msg : Sent())
            if (msg.Kind == MSG_KIND_NOTIFY && msg.Code == code)
                found.push_back(msg);
        return found;
    }
    // The Result of the single reply the request got, or 99 when it got none.
    int Run(const MODULE_MSG& msg)
    {
        Post(msg);
        int result = 99;
        last = Sent();
        for (const MODULE_MSG& sent : last)
            if (sent.Kind == MSG_KIND_REPLY && sent.Code == msg.Code)
                result = sent.Result;
        return result;
    }
    // The open result of code 160 (notification 3), or 99 when none came.
    int OpenResult(const MODULE_MSG& msg)
    {
        Post(msg);
        last = Sent();
        for (const MODULE_MSG& sent : last)
            if (sent.Code == NOTIFY_OPEN_VIDEO_RESULT)
                return sent.SubType;
        return 99;
    }
    CHANNEL_PLAY_STATE State(int deviceId, int channel)
    {
        CHANNEL_PLAY_STATE state;
        center.GetChannelPlayState(QStringLiteral("%1:%2").arg(deviceId).arg(channel), state);
        return state;
    }
    int WindowCount(int port) { return pool->GetChannel(port)->GetWindowCount(); }

    SdkTestTree tree;
    CAppContext context{tree.ProgramFolder()};
    CDataCenter center;
    std::unique_ptr<coretest::LoadedDataCenter> loaded;
    std::unique_ptr<CSdkManager> sdk;
    std::unique_ptr<FakeAdapterControl> gt, klw;
    mediatest::FakePlayers players;
    std::unique_ptr<CDecodeChannelPool> pool;
    CInitLanguage language;
    CHandleTable handles;
    mediatest::FakeSurface cellA, cellB, cellC;
    std::vector<int32_t> keys;
    SteppedClock clock{1700000000};
    std::mutex diskMutex;
    uint64_t freeBytes = uint64_t{100} * 1048576;
    bool diskAnswers = true;
    std::vector<std::string> diskQueries;
    RecordingModule router{nullptr, true};
    std::unique_ptr<CRealPlayMdl> module;
    std::vector<MODULE_MSG> last;
};

}  // namespace bustest
