#include "tests/soak/AlarmFloodThread.h"

#include "tests/soak/ControlLine.h"

#include <chrono>
#include <utility>

namespace soak {

namespace {

// How often the thread sends the alarms that fell due meanwhile.
constexpr int kFloodTickMs = 50;

}  // namespace

AlarmFloodThread::AlarmFloodThread(const QStringList& devices, int perSecond, QString ip, quint16 port)
    : m_flood(devices, perSecond), m_ip(std::move(ip)), m_port(port)
{
}

AlarmFloodThread::~AlarmFloodThread()
{
    Stop();
}

void AlarmFloodThread::Start()
{
    m_thread = std::thread([this] { Run(); });
}

void AlarmFloodThread::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void AlarmFloodThread::Run()
{
    // The socket lives and dies on this thread, which alone uses it.
    ControlLine line;
    if (!line.Connect(m_ip, m_port)) {
        m_unconnected = true;
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    while (!m_stop) {
        const qint64 elapsedMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        for (const QString& answer : line.Send(m_flood.Due(elapsedMs)))
            m_refused += !answer.startsWith(QLatin1String("OK"));
        m_sent = m_flood.Sent();
        std::this_thread::sleep_for(std::chrono::milliseconds(kFloodTickMs));
    }
}

}  // namespace soak
