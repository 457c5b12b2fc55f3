#pragma once
// Joins the configuration, alarm and playback handles to the command hub: the hub hands each its
// results on the dispatch thread, and the handles post through the hub. The real-time handle
// gets the local recording index from here; its other hosts come with the live view. Without
// widgets, so the wiring is tested on its own.
#include "app/bus/handles/HandleHost.h"

#include <memory>

class CAlarmHandle;
class CCommandHub;
class CConfigureHandle;
class CLocalRecordIndex;
class CPlaybackHandle;
class CRealPlayHandle;

namespace hub {

// The local recording index as the real-time handle sees it.
class CRecordIndexLink : public IRecordIndex {
public:
    explicit CRecordIndexLink(CLocalRecordIndex& index) : m_index(index) {}
    bool InsertRecord(const KD_Record_Result_Info& entry) override;
    void StartRecycle(int kind, bool waitForEnd) override;

private:
    CLocalRecordIndex& m_index;
};

// The handles to join; a null one is left out.
struct HANDLE_SET {
    CConfigureHandle* configure = nullptr;
    CAlarmHandle* alarm = nullptr;
    CPlaybackHandle* playback = nullptr;
    CRealPlayHandle* realPlay = nullptr;
    CLocalRecordIndex* recordIndex = nullptr;
};

class CHandleLinks : public IBusPoster {
public:
    // `relay` is where the configuration handle's tree icons go (the live view's relay).
    CHandleLinks(CCommandHub& hub, const HANDLE_SET& handles, IMainWndRelay* relay);
    // Takes the receivers off the hub and leaves the handles without a host. The hub must have
    // stopped dispatching before.
    ~CHandleLinks();
    CHandleLinks(const CHandleLinks&) = delete;
    CHandleLinks& operator=(const CHandleLinks&) = delete;

    int PostCommand(COMMAND_MSG* msg) override;

    // A device finished its login: the configuration handle reads its screen division.
    void NotifyDeviceLogined(int devId);

private:
    CCommandHub& m_hub;
    HANDLE_SET m_handles;
    std::unique_ptr<CRecordIndexLink> m_recordIndex;
};

}  // namespace hub
