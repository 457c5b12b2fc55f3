// The device login module against the straight adapter calls, measured in the same run:
// - 256 devsim devices (64 per family) queued for auto-login with passes that do not sleep,
//   against the same logins (and channel-name and talk-format reads) straight through the
//   wrappers; and what one frozen device adds to the queued run;
// - 10,000 device messages over 256 devices of the fake adapter turned into alarm notices,
//   against as many plain SendMessage calls.
#include "app/bus/BusConstants.h"
#include "app/bus/login/LoginDeviceMdl.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/sdk/SdkManager.h"
#include "tests/app/bus/support/FakeAdapterControl.h"
#include "tests/app/core/DataCenterTestUtil.h"
#include "tests/sim/support/DevsimProcess.h"

#include <benchmark/benchmark.h>

#include <QThread>

#include <algorithm>
#include <chrono>
#include <dlfcn.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Four families of this size give device ids 1 to 256; BM_LoginQueuedOneFrozen also derives the
// frozen device's id from this count.
constexpr int kPerFamily = 64;
// Spread over 256 devices this is 39 full rounds and 16 more messages, so devices 1 to 16 get 40
// messages in an iteration and the others 39.
constexpr int kMessages = 10000;

struct FamilyInfo {
    const char* name;
    int protocolId;
};
// The order fixes the ids LoginWorld hands out: GT gets 1 to 64, KLW 65 to 128, SK 129 to 192 and
// YOKO 193 to 256. The protocolId ends up in DevFac, by which the straight run picks its adapter.
const FamilyInfo kFamilies[] = {{"GT", 9}, {"KLW", 10}, {"SK", 11}, {"YOKO", 7}};

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// A router stand-in: keeps nothing, counts what arrives.
class CountingRouter : public CProcessBase {
public:
    CountingRouter() : CProcessBase(nullptr, true) {}
};

std::string DeviceList(const std::vector<std::string>& devices)
{
    return R"(<?xml version="1.0" encoding="UTF-8" ?><GlobalID ID="1000" />
        <OrgInfo><Org ID="0" OrgID="0" OrgName="Root" OrgType="0" /></OrgInfo><DeviceInfo>)" +
           [&] {
               std::string all;
               for (const std::string& d : devices)
                   all += d;
               return all;
           }() +
           "</DeviceInfo>";
}

// The values go into the attributes unescaped, so an ip or a password must not hold quotes or
// other XML markup characters.
std::string DeviceRecord(int id, const std::string& ip, int port, int protocolId, const char* password)
{
    return "<Device ID=\"" + std::to_string(id) + "\" bIp=\"0\" MAC=\"\" DevName=\"d" + std::to_string(id) +
           "\" Adress=\"" + ip + "\" Port=\"" + std::to_string(port) + "\" UserName=\"admin\" PassWord=\"" + password +
           "\" TotalChannel=\"1\" DigitChannel=\"0\" AlarmChannel=\"0\" DevFac=\"" + std::to_string(protocolId) +
           "\" DevType=\"1\" OrgID=\"0\" />";
}

