/*
 * Keeps the buffers of decoder requests alive until their answers arrive. Reads and writes wait in
 * separate queues, and an answer carries no identity: it is matched to the oldest request of its
 * kind, so answers must come in the order of the requests.
 */
#include "app/tvwall/TourRequests.h"

#include <cstring>

namespace tvwall {

// The returned pointer stays valid until FinishRead removes this request.
DECODER_TOUR_CFG* TourRequests::StartRead(const TourTarget& target)
{
    auto block = std::make_unique<DECODER_TOUR_CFG>();
    std::memset(block.get(), 0, sizeof(DECODER_TOUR_CFG));
    m_reads.push_back({target, std::move(block)});
    return m_reads.back().block.get();
}

DECODER_TOUR_CFG* TourRequests::StartWrite(const TourTarget& target, const DECODER_TOUR_CFG& edited)
{
    auto block = std::make_unique<DECODER_TOUR_CFG>(edited);
    m_writes.push_back({target, std::move(block)});
    return m_writes.back().block.get();
}

// Copies just the answered output, so unsent edits to the others survive. A failed read changes
// nothing but still leaves the queue.
std::optional<TourTarget> TourRequests::FinishRead(bool ok, DECODER_TOUR_CFG& edited)
{
    if (m_reads.empty())
        return std::nullopt;
    Request done = std::move(m_reads.front());
    m_reads.pop_front();
    const int output = done.target.output;
    if (ok && output >= 0 && output < kMaxDecoderOutputs)
        edited.outputs[output] = done.block->outputs[output];
    return done.target;
}

std::optional<TourTarget> TourRequests::FinishWrite()
{
    if (m_writes.empty())
        return std::nullopt;
    const TourTarget target = m_writes.front().target;
    m_writes.pop_front();
    return target;
}

}  // namespace tvwall
