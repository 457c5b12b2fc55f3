#pragma once
// One log record, made for each logging call.
#include <cstdint>
#include <string>

class CLogRecord {
public:
    CLogRecord(int level, std::string loggerName, std::string message, std::string sourceFile,
               uint32_t sourceLine, int64_t seconds, int milliseconds);

    // Verbose: a block of labelled lines ending in an empty line; short: the message and "\n".
    std::string Format(bool verbose) const;

    int Level() const { return m_level; }
    const std::string& Message() const { return m_message; }
    uint32_t Sequence() const { return m_sequence; }
    void SetSequence(uint32_t sequence) { m_sequence = sequence; }

private:
    int m_level;
    std::string m_loggerName;
    std::string m_message;
    std::string m_sourceFile;
    int64_t m_seconds;
    int m_milliseconds;
    uint32_t m_sequence = 0;
    uint32_t m_sourceLine;
};
