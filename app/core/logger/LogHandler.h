#pragma once
// Base of the logger's handlers: a threshold level, a record format and gapless sequence numbers.
#include <cstdint>

class CLogRecord;

class CLogHandler {
public:
    CLogHandler(int threshold, bool verbose) : m_threshold(threshold), m_verbose(verbose) {}
    virtual ~CLogHandler() = default;
    CLogHandler(const CLogHandler&) = delete;
    CLogHandler& operator=(const CLogHandler&) = delete;

    // Writes the record if its level reaches the threshold; false when writing failed.
    virtual bool Publish(CLogRecord& record) = 0;

    int Threshold() const { return m_threshold; }
    bool IsVerbose() const { return m_verbose; }

protected:
    uint32_t TakeSequence() { return m_nextSequence++; }

private:
    int m_threshold;
    bool m_verbose;
    uint32_t m_nextSequence = 0;
};
