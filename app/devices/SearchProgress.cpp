/*
 * Counts a search's completions against the total that its start notification brings, and tells
 * the page what each one means. Start arms the count, OnResult advances it, and Expire ends a
 * silent search.
 */
#include "app/devices/SearchProgress.h"

#include "app/devices/DevicesConstants.h"

namespace devices {

void CSearchProgress::Start(int64_t nowMs)
{
    m_running = true;
    m_total = 0;
    m_done = 0;
    m_lastHeardMs = nowMs;
}

CSearchProgress::STEP CSearchProgress::OnResult(int result, int total, int protocol, int64_t nowMs)
{
    STEP step;
    m_lastHeardMs = nowMs;
    if (protocol == kSearchStartProtocol) {
        m_done = 0;
        m_total = total > 0 ? total : 0;
        if (total <= 0) {
            m_running = false;
            step.controlsBack = true;
        }
        return step;
    }
    // A failed completion adds no rows but still counts: with total 3, results 0, -1, 0 end the
    // search.
    step.appendRows = result >= 0;
    ++m_done;
    if (m_done == m_total) {
        m_running = false;
        step.controlsBack = true;
    }
    return step;
}

bool CSearchProgress::Expire(int64_t nowMs)
{
    if (!m_running || nowMs - m_lastHeardMs < kSearchIdleLimitMs)
        return false;
    m_running = false;
    // A late completion must not count into the next search's figures.
    m_total = m_done;
    return true;
}

}  // namespace devices