// devsim with 64 devices of each family, the staged adapters and a data center naming them.
struct LoginWorld {
    // The order of the steps matters: devsim has to run before the addresses and ports of its
    // devices can be asked for, and those go into the device list the data center loads. A throw
    // here leaves the static in World() unset, so the next call of World() tries again from the
    // start.
    LoginWorld()
    {
        const char* stage = std::getenv("TAVREN_STAGE_DIR");
        const std::string stageDir = stage != nullptr ? stage : TAVREN_STAGE_DIR_DEFAULT;
        // Writes the chosen folder back to the environment, so that whatever reads the variable in
        // this process from here on gets the same folder as stageDir, also when the default was
        // taken.
        setenv("TAVREN_STAGE_DIR", stageDir.c_str(), 1);
        std::string xml = "<DevSim>";
        for (const FamilyInfo& f : kFamilies)
            for (int i = 0; i < kPerFamily; ++i)
                xml += simtest::DeviceXml(std::string(f.name) + "-" + std::to_string(i), f.name,
                                          "", "<Channels count=\"1\" width=\"176\" height=\"144\" fps=\"5\"/>");
        std::string error;
        if (!sim.start(xml + "</DevSim>", &error))
            throw std::runtime_error("devsim: " + error);
        std::vector<std::string> records;
        int id = 1;
        for (const FamilyInfo& f : kFamilies) {
            // The id is raised in the inner loop and not reset between families, so ids run from 1
            // without gaps and match the order of kFamilies.
            for (int i = 0; i < kPerFamily; ++i, ++id) {
                const simtest::Endpoint at = sim.device(std::string(f.name) + "-" + std::to_string(i));
                records.push_back(DeviceRecord(id, at.ip, at.port, f.protocolId, "right"));
                ids.push_back(id);
            }
        }
        // The list text is a temporary that lives only until the end of this statement, so its
        // pointer is good for the constructor call alone.
        loaded = std::make_unique<coretest::LoadedDataCenter>(center, DeviceList(records).c_str());
        manager = std::make_unique<CSdkManager>(QString::fromStdString(stageDir) + QStringLiteral("/bin"), &center);
        manager->LoadAllSdk();
    }

    simtest::DevsimProcess sim;
    CDataCenter center;
    std::unique_ptr<coretest::LoadedDataCenter> loaded;
    std::unique_ptr<CSdkManager> manager;
    std::vector<int> ids;
};

LoginWorld& World()
{
    // Built on the first call and never deleted, so the login benchmarks share one devsim and one
    // set of loaded adapters, and no destructor of the world runs at exit.
    static LoginWorld* world = new LoginWorld;
    return *world;
}

// Both figures stay 0 until their benchmark has run. Later benchmarks read them, so the order of
// the BENCHMARK lines matters: straight first, then queued, then the frozen run.
double g_straightMs = 0;
double g_queuedMs = 0;

// Rounds per figure: the fastest counts, so devsim's start-up and the previous run's logouts
// weigh on neither side.
constexpr int kRounds = 3;

void BM_LoginStraightThroughWrappers(benchmark::State& state)
{
    LoginWorld& w = World();
    // The function may be called more than once, for example with repetitions, and each call must
    // find its own fastest round.
    g_straightMs = 0;
    for (auto _ : state) {
        std::vector<std::pair<CNetSdkInterface*, int>> handles;
        const auto start = Clock::now();
        for (int id : w.ids) {
            DEVICE_INFO d;
            // The record is copied out in the callback, so the slow login below runs after
            // EditDevice has returned.
            w.center.EditDevice(id, [&d](DEVICE_INFO& r) { d = r; });
            CNetSdkInterface* adapter = w.manager->GetNetSdk(d.DevFac);
            LOGIN_DEVICE_INFO info{};
            const int handle = adapter->Qelv_LoginDevice(d.Adress, d.Port, d.UserName, d.PassWord, &info, 0);
            if (handle == 0) {
                state.SkipWithError("a straight login failed");
                return;
            }
            // These two reads put the work that goes with a queued login on the straight side as
            // well. Their results are not looked at, as only the time they take counts here.
            auto names = std::make_unique<KD_CHANNELNAME_CFG>();
            adapter->Qelv_GetDevConfig(handle, QELV_CFG_CHANNEL_NAME, -1, nullptr, names.get(), -1, 0, false);
            auto caps = std::make_unique<TALK_AUDIO_CAPS>();
            adapter->Qelv_GetDevConfig(handle, QELV_CFG_TALK_CAPS, -1, nullptr, caps.get(), kTalkCapsWaitMs, 0, false);
            handles.emplace_back(adapter, handle);
        }
        // Taken before the logouts, so the counter covers logins and reads only. The time the
        // library itself prints also includes the logouts, which makes the counter the figure to
        // compare.
        const double ms = Ms(Clock::now() - start);
        // Zero stands for no round yet: rounds of 120, 90 and 100 ms leave 120, 90 and 90 here.
        g_straightMs = g_straightMs == 0 ? ms : std::min(g_straightMs, ms);
        for (auto& [adapter, handle] : handles)
            adapter->Qelv_Logout(handle);
    }
    state.counters["ms_all_online"] = g_straightMs;
}
BENCHMARK(BM_LoginStraightThroughWrappers)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

