#include "app/core/AppContext.h"

#include "app/bus/LogicMdl.h"

void CAppContext::SetBusModuleFactory(BusModuleFactory factory)
{
    std::lock_guard<std::mutex> lock(m_routerMutex);
    m_busModuleFactory = std::move(factory);
}

CLogicMdl* CAppContext::GetLogicMdl()
{
    std::lock_guard<std::mutex> lock(m_routerMutex);
    if (m_logicMdl == nullptr)
        m_logicMdl = m_busModuleFactory ? new CLogicMdl(m_busModuleFactory) : new CLogicMdl();
    return m_logicMdl;
}

void CAppContext::ReleaseLogicMdl()
{
    CLogicMdl* router = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_routerMutex);
        router = m_logicMdl;
        m_logicMdl = nullptr;
    }
    // Deleted outside the lock: the destructor joins the router's threads.
    delete router;
}
