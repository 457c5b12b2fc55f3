#pragma once
// The main program's side of the backup program: starts it with the user's name, steers it with
// one command per connection to its user's own local endpoint, turns its answers into the backup state and asks it to
// quit at shutdown behind a wait box, killing it when it has not ended 45 s after the quit.
#include "app/core/records/AppRecords.h"
#include "app/core/util/MyThread.h"
#include "app/mainwnd/backup/BackupCommands.h"
#include "app/widgets/MessageDialog.h"

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QRecursiveMutex>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

class IBackupClientHost;
class QLocalSocket;

struct BackupClientSettings {
    QString programFolder;                 // the backup program lies here
    std::function<QString()> userName;     // the logged-in user
    std::function<int64_t()> clock;        // seconds since 1970; called from the watchdog too
    int watchdogTickMs = backup::kWatchdogTickMs;
    int answerTimeoutMs = backup::kConnectTimeoutMs;  // a split answer must complete in this time

    // The running program's folder, the data center's user and the system clock.
    static BackupClientSettings Defaults();
};

class CClient : public QObject {
    Q_OBJECT
public:
    CClient(IBackupClientHost& host, APP_RUN_STATE& runState, BackupClientSettings settings);
    ~CClient() override;

    bool StartBackup(bool timed);
    bool SendStart();
    bool SendPause();
    bool SendRestart();
    bool QuitBackup();
    bool ConnectToServer();
    bool IsConnected() const;
    bool SendData(const QByteArray& bytes);
    bool SendRaw(const char* bytes, int length);

    bool HasProcess() const { return m_process != nullptr; }
    CMessageDialog* WaitBox() const { return m_waitBox; }
    bool IsWatchdogRunning() const { return m_watchdog.isRunning(); }

signals:
    void sig_closebackupProcess();

public slots:
    void slot_OnDataReceive();
    void slot_OnDisconnect();
    void slot_Finished(int exitCode, QProcess::ExitStatus status);
    void slot_closebackupProcess();
    void slot_sessionOpened();

private:
    bool SendCommand(int code);
    void CreateSocket();
    // Kills the program if it runs and forgets it; its end notification runs inside.
    void CloseProcess();
    void StartWatchdog();
    void StopWatchdog();
    static int WatchdogLoop(void* user);
    void ShowTip(const char* key);

    IBackupClientHost& m_host;
    APP_RUN_STATE& m_runState;
    BackupClientSettings m_settings;

    QLocalSocket* m_socket = nullptr;
    QProcess* m_process = nullptr;
    QRecursiveMutex m_mutex;
    bool m_quitPending = false;
    bool m_linkUp = true;
    backup::CAnswerLines m_answers;
    QTimer m_answerTimer;
    QPointer<CMessageDialog> m_waitBox;
    CMyThread m_watchdog;
    // The stop wakes the watchdog out of its tick, so a quit that ends at once is not held up.
    std::mutex m_watchdogMutex;
    std::condition_variable m_watchdogWake;
    bool m_watchdogStop = false;
    std::atomic<int64_t> m_quitSentAt{0};
};