// Queues every device and waits until all but `skip` are online; the module logs all out at
// its end. Returns the time to all online in ms, or -1.
double QueuedRun(int skip)
{
    LoginWorld& w = World();
    // A device still marked online from an earlier run would be counted at once by the wait below,
    // before this module had logged it in.
    for (int id : w.ids)
        w.center.SetDeviceState(id, core::kDeviceLoggedOut);
    // Declared before the module, which gets its address, so it outlives the module on each way
    // out of this function.
    CountingRouter router;
    LOGIN_ENVIRONMENT env;
    env.center = &w.center;
    env.sdk = w.manager.get();
    // Time stands still for the module: the difference between two readings of this clock is
    // always 0. The measuring uses the steady clock instead.
    env.clock.now = [] { return int64_t(1700000000); };
    // With a pass time of 0 the thread only gives up its turn; other waits asked for through this
    // function really sleep.
    env.clock.sleep = [](unsigned long ms) {
        if (ms == 0)
            QThread::yieldCurrentThread();
        else
            QThread::msleep(ms);
    };
    env.autoLoginPassMs = 0;  // the auto-login passes do not sleep
    auto module = std::make_unique<CLoginDeviceMdl>(&router, env);
    // Started after the module has been built but before the first device is queued, so the figure
    // includes the queueing.
    const auto start = Clock::now();
    MODULE_MSG add;
    // Clears the fields that are not set below. The same message is then reused, with only
    // DeviceID changing.
    std::memset(&add, 0, sizeof add);
    add.Code = CMD_AUTO_LOGIN_ADD;
    add.Kind = MSG_KIND_NOTIFY;
    // The id stays in w.ids, so the loop below queues this device a second time.
    if (skip != 0) {
        add.DeviceID = skip;  // the frozen device is visited first
        module->DealWithOneNotify(add);
    }
    for (int id : w.ids) {
        add.DeviceID = id;
        // The notification is handled directly on this thread and does not pass through the
        // module's message queue.
        module->DealWithOneNotify(add);
    }
    const auto deadline = start + std::chrono::minutes(3);
    for (;;) {
        int online = 0;
        for (int id : w.ids)
            online += w.center.GetDeviceState(id) == core::kDeviceOnline ? 1 : 0;
        // With 256 ids the wait ends at 256 devices online, or at 255 when one is skipped.
        if (online >= static_cast<int>(w.ids.size()) - (skip != 0 ? 1 : 0))
            break;
        // Leaving here still destroys the module, through its unique_ptr, before the router it
        // points to.
        if (Clock::now() > deadline)
            return -1;
        // The poll interval limits the precision: the result can be late by about one such sleep
        // plus one scan of the ids.
        QThread::usleep(200);
    }
    // Read before the module goes, so that its logouts are not part of the result, just as in the
    // straight run.
    const double ms = Ms(Clock::now() - start);
    module.reset();
    return ms;
}

void BM_LoginQueuedWithoutSleep(benchmark::State& state)
{
    g_queuedMs = 0;
    for (auto _ : state) {
        const double ms = QueuedRun(0);
        if (ms < 0) {
            state.SkipWithError("devices did not come online");
            return;
        }
        g_queuedMs = g_queuedMs == 0 ? ms : std::min(g_queuedMs, ms);
    }
    state.counters["ms_all_online"] = g_queuedMs;
    // Left out when the straight benchmark did not run, for example because of a filter. A value
    // below 1 means the queued logins were faster: 60 ms against 120 ms gives 0.5.
    if (g_straightMs > 0)
        state.counters["x_straight"] = g_queuedMs / g_straightMs;
}
BENCHMARK(BM_LoginQueuedWithoutSleep)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

