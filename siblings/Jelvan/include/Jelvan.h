#pragma once
// The CPU-usage widget: a small label that shows the machine's CPU use, measured from /proc/stat
// once a second, until StopGetInfo().
#include <QByteArray>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

#define JELVAN_EXPORT __attribute__((visibility("default")))

class QLabel;
class QTimer;

namespace jelvan {

// Busy and total jiffies of all CPUs together.
struct CpuTimes {
    uint64_t busy = 0;
    uint64_t total = 0;
};

// The "cpu " summary line of a /proc/stat text; none when it is missing or malformed.
JELVAN_EXPORT std::optional<CpuTimes> ParseProcStat(const QByteArray& text);
// Use between two samples in whole percent, 0 when the counters did not advance or went back.
JELVAN_EXPORT int CpuPercent(const CpuTimes& before, const CpuTimes& after);

constexpr int kSampleIntervalMs = 1000;

}  // namespace jelvan

class JELVAN_EXPORT Jelvan : public QWidget {
    Q_OBJECT
public:
    // Returns the current /proc/stat text; empty when it cannot be read.
    using Reader = std::function<QByteArray()>;

    explicit Jelvan(QWidget* parent = nullptr, Reader reader = {});
    ~Jelvan() override;

    // Stops measuring; the last figure stays shown.
    void StopGetInfo();

    int Percent() const { return m_percent; }
    QString Text() const;
    bool IsMeasuring() const;

public slots:
    // Takes one sample; the timer calls it each second.
    void Sample();

private:
    Reader m_reader;
    QLabel* m_label = nullptr;
    QTimer* m_timer = nullptr;
    std::optional<jelvan::CpuTimes> m_last;
    int m_percent = 0;
};
