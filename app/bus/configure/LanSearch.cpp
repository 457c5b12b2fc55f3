// LAN search (277): every loaded adapter searches on a worker slot of its own, at once, except
// the pairs that must not search together (11 then 3, 0 then 5, 5 then 1). Each search ends
// with notification 9 for the GUI; the found devices go to the data center.
#include "app/bus/configure/ConfigureMdl.h"

#include "app/bus/configure/ConfigureConstants.h"
#include "app/bus/configure/LoginInfo.h"
#include "app/core/DataCenter.h"
#include "app/core/util/MyThread.h"
#include "app/sdk/NetSdkInterface.h"
#include "app/sdk/SdkManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace configure;

namespace {

// A text field cut to its size with a NUL inside it, the rest zero.
template <size_t N>
void CopyTerminated(char (&to)[N], const char (&from)[N])
{
    // Nothing here writes the NUL: at most N - 1 bytes are copied, and the byte after them ends
    // the text only because the caller zeroed the target. A 20-byte field filled with 20
    // characters and no NUL gives a 20-character text, of which 19 are copied.
    const std::string text = FieldText(from);
    std::memcpy(to, text.data(), std::min(text.size(), N - 1));
}

// The record is rebuilt field by field on zeroed memory, so a field not named here reaches the
// data center as zero, and a new field has to be added by hand.
KD_SEARCH_DEVICE_INFO KeptFields(const KD_SEARCH_DEVICE_INFO& found)
{
    KD_SEARCH_DEVICE_INFO kept;
    std::memset(&kept, 0, sizeof kept);
    CopyTerminated(kept.Name, found.Name);
    CopyTerminated(kept.IpAddress, found.IpAddress);
    CopyTerminated(kept.UserName, found.UserName);
    CopyTerminated(kept.Password, found.Password);
    kept.Port = found.Port;
    CopyTerminated(kept.Mac, found.Mac);
    kept.DevType = found.DevType;
    kept.ProtocolId = found.ProtocolId;
    kept.Net = found.Net;
    return kept;
}

}  // namespace

void CConfigureMdl::SendSearchNotice(int result, int channel, int subType)
{
    MODULE_MSG msg;
    std::memset(&msg, 0, sizeof msg);
    msg.Code = NOTIFY_LAN_SEARCH_DONE;
    msg.Kind = MSG_KIND_NOTIFY;
    msg.SrcModule = MODULE_CONFIGURE;
    msg.DstModule = MODULE_GUI;
    msg.Result = result;
    msg.Channel = channel;
    msg.SubType = subType;
    SendMessage(msg);
}

void CConfigureMdl::HandleLanSearch()
{
    CSdkManager* sdk = m_env.sdk;
    // The opening notice goes out even without an SDK manager, then with count 0. Its Channel
    // carries the number of adapters, and each adapter's own end notice follows later.
    SendSearchNotice(0, sdk != nullptr ? sdk->NetSdkCount() : 0, kSearchStartSubType);
    if (sdk == nullptr)
        return;
    // This is true only if both adapters are loaded. With 11 missing, 3 has nothing to wait for
    // and starts in the loop like the others.
    const bool pairAfter11 = sdk->GetNetSdk(kSearchProtocol3) != nullptr && sdk->GetNetSdk(kSearchProtocol11) != nullptr;
    CNetSdkInterface* after0 = nullptr;
    CNetSdkInterface* after5 = nullptr;
    int nextSlot = 0;
    int slotOf0 = -1;
    int slotOf11 = -1;
    int cursor = 0;
    for (CNetSdkInterface* adapter = sdk->FirstNetSdk(cursor); adapter != nullptr; adapter = sdk->NextNetSdk(cursor)) {
        const int id = adapter->ProtocolId();
        if (id == kSearchProtocol5) {
            // The two pointers are named after the search they follow: after0 holds the adapter of
            // protocol 5, after5 the one of protocol 1.
            after0 = adapter;
            continue;
        }
        if (id == kSearchProtocol1) {
            after5 = adapter;
            continue;
        }
        if (id == kSearchProtocol3 && pairAfter11)
            continue;
        const int slot = StartSearch(nextSlot, adapter);
        if (id == kSearchProtocol0)
            slotOf0 = slot;
        else if (id == kSearchProtocol11)
            slotOf11 = slot;
    }
    if (pairAfter11) {
        // The wait blocks this handler, but the adapters started in the loop go on searching
        // meanwhile. If 11 got no slot, slotOf11 is -1, the wait returns at once and 3 starts
        // directly.
        WaitSearch(slotOf11);
        StartSearch(nextSlot, sdk->GetNetSdk(kSearchProtocol3));
    }
    // The chain is 0, then 5, then 1. It stays -1 when 5 is not loaded or could not start, and
    // then 1 starts without a wait. The handler returns once the last search is started, not when
    // it has ended.
    int slotOf5 = -1;
    if (after0 != nullptr) {
        WaitSearch(slotOf0);
        slotOf5 = StartSearch(nextSlot, after0);
    }
    if (after5 != nullptr) {
        WaitSearch(slotOf5);
        StartSearch(nextSlot, after5);
    }
}

int CConfigureMdl::StartSearch(int& nextSlot, CNetSdkInterface* adapter)
{
    const int slot = nextSlot++;
    // The number is used up even if the start fails, so the next adapter tries the next slot. The
    // range test must come first, because it keeps a number at or above kSearchSlots from indexing
    // the thread array.
    if (slot >= kSearchSlots || m_searchThreads[slot]->isRunning()) {
        // The slot still searches from before: this adapter is not searched now, and the page
        // still gets the end it counts on.
        SendSearchNotice(kConfigureFailed, 0, adapter->ProtocolId());
        return -1;
    }
    // The thread gets a pointer into m_searchArgs, not a copy, so the entry must be filled before
    // start() and left alone while the search runs. The isRunning() test above keeps it from being
    // overwritten under a running search.
    m_searchArgs[slot] = SEARCH_ARG{this, adapter};
    m_searchThreads[slot]->SetRunFunction(RunSearch, &m_searchArgs[slot]);
    m_searchThreads[slot]->start();
    return slot;
}

void CConfigureMdl::WaitSearch(int slot)
{
    if (slot >= 0)
        m_searchThreads[slot]->wait();
}

int CConfigureMdl::RunSearch(void* user)
{
    const auto* arg = static_cast<SEARCH_ARG*>(user);
    arg->module->SearchOne(arg->adapter);
    return 0;
}

// Runs on the worker thread, through RunSearch. The devices are stored before the end notice goes
// out, so a receiver of that notice already finds them in the data center.
void CConfigureMdl::SearchOne(CNetSdkInterface* adapter)
{
    std::vector<KD_SEARCH_DEVICE_INFO> found(kQelvMaxSearchEntries);
    std::memset(found.data(), 0, found.size() * sizeof found[0]);
    int count = 0;
    const bool ok = adapter->Qelv_SearchDevice(found.data(), &count, kSearchWaitMs);
    if (ok) {
        // The adapter's count is bounded before it is used as an index: -1 becomes 0, and a count
        // above the buffer becomes kQelvMaxSearchEntries.
        const int kept = std::clamp(count, 0, kQelvMaxSearchEntries);
        for (int i = 0; i < kept; ++i)
            m_env.center->AddSearchResult(KeptFields(found[static_cast<size_t>(i)]));
    }
    SendSearchNotice(ok ? 0 : kConfigureFailed, 0, adapter->ProtocolId());
}