void BM_LoginQueuedOneFrozen(benchmark::State& state)
{
    LoginWorld& w = World();
    const std::string frozen = "SK-0";
    // With 64 devices per family this is 2 * 64 + 1 = 129, as GT and KLW take the first 128 ids.
    // It must name the same device as the text "SK-0", so a change in the order of kFamilies has
    // to be followed here.
    const int frozenId = 2 * kPerFamily + 1;  // the first SK device
    w.sim.command("freeze " + frozen + " on");
    double ms = 0;
    for (auto _ : state)
        ms = QueuedRun(frozenId);
    // Done before the check for failure, so the device is released for later runs also when this
    // one timed out.
    w.sim.command("freeze " + frozen + " off");
    if (ms < 0) {
        state.SkipWithError("devices did not come online");
        return;
    }
    state.counters["ms_others_online"] = ms;
    // Compares this single run with the fastest round of BM_LoginQueuedWithoutSleep. If that
    // benchmark was not run, g_queuedMs is 0 and the counter equals the whole time.
    state.counters["ms_added_by_frozen"] = ms - g_queuedMs;
}
BENCHMARK(BM_LoginQueuedOneFrozen)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Device messages ----

// 256 fake-adapter devices, all logged in to a module with no threads; messages are handled
// by hand on the benchmark thread.
struct MessageWorld {
    // Lays out a temporary folder with SDK beside bin, holding the fake adapter as the only
    // network library. The copy and the list have to be in place before LoadAllSdk is called.
    MessageWorld()
    {
        const QString sdk = dir.path() + QStringLiteral("/SDK");
        QDir().mkpath(sdk + QStringLiteral("/Fake"));
        QDir().mkpath(dir.path() + QStringLiteral("/bin"));
        QFile::copy(QString::fromStdString(FakeAdapterPath()), sdk + QStringLiteral("/Fake/libFake.so"));
        QFile list(sdk + QStringLiteral("/SDKInfo.xml"));
        list.open(QIODevice::WriteOnly);
        // The fac value 9 is the protocol id that the device records below carry, which ties all
        // 256 devices to the fake adapter.
        list.write(R"(<NetSDK><Total Number="1"><NetSDKName path="Fake/libFake.so" fac="9" Dirpath="Fake" Info="F"
            decode="1"/></Total></NetSDK><PlaySDK><Total Number="0"/></PlaySDK>)");
        // Closing writes out what QFile still buffers, so the whole list is on disk before the
        // manager loads.
        list.close();
        std::vector<std::string> records;
        for (int id = 1; id <= 256; ++id)
            records.push_back(DeviceRecord(id, "127.1.0." + std::to_string(id), 8000, 9, "p"));
        loaded = std::make_unique<coretest::LoadedDataCenter>(center, DeviceList(records).c_str());
        manager = std::make_unique<CSdkManager>(dir.path() + QStringLiteral("/bin"), &center);
        manager->LoadAllSdk();
        // The path must be that of the copy the list names. With RTLD_NOLOAD, dlopen returns a
        // handle only for a library that is already loaded, so Fake_Message comes from that loaded
        // instance and no second one is brought in.
        const std::string plugin = (sdk + QStringLiteral("/Fake/libFake.so")).toStdString();
        fake = std::make_unique<FakeAdapterControl>(plugin);
        // Looked up once: the adapter's side of the path is not what is measured.
        sendMessage = reinterpret_cast<PFN_Fake_Message>(dlsym(dlopen(plugin.c_str(), RTLD_NOW | RTLD_NOLOAD),
                                                               "Fake_Message"));
        LOGIN_ENVIRONMENT env;
        env.center = &center;
        env.sdk = manager.get();
        env.clock.now = [] { return int64_t(1700000000); };
        env.clock.sleep = [](unsigned long) {};
        // Without threads nothing moves by itself: the constructor has to call AutoLoginPass, and
        // the benchmark ProcessDeviceMessage.
        env.startThreads = false;
        module = std::make_unique<CLoginDeviceMdl>(&router, env);
        for (int id = 1; id <= 256; ++id) {
            // The address text must equal the one in the device record above. The script gets the
            // device's id as its number, and the benchmark later passes the same number to
            // sendMessage.
            fake->ScriptLogin(("127.1.0." + std::to_string(id)).c_str(), 0, id);
            MODULE_MSG add;
            std::memset(&add, 0, sizeof add);
            add.Code = CMD_AUTO_LOGIN_ADD;
            add.Kind = MSG_KIND_NOTIFY;
            add.DeviceID = id;
            module->DealWithOneNotify(add);
            // One pass after each add, on this thread, so each device is dealt with before the
            // next is scripted.
            module->AutoLoginPass();
        }
        // Removes what the logins sent to the router, so the first measured iteration starts with
        // an empty queue.
        Drain();
    }

