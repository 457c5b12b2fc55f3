/*
 * Measures CPU use as the difference between two readings of the kernel's running counters. A
 * timer drives Sample(), which gets text from the reader, parses it, compares it with the previous
 * sample and rewrites the label. The constructor takes the first reading as the baseline, so the
 * label shows 0% until a later sample.
 */
#include "Jelvan.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace jelvan {

std::optional<CpuTimes> ParseProcStat(const QByteArray& text)
{
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith("cpu "))
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        // cpu user nice system idle [iowait irq softirq steal ...]
        if (fields.size() < 5)
            return std::nullopt;
        CpuTimes times;
        uint64_t idle = 0;
        // Stops after steal, the eighth field: Linux already counts the guest times that follow in
        // user and nice, so adding them would count them twice.
        for (qsizetype i = 1; i < fields.size() && i <= 8; ++i) {
            bool ok = false;
            const uint64_t value = fields[i].toULongLong(&ok);
            // Tested before adding, so the sum cannot wrap.
            if (!ok || value > UINT64_MAX - times.total)
                return std::nullopt;
            times.total += value;
            if (i == 4 || i == 5)  // idle and iowait
                idle += value;
        }
        // For "cpu 10 0 20 60 10" the total is 100 and idle is 60 + 10, which leaves 30 busy.
        times.busy = times.total - idle;
        return times;
    }
    return std::nullopt;
}

int CpuPercent(const CpuTimes& before, const CpuTimes& after)
{
    if (after.total <= before.total || after.busy < before.busy)
        return 0;
    const uint64_t total = after.total - before.total;
    const uint64_t busy = after.busy - before.busy;
    if (busy >= total)
        return 100;
    // Adding half the total rounds to the nearest percent: 2 busy of 3 gives (200 + 1) / 3 = 67.
    return static_cast<int>((busy * 100 + total / 2) / total);
}

}  // namespace jelvan

namespace {

QByteArray ReadProcStat()
{
    QFile file(QStringLiteral("/proc/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // /proc files report no size; the summary line comes first.
    return file.read(4096);
}

}  // namespace

Jelvan::Jelvan(QWidget* parent, Reader reader)
    : QWidget(parent), m_reader(reader ? std::move(reader) : Reader(&ReadProcStat))
{
    m_label = new QLabel(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    m_label->setText(Text());
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &Jelvan::Sample);
    m_last = jelvan::ParseProcStat(m_reader());
    m_timer->start(jelvan::kSampleIntervalMs);
}

Jelvan::~Jelvan() = default;

void Jelvan::StopGetInfo()
{
    m_timer->stop();
}

bool Jelvan::IsMeasuring() const
{
    return m_timer->isActive();
}

QString Jelvan::Text() const
{
    return QStringLiteral("CPU: %1%").arg(m_percent);
}

void Jelvan::Sample()
{
    const auto now = jelvan::ParseProcStat(m_reader());
    // A failed reading shows 0 but keeps the old baseline, so the next good one covers a longer
    // span.
    m_percent = now && m_last ? jelvan::CpuPercent(*m_last, *now) : 0;
    if (now)
        m_last = now;
    m_label->setText(Text());
}
