// Recording search (402): the request is parked while the adapter searches, and its answer
// comes from the search callback on the adapter's thread.
#include "app/bus/playback/PlayBackMdl.h"

#include "app/bus/playback/PlaybackConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/playbackstore/PlaybackStore.h"
#include "app/sdk/NetSdkInterface.h"

int CPlayBackMdl::HandleSearch(const MODULE_MSG& msg)
{
    KD_Record_Query_Info query;
    if (m_env.store->GetRecordQuery(msg.Channel, &query) != 0)
        return playback::kSearchFailed;
    DEVICE_INFO* device = m_env.session.live.center->FindDevice(query.DeviceId);
    if (device == nullptr)
        return playback::kSearchFailed;
    const int loginHandle = device->LoginHandle;
    CNetSdkInterface* adapter = m_env.session.live.adapter(device->DevFac);
    device->Release();
    if (loginHandle == 0 || adapter == nullptr)
        return playback::kSearchFailed;

    auto* context = new SEARCH_CONTEXT{this, SaveContext(msg), msg.Channel};
    const int contextId = context->contextId;
    query.LoginHandle = loginHandle;
    const int result = adapter->Qelv_QueryRecrodFile(&query, &CPlayBackMdl::SearchCallback, context);
    if (result == 0)
        return 0;
    // A refused search never calls back: its request and context are taken back here and the
    // error reply goes out at once. When the callback came all the same, it has answered.
    MODULE_MSG parked;
    if (TakeContext(contextId, parked) != 0)
        return 0;
    delete context;
    return result;
}

void CPlayBackMdl::SearchCallback(const KD_Record_Result_Info* records, int count, void* user)
{
    auto* context = static_cast<SEARCH_CONTEXT*>(user);
    if (context == nullptr)
        return;
    // The adapter calls once per accepted search: this call ends it.
    context->module->OnSearchResult(*context, records, count);
    delete context;
}

void CPlayBackMdl::OnSearchResult(const SEARCH_CONTEXT& context, const KD_Record_Result_Info* records, int count)
{
    if (count < 1 || records == nullptr)
        count = count < 0 ? -1 : 0;
    MODULE_MSG request;
    if (TakeContext(context.contextId, request) != 0)
        return;  // nobody waits for this answer any more
    int result = playback::kSearchFailed;
    if (count >= 0) {
        RECORD_LIST existing;
        if (count > 0 || m_env.store->GetRecordList(context.queryId, &existing) == 0)
            m_env.store->AppendRecordBatch(context.queryId, records, count);
        result = 0;
    }
    MODULE_MSG reply;
    MakeReply(request, reply, result);
    reply.Channel = result;
    SendMessage(reply);
}
