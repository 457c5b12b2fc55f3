#include "tests/soak/FaultThread.h"

#include "tests/soak/ControlLine.h"

#include <chrono>
#include <utility>

namespace soak {

namespace {

// How often the thread starts, ends and checks faults.
constexpr int kFaultTickMs = 200;

}  // namespace

FaultThread::FaultThread(const QStringList& devices, unsigned seed, qint64 faultEveryMs, QString ip, quint16 port)
    : m_ip(std::move(ip)), m_port(port), m_runner(devices, seed, faultEveryMs)
{
}

FaultThread::~FaultThread()
{
    Stop();
}

void FaultThread::Start()
{
    m_thread = std::thread([this] { Run(); });
}

void FaultThread::EndAll()
{
    m_endAll = true;
}

void FaultThread::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void FaultThread::Run()
{
    // The socket lives and dies on this thread, which alone uses it.
    ControlLine line;
    if (!line.Connect(m_ip, m_port)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lineFailures << QStringLiteral("no control line for the faults");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    while (!m_stop) {
        const qint64 nowMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_endAll && !m_endedAll) {
                m_runner.EndAll(line, nowMs);
                m_endedAll = true;
            }
            m_runner.Tick(line, nowMs, !m_endedAll);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kFaultTickMs));
    }
}

bool FaultThread::Settled() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_endedAll && m_runner.Settled();
}

bool FaultThread::UnderFault(const QString& device) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_runner.UnderFault(device);
}

int FaultThread::Started() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_runner.Started();
}

int FaultThread::StartedOn(const QString& device) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_runner.StartedOn(device);
}

std::vector<Recovery> FaultThread::Recoveries() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_runner.Recoveries();
}

QStringList FaultThread::Failures() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lineFailures + m_runner.Failures();
}

QStringList FaultThread::Log() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A list of its own: with a shared copy the fault thread's next entry could grow the block in
    // place while this thread still drops its reference to it.
    const QStringList& log = m_runner.Log();
    return QStringList(log.cbegin(), log.cend());
}

}  // namespace soak
