/*
 * Answers the tour runner's questions from the live-window records and passes its opens and closes
 * to the live-view handle. A window counts as free when it is idle or when the tour itself filled
 * it, so video opened in another way is left to its owner. Records are read under the window lock,
 * which is released before this code calls the live-view handle. The runner calls in from its own
 * thread.
 */
#include "app/bus/handles/ProjectCommandHandler.h"

#include "app/bus/handles/HandleConstants.h"
#include "app/bus/handles/RealPlayHandle.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/PlayWndInfo.h"
#include "app/store/MonitorWindow.h"

#include <mutex>

using namespace handles;

namespace {
CProjectCommandHandler* g_handler = nullptr;
std::mutex g_handlerMutex;

CPlayWndInfo* LiveRecord(CAppContext& context, int window)
{
    return window >= 0 && window < core::kLiveWndCount ? context.GetWndInfo(window) : nullptr;
}
}  // namespace

CProjectCommandHandler* CProjectCommandHandler::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    // The handler keeps references to both singletons, and its destructor can still close windows
    // through the live-view handle. It therefore has to be released before them.
    if (g_handler == nullptr)
        g_handler = new CProjectCommandHandler(*CAppContext::GetInstance(), *CRealPlayHandle::GetInstance());
    return g_handler;
}

void CProjectCommandHandler::ReleaseInstance()
{
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    delete g_handler;
    g_handler = nullptr;
}

CProjectCommandHandler::CProjectCommandHandler(CAppContext& context, CRealPlayHandle& handle, BusClock clock)
    : m_context(context), m_handle(handle), m_runner(this, std::move(clock))
{
}

CProjectCommandHandler::~CProjectCommandHandler()
{
    // Stopping here, while all members and overrides are still alive, lets the runner close its
    // channels through this object. The runner's own destructor would just end the thread.
    m_runner.StopMonitor();
}

bool CProjectCommandHandler::IsWindowBusy(int window)
{
    CPlayWndInfo* record = LiveRecord(m_context, window);
    if (record == nullptr)
        return true;
    // A window number outside the grid was reported as busy above, which makes the tour skip it.
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    const bool free = record->nState == kWndIdle ||
                      (record->nState == kWndLive && record->nOpenMode == kOpenByTour);
    return !free;
}

void CProjectCommandHandler::CloseWindows(int count)
{
    // Makes no busy check, unlike the closing at the end of a tour.
    for (int i = 0; i < count; ++i)
        m_handle.CloseVideoInWindow(i, kOpenByUser);
}

QByteArray CProjectCommandHandler::GetWindowKey(int window)
{
    CPlayWndInfo* record = LiveRecord(m_context, window);
    if (record == nullptr)
        return QByteArray();
    std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
    // An idle record still names device 0; the tour reads that as "shows nothing".
    if (record->nState == kWndIdle)
        return QByteArray();
    // The device id is printed unsigned, so -1 would read as 4294967295.
    return QByteArray::number(static_cast<uint32_t>(record->nDevID)) + ':' +
           QByteArray::number(record->nChannelNo);
}

int CProjectCommandHandler::OpenChannel(const XMLChannel& channel, int window)
{
    CPlayWndInfo* record = LiveRecord(m_context, window);
    if (record == nullptr)
        return -1;
    bool differs = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        differs = record->nDevID != channel.id || record->nChannelNo != channel.no;
    }
    // A window that already names this channel is left running, and the call still returns 0. -1
    // is kept for a window that does not exist.
    if (differs)
        m_handle.OpenVideo(channel.id, channel.no, channel.subStream, window, kOpenByTour);
    return 0;
}

int CProjectCommandHandler::Reserved(int, int, int, int)
{
    return 0;
}

int CProjectCommandHandler::CloseChannel(int devId, int channel, int window)
{
    CPlayWndInfo* record = LiveRecord(m_context, window);
    if (record == nullptr)
        return 0;
    bool close = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_context.WndLock());
        // The state is read afresh because the lock was released after the runner's busy check. A
        // live window stays open if the tour did not open it and it shows this very channel.
        close = record->nState != kWndLive || record->nOpenMode == kOpenByTour ||
                !record->IsShowing(devId, channel);
    }
    if (close)
        m_handle.CloseVideoInWindow(window, kOpenByUser);
    return 0;
}
