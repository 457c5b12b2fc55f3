#include "app/core/AppContext.h"

#include "app/bus/LogicMdl.h"

CLogicMdl* CAppContext::GetLogicMdl()
{
    std::lock_guard<std::mutex> lock(m_routerMutex);
    if (m_logicMdl == nullptr)
        m_logicMdl = new CLogicMdl();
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