    void Drain()
    {
        // ProcessOneMessage returns 0 as long as it had a message to handle; the first other value
        // ends the loop.
        while (router.ProcessOneMessage() == 0) {
        }
    }

    // Members are destroyed in reverse order, so the module has to stay last: it was given
    // pointers to the router, the manager and the data center.
    QTemporaryDir dir;
    CDataCenter center;
    std::unique_ptr<coretest::LoadedDataCenter> loaded;
    std::unique_ptr<CSdkManager> manager;
    std::unique_ptr<FakeAdapterControl> fake;
    PFN_Fake_Message sendMessage = nullptr;
    CountingRouter router;
    std::unique_ptr<CLoginDeviceMdl> module;
};

double g_plainSendNs = 0;

void BM_PlainSendMessage(benchmark::State& state)
{
    CountingRouter router;
    CountingRouter sender;
    MODULE_MSG msg;
    std::memset(&msg, 0, sizeof msg);
    msg.Code = NOTIFY_DEVICE_ALARM;
    msg.Kind = MSG_KIND_NOTIFY;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < kMessages; ++i) {
            // Runs through ids 1 to 256 and starts over: i = 255 gives 256 and i = 256 gives 1,
            // the same pattern as in the device message benchmark.
            msg.DeviceID = 1 + i % 256;
            sender.SendMessage(msg, &router);
        }
        // Overwritten in each iteration, so the last one is reported, not the fastest.
        g_plainSendNs = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kMessages;
        // Emptying the queue is kept out of both timings, and without it the 10,000 messages would
        // pile up from iteration to iteration.
        state.PauseTiming();
        while (router.ProcessOneMessage() == 0) {
        }
        state.ResumeTiming();
    }
    state.counters["ns_per_message"] = g_plainSendNs;
}
BENCHMARK(BM_PlainSendMessage)->Iterations(50);

void BM_DeviceMessagesToNotices(benchmark::State& state)
{
    static MessageWorld* world = new MessageWorld;
    // One entry more than there are devices, so the id is the index and entry 0 stays unused. It
    // is static like the world: if it were cleared while the module kept its state, a first
    // message could repeat a known state and make no notice.
    static std::vector<uint8_t> blind(257, 0);
    double ns = 0;
    for (auto _ : state) {
        // Every message flips one device's video-blind state, so each makes one notice.
        const auto start = Clock::now();
        for (int i = 0; i < kMessages; ++i) {
            const int device = 1 + i % 256;
            blind[device] ^= 1;
            // Each message is processed right after it is sent, so the measured time holds both
            // the adapter callback and the module's handling. A device's first message carries 1,
            // its next one 0.
            world->sendMessage(device, QELV_MSG_VIDEO_COVER, &blind[device], 1);
            world->module->ProcessDeviceMessage();
        }
        ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kMessages;
        state.PauseTiming();
        world->Drain();
        state.ResumeTiming();
    }
    state.counters["ns_per_message"] = ns;
    // A ratio of rates, so the plain time is on top: 100 ns for a plain send against 400 ns here
    // gives 0.25, a quarter of the plain rate.
    if (ns > 0 && g_plainSendNs > 0)
        state.counters["x_plain_send_rate"] = g_plainSendNs / ns;
}
BENCHMARK(BM_DeviceMessagesToNotices)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
