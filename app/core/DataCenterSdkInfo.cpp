/*
 * Stores one SDK record per protocol id and hands out copies, by id or one after another. The walk
 * has a single position for all callers, not one per thread as for devices, so only one walk can
 * run at a time.
 */
#include "app/core/DataCenter.h"
#include "app/core/records/ProtocolIds.h"

void CDataCenter::SetSdkInfo(int protocolId, NET_SDK_INFO info)
{
    // SDKInfo.xml is read from disk: an id outside 0 to 14 names no protocol of the program.
    if (!protocol::IsProtocolId(protocolId))
        return;
    // Ends the text even if the source filled the whole array.
    info.Info[sizeof info.Info - 1] = '\0';
    m_sdkInfos[protocolId] = info;
}

int CDataCenter::GetSdkInfo(int protocolId, NET_SDK_INFO* info)
{
    auto found = m_sdkInfos.find(protocolId);
    if (found == m_sdkInfos.end())
        return -1;
    if (info != nullptr)
        *info = found->second;
    return 0;
}

int CDataCenter::FirstSdkInfo(NET_SDK_INFO* info)
{
    m_sdkCursor.reset();
    if (m_sdkInfos.empty())
        return -1;
    auto first = m_sdkInfos.begin();
    if (info != nullptr)
        *info = first->second;
    auto next = std::next(first);
    if (next != m_sdkInfos.end())
        m_sdkCursor = next->first;
    return 0;
}

// Returns the remembered entry and moves on. After the last one the position is empty, and calls
// return -1 until FirstSdkInfo starts again.
int CDataCenter::NextSdkInfo(NET_SDK_INFO* info)
{
    if (!m_sdkCursor)
        return -1;
    auto current = m_sdkInfos.find(*m_sdkCursor);
    if (current == m_sdkInfos.end()) {
        m_sdkCursor.reset();
        return -1;
    }
    if (info != nullptr)
        *info = current->second;
    auto next = std::next(current);
    if (next != m_sdkInfos.end())
        m_sdkCursor = next->first;
    else
        m_sdkCursor.reset();
    return 0;
}
