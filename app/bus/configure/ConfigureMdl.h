#pragma once
// Bus module 4: PTZ commands, device configuration, network settings, time sync and LAN
// search. Handlers call the adapters synchronously on the module's thread; 261 and 272
// wait for the login of a logged-out device by parking the request until the login module
// answers.
#include "app/bus/ProcessBase.h"
#include "app/bus/configure/ConfigureConstants.h"
#include "app/bus/configure/PtzParamBlock.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

class CConfigureDevice;
class CDataCenter;
class CHandleTable;
class CMyThread;
class CNetSdkInterface;
class CSdkManager;

// What the module works with; the program's own, or a test's.
struct CONFIGURE_ENVIRONMENT {
    CDataCenter* center = nullptr;
    CSdkManager* sdk = nullptr;
    // Turns the buffer keys of 262 and 263 into the sender's buffers.
    CHandleTable* handles = nullptr;

    static CONFIGURE_ENVIRONMENT Program();
};

class CConfigureMdl final : public CProcessBase {
public:
    CConfigureMdl(CProcessBase* router, const CONFIGURE_ENVIRONMENT& environment);
    ~CConfigureMdl() override;

    int DealWithOneRequest(const MODULE_MSG& msg) override;
    int DealWithOneNotify(const MODULE_MSG& msg) override;
    // The login module's answer to a login asked for while a request was parked.
    int DealWithOneReply(const MODULE_MSG& reply, const MODULE_MSG& request) override;

private:
    // Runs the handler of a request code: 0 when it answered or parked, else the error result.
    int RunRequest(const MODULE_MSG& msg);
    // Sends the reply of `request` with `result`.
    void Answer(const MODULE_MSG& request, int result);
    // When the device is logged out: keeps the request and asks the login module for a login.
    bool ParkUntilLoggedIn(const MODULE_MSG& msg);

    // PTZ commands (252-261).
    int HandleGetPresets(const MODULE_MSG& msg);
    int HandleAddPreset(const MODULE_MSG& msg);
    int HandleDeletePreset(const MODULE_MSG& msg);
    int HandleGetCruises(const MODULE_MSG& msg);
    int HandleAddCruisePoint(const MODULE_MSG& msg);
    int HandleDeleteCruisePoint(const MODULE_MSG& msg);
    int HandleClearCruise(const MODULE_MSG& msg);
    int HandlePtzDirection(const MODULE_MSG& msg);
    int HandlePtzLens(const MODULE_MSG& msg);
    int HandlePtzOther(const MODULE_MSG& msg);
    // Sends one PTZ command over the device's login handle, which must be nonzero; when the
    // adapter took it, runs `stored` with the channel key and replies 0.
    int RunPtz(const MODULE_MSG& msg, int command, PTZ_PARAM_BLOCK block, int flag,
               const std::function<void(const QString& key)>& stored);

    // Device configuration and channel names (262-265, 272, 273). RunConfig takes the device
    // (parking it first when `parks`) and its configuration login handle, runs `work` and
    // replies 0 when that gave true.
    int RunConfig(const MODULE_MSG& msg, bool parks,
                  const std::function<bool(CNetSdkInterface* adapter, int handle)>& work);
    int HandleGetConfig(const MODULE_MSG& msg);
    int HandleSetConfig(const MODULE_MSG& msg);
    int HandleGetChannelName(const MODULE_MSG& msg);
    int HandleSetChannelName(const MODULE_MSG& msg);
    int HandleStreamConfig(const MODULE_MSG& msg);
    int HandleIoControl(const MODULE_MSG& msg);

    // Decoders (267-271) over the decoder's login handle. RunDecoder takes the decoder and its
    // handle, runs `work` with the reply to send (Result `done`) and sends it when that gave true.
    int RunDecoder(const MODULE_MSG& msg, int done,
                   const std::function<bool(const CConfigureDevice& decoder, int handle, MODULE_MSG& reply)>& work);
    int HandleGetDecoderTour(const MODULE_MSG& msg);
    int HandleSetDecoderTour(const MODULE_MSG& msg);
    int HandleLinkDecoder(const MODULE_MSG& msg);
    int HandleGetScreenDiv(const MODULE_MSG& msg);
    int HandleSetScreenDiv(const MODULE_MSG& msg);

    // Network settings and time sync (274-276).
    int HandleChangeNet(const MODULE_MSG& msg);
    int HandleChangeNetOverNet(const MODULE_MSG& msg);
    void HandleSyncTime(const MODULE_MSG& msg);

    // LAN search (277) on the worker slots.
    struct SEARCH_ARG {
        CConfigureMdl* module;
        CNetSdkInterface* adapter;
    };
    void HandleLanSearch();
    // Starts the adapter's search on slot nextSlot (then moves on); the slot used, or -1 when
    // none was free and the adapter's end was announced as failed at once.
    int StartSearch(int& nextSlot, CNetSdkInterface* adapter);
    // Waits without limit for the search on `slot` (-1: none started) to end.
    void WaitSearch(int slot);
    static int RunSearch(void* user);
    void SearchOne(CNetSdkInterface* adapter);
    void SendSearchNotice(int result, int channel, int subType);

    CONFIGURE_ENVIRONMENT m_env;
    std::array<std::unique_ptr<CMyThread>, configure::kSearchSlots> m_searchThreads;
    std::array<SEARCH_ARG, configure::kSearchSlots> m_searchArgs{};
};
