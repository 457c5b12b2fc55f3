/*
 * Makes the router on demand and releases it, with the pointer and its release function guarded by
 * one mutex.
 */
#include "app/core/AppContext.h"

void CAppContext::SetRouterMaker(ROUTER_MAKER maker)
{
    std::lock_guard<std::mutex> lock(m_routerMutex);
    m_routerMaker = std::move(maker);
}

CLogicMdl* CAppContext::GetLogicMdl()
{
    // The maker runs under this lock, so it must not call GetLogicMdl itself.
    std::lock_guard<std::mutex> lock(m_routerMutex);
    if (m_logicMdl == nullptr && m_routerMaker.make) {
        m_logicMdl = m_routerMaker.make();
        // Kept with the router, so a later SetRouterMaker cannot change how this one is released.
        m_releaseLogicMdl = m_routerMaker.release;
    }
    return m_logicMdl;
}

void CAppContext::ReleaseLogicMdl()
{
    CLogicMdl* router = nullptr;
    std::function<void(CLogicMdl*)> release;
    {
        std::lock_guard<std::mutex> lock(m_routerMutex);
        router = m_logicMdl;
        m_logicMdl = nullptr;
        release.swap(m_releaseLogicMdl);
    }
    // Released outside the lock: the router joins its threads.
    if (router != nullptr && release)
        release(router);
}
