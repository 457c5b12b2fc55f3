/*
 * Runs the backup program as a child process and commands it over a local socket. StartBackup
 * launches the process and creates the socket, which the send operations need. SendCommand
 * connects when no link is up; slot_OnDataReceive turns the answer into the backup state and
 * closes the link again. QuitBackup sends quit and waits in a modal box until slot_Finished ends
 * it, while a watchdog thread requests a forced close if that takes too long. m_mutex guards the
 * process pointer and the quit flag, m_watchdogMutex the stop flag.
 */
#include "app/mainwnd/backup/Client.h"

#include "Halcor3Commands.h"
#include "Halcor3Endpoint.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/core/ProgramFolder.h"
#include "app/mainwnd/backup/BackupClientHost.h"
#include "app/widgets/MessageDialog.h"
#include "app/widgets/TipsDlg.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QMutexLocker>
#include <QLocalSocket>

#include <chrono>

namespace {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

}  // namespace

BackupClientSettings BackupClientSettings::Defaults()
{
    BackupClientSettings settings;
    settings.programFolder = core::ProgramFolder();
    // Stored as a callable, so the name is looked up at each launch and follows a change of user.
    settings.userName = [] { return CDataCenter::GetInstance()->GetCurrentUserName(); };
    settings.clock = [] { return QDateTime::currentSecsSinceEpoch(); };
    return settings;
}

CClient::CClient(IBackupClientHost& host, APP_RUN_STATE& runState, BackupClientSettings settings)
    : m_host(host), m_runState(runState), m_settings(std::move(settings))
{
    m_answerTimer.setSingleShot(true);
    connect(&m_answerTimer, &QTimer::timeout, this, [this] {
        // An answer that never completes is dropped with its connection.
        m_answers.Clear();
        if (m_socket)
            m_socket->close();
    });
    // The watchdog thread emits this signal; the automatic connection queues it, so the slot runs
    // in this object's thread.
    connect(this, &CClient::sig_closebackupProcess, this, &CClient::slot_closebackupProcess);
    m_watchdog.SetRunFunction(&CClient::WatchdogLoop, this);
}

CClient::~CClient()
{
    // The watchdog loop uses members of this object, so it has to end before they are destroyed.
    StopWatchdog();
    if (m_process) {
        // Ending the program here must not reach the main window any more.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished();
    }
}

bool CClient::StartBackup(bool timed)
{
    {
        QMutexLocker lock(&m_mutex);
        // Cleared even when the program already runs, so a later unexpected exit is reported
        // again.
        m_quitPending = false;
        if (m_process)
            return true;
        const QStringList args{m_settings.userName().toLower(),
                               QLatin1String(timed ? halcor::kTimeRecordArg : halcor::kNoTimeRecordArg)};
        m_process = new QProcess(this);
        connect(m_process, &QProcess::finished, this, &CClient::slot_Finished);
        // By absolute path and argument list: no shell and no search path take part.
        m_process->start(QDir(m_settings.programFolder).absoluteFilePath(QLatin1String(backup::kProgramName)), args,
                         QIODevice::ReadWrite);
        if (!m_process->waitForStarted(backup::kStartTimeoutMs)) {
            // Disconnected first so that the kill cannot run slot_Finished, which would add the
            // broke-down tip to the start error.
            m_process->disconnect(this);
            m_process->kill();
            m_process->waitForFinished();
            delete m_process;
            m_process = nullptr;
            lock.unlock();
            ShowTip(backup::kStartErrorKey);
            return true;
        }
        // Assumed from the launch argument without waiting for an answer; later answers overwrite
        // it.
        m_runState.nBackupState = timed ? backup::kStateRecording : backup::kStateIdle;
    }
    CreateSocket();
    return true;
}

void CClient::CreateSocket()
{
    if (m_socket)
        return;
    m_socket = new QLocalSocket(this);
    connect(m_socket, &QLocalSocket::readyRead, this, &CClient::slot_OnDataReceive);
    connect(m_socket, &QLocalSocket::disconnected, this, &CClient::slot_OnDisconnect);
}

bool CClient::SendStart()
{
    return SendCommand(halcor::kStart);
}

bool CClient::SendPause()
{
    return SendCommand(halcor::kPause);
}

bool CClient::SendRestart()
{
    return SendCommand(halcor::kRestart);
}

bool CClient::SendCommand(int code)
{
    QByteArray bytes;
    backup::BackupCommandText(code, bytes);
    // A true result means a link was up, which QuitBackup uses to choose between waiting for the
    // program and closing it.
    if (IsConnected()) {
        SendData(bytes);
        return true;
    }
    const bool connected = ConnectToServer();
    if (connected)
        SendData(bytes);
    return connected;
}

bool CClient::ConnectToServer()
{
    if (!m_socket)
        return false;
    // Bytes or an overlong mark left from the previous connection would otherwise spoil the first
    // answer on this one.
    m_answers.Clear();
    m_socket->abort();
    const QString endpoint = halcor::EndpointPath(m_settings.programFolder);
    if (endpoint.isEmpty())
        return false;
    m_socket->connectToServer(endpoint, QIODevice::ReadWrite);
    if (!m_socket->waitForConnected(backup::kConnectTimeoutMs))
        return false;
    // Set after abort, because dropping a live link can run slot_OnDisconnect, which resets the
    // flag.
    m_linkUp = true;
    return true;
}

bool CClient::IsConnected() const
{
    return m_socket && m_socket->state() == QLocalSocket::ConnectedState && m_linkUp;
}

bool CClient::SendData(const QByteArray& bytes)
{
    qDebug() << "backup command" << bytes;
    return SendRaw(bytes.constData(), static_cast<int>(bytes.size()));
}

