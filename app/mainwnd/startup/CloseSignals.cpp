/*
 * Turns termination signals into a Qt signal by way of a pipe. The handler may interrupt any code,
 * so it does nothing but write the signal's number; the socket notifier then calls Drain from the
 * event loop.
 */
#include "app/mainwnd/startup/CloseSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT};

void OnSignal(int number)
{
    // The write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a pending close.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

CCloseSignals::CCloseSignals(QObject* parent) : QObject(parent)
{
    // Non-blocking at both ends: the handler cannot hang on a full pipe, and Drain's loop ends
    // once the pipe is empty.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CCloseSignals::Drain);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

CCloseSignals::~CCloseSignals()
{
    if (m_notifier == nullptr)
        return;
    // The default actions return before the pipe closes, so that no late signal writes to a closed
    // descriptor.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void CCloseSignals::Drain()
{
    // Signals that pile up become one request carrying the last number: SIGINT then SIGTERM emits
    // 15 once.
    unsigned char byte = 0;
    int last = 0;
    while (::read(g_pipe[0], &byte, 1) == 1)
        last = byte;
    if (last != 0)
        emit sig_CloseAsked(last);
}
