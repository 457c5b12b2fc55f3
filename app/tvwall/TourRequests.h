#pragma once
// The decoder page's outstanding tour requests. Each request carries a block of its own, which
// the configuration module's worker fills (read) or reads (write) on its thread; the page's
// edited block is never handed out. Answers come back in request order, one per request, and a
// read's record is copied into the edited block on the GUI thread.
#include "app/tvwall/DecoderTourBlock.h"

#include <deque>
#include <memory>
#include <optional>

namespace tvwall {

struct TourTarget {
    unsigned long decoder = 0;
    int output = 0;
    bool operator==(const TourTarget& o) const { return decoder == o.decoder && output == o.output; }
};

class TourRequests {
public:
    // The block to hand to the read request for `target`.
    DECODER_TOUR_CFG* StartRead(const TourTarget& target);
    // A copy of the edited block to hand to the write request.
    DECODER_TOUR_CFG* StartWrite(const TourTarget& target, const DECODER_TOUR_CFG& edited);
    // A read answer: on success the record of the request's output moves into `edited`. The
    // request answered; none when no read was outstanding.
    std::optional<TourTarget> FinishRead(bool ok, DECODER_TOUR_CFG& edited);
    std::optional<TourTarget> FinishWrite();
    bool Pending() const { return !m_reads.empty() || !m_writes.empty(); }

private:
    struct Request {
        TourTarget target;
        std::unique_ptr<DECODER_TOUR_CFG> block;
    };
    std::deque<Request> m_reads;
    std::deque<Request> m_writes;
};

}  // namespace tvwall