bool CClient::SendRaw(const char* bytes, int length)
{
    if (!m_socket)
        return true;
    return m_socket->write(bytes, length) == length;
}

void CClient::slot_sessionOpened()
{
    ConnectToServer();
}

void CClient::slot_OnDataReceive()
{
    const QList<QByteArray> lines = m_answers.Feed(m_socket->readAll());
    // Complete lines read together with an overlong rest still take effect below, where the rest
    // is cleared.
    if (lines.isEmpty() && m_answers.IsOverlong()) {
        // Not the backup program's answer: the connection goes as an unended answer's would.
        m_answerTimer.stop();
        m_answers.Clear();
        m_socket->close();
        return;
    }
    if (lines.isEmpty()) {
        // Started by the first partial bytes and not restarted by later ones, so a slow trickle
        // cannot extend the deadline.
        if (m_answers.HasPartial() && !m_answerTimer.isActive())
            m_answerTimer.start(m_settings.answerTimeoutMs);
        return;
    }
    m_answerTimer.stop();
    bool changed = false;
    // Answers that arrived together take effect in order.
    for (const QByteArray& line : lines) {
        // Pause followed by start in one read ends in the recording state with a single
        // notification; quit and restart answers leave the state alone.
        if (const auto state = backup::StateForAnswer(line)) {
            m_runState.nBackupState = *state;
            changed = true;
        }
    }
    m_answers.Clear();
    m_socket->close();
    if (changed)
        m_host.OnBackupStateChanged();
}

void CClient::slot_OnDisconnect()
{
    // Otherwise the timeout of this connection could close a later one.
    m_answerTimer.stop();
    m_socket->close();
    m_linkUp = false;
}

bool CClient::QuitBackup()
{
    QMutexLocker lock(&m_mutex);
    m_quitPending = true;
    const bool present = m_process != nullptr;
    if (present && SendCommand(halcor::kQuit)) {
        // Released before exec, whose event loop can run slot_Finished and CloseProcess, both of
        // which take m_mutex.
        lock.unlock();
        // Must be set before the watchdog starts, since its loop measures the waiting time from
        // here.
        m_quitSentAt = m_settings.clock();
        auto* box = new CMessageDialog(m_host.WaitBoxParent());
        box->setCloseButtonVisible(false);
        box->setText(Tr(backup::kWaitQuitKey));
        m_waitBox = box;
        StartWatchdog();
        box->exec();
        delete box;
    } else if (present) {
        // Quit could not be sent, so the program is ended directly and no box is shown.
        CloseProcess();
    }
    if (lock.isLocked())
        lock.unlock();
    m_runState.nBackupState = backup::kStateNone;
    return present;
}

void CClient::CloseProcess()
{
    QMutexLocker lock(&m_mutex);
    if (!m_process)
        return;
    m_process->close();
    // Tested again because close kills the process and waits for it, so slot_Finished may already
    // have run and cleared the pointer.
    if (m_process) {
        m_process->deleteLater();
        m_process = nullptr;
    }
}

void CClient::slot_closebackupProcess()
{
    CloseProcess();
}

void CClient::slot_Finished(int, QProcess::ExitStatus)
{
    bool quitPending;
    {
        QMutexLocker lock(&m_mutex);
        // Copied under the lock because the tip is decided further down, after the lock is gone.
        quitPending = m_quitPending;
        if (m_process) {
            m_runState.nBackupState = backup::kStateNone;
            // Freed after a quit too, so that a later start launches the program again; the
            // object goes once its own notification has returned.
            m_process->deleteLater();
            m_process = nullptr;
        }
    }
    m_host.OnBackupStateChanged();
    StopWatchdog();
    if (m_waitBox)
        m_waitBox->done(0);
    // During a shutdown the host takes over, and no tip is shown even if the program ended
    // unasked.
    if (m_runState.bQuitPending) {
        m_host.FinishShutdown(m_runState.bRestartAfterQuit);
        return;
    }
    if (!quitPending)
        ShowTip(backup::kBrokeDownKey);
}

void CClient::StartWatchdog()
{
    if (m_watchdog.isRunning())
        return;
    {
        std::lock_guard<std::mutex> lock(m_watchdogMutex);
        // The previous stop left this true, and the new loop would end at once.
        m_watchdogStop = false;
    }
    m_watchdog.start();
}

void CClient::StopWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_watchdogMutex);
        // Changed under the mutex so the loop cannot miss the wake-up between testing the flag and
        // going to sleep.
        m_watchdogStop = true;
    }
    m_watchdogWake.notify_all();
    m_watchdog.wait();
}

int CClient::WatchdogLoop(void* user)
{
    auto* client = static_cast<CClient*>(user);
    const std::chrono::milliseconds tick(client->m_settings.watchdogTickMs);
    std::unique_lock<std::mutex> lock(client->m_watchdogMutex);
    while (!client->m_watchdogStop) {
        // With the clock in seconds, a quit sent at 1000 is given up at 1045.
        if (client->m_settings.clock() - client->m_quitSentAt >= backup::kQuitGiveUpSeconds) {
            lock.unlock();
            // The kill runs on the GUI thread; only a shutdown has set close-after-backup, so a
            // quit outside one does not end the program.
            emit client->sig_closebackupProcess();
            break;
        }
        // A stop ends the wait at once; otherwise the elapsed time is checked again after each
        // tick.
        client->m_watchdogWake.wait_for(lock, tick, [client] { return client->m_watchdogStop; });
    }
    return 0;
}

void CClient::ShowTip(const char* key)
{
    TipsDlg prompt;
    prompt.ShowTips(Tr(key), Tr(backup::kPromptTitleKey), true, 0);
}
