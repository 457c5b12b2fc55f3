// Snapshots, manual local recordings and the disk-check thread that watches the recording disk
// and cuts recordings into files of the set length.
#include "app/bus/realplay/RealPlayMdl.h"

#include "app/bus/BusText.h"
#include "app/bus/realplay/CaptureFileName.h"
#include "app/bus/realplay/RealPlayConstants.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/settings/ConfigInfo.h"
#include "app/core/util/AnsiText.h"
#include "app/core/util/DebugPrint.h"
#include "app/core/util/MyThread.h"
#include "app/media/MediaConstants.h"
#include "platform/DiskSpace.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

int CRealPlayMdl::HandleStartRecord(const MODULE_MSG& msg)
{
    const std::string key = CSessionTable::Key(msg.DeviceID, msg.Channel);
    int result = realplay::kResultFailed;
    {
        CSessionTable::Lock lock = m_sessions.Acquire();
        CRealPlaySession* session = m_sessions.FindSession(lock, key);
        if (session == nullptr || session->IsRecording())
            return realplay::kResultFailed;
        const bool started = session->StartRecord(msg.SubType);
        // Written under the session lock, so the shared state cannot fall out of step with a stop
        // running at the same time. A failed start records 0.
        m_env.center->SetManualRecordState(QString::fromStdString(key), started ? 1 : 0);
        result = started ? realplay::kResultOk : realplay::kResultFailed;
    }
    if (result != realplay::kResultOk)
        return result;
    // Called only after the session lock is released. StopDiskCheck holds the disk-check mutex
    // while it waits for the thread, and that thread takes the session lock; asking for the mutex
    // with the session lock held could lock all three up.
    StartDiskCheck();
    Answer(msg, realplay::kResultOk);
    return 0;
}

int CRealPlayMdl::HandleStopRecord(const MODULE_MSG& msg)
{
    CSessionTable::Lock lock = m_sessions.Acquire();
    CRealPlaySession* session = m_sessions.FindSession(lock, CSessionTable::Key(msg.DeviceID, msg.Channel));
    if (session == nullptr || !session->IsRecording())
        return realplay::kResultFailed;
    session->StopRecord();
    Answer(msg, realplay::kResultOk);
    // The reply goes out before the stop notice, and the lock is still held because the notice
    // reads from the session.
    NotifyRecordStopped(*session, realplay::kRecordStopRequested);
    return 0;
}

void CRealPlayMdl::HandleCapture(const MODULE_MSG& msg)
{
    // For a device that is not online the request is dropped without a notice. A missing session,
    // by contrast, is reported as a failed capture below.
    if (m_env.center->GetDeviceState(msg.DeviceID) != core::kDeviceOnline)
        return;
    CSessionTable::Lock lock = m_sessions.Acquire();
    CRealPlaySession* session = m_sessions.FindSession(lock, CSessionTable::Key(msg.DeviceID, msg.Channel));
    // A manual snapshot keeps the name the live view chose and showed; other snapshots are named here.
    QString givenPath;
    if (msg.SubType == realplay::kCaptureManual) {
        // The field may arrive without its terminator.
        const QByteArray text(msg.Text1, static_cast<int>(qstrnlen(msg.Text1, sizeof msg.Text1)));
        givenPath = AnsiToUtf8(text.constData());
    }
    CaptureAndAnnounce(session, msg.DeviceID, msg.Channel, msg.SubType, msg.Param5, givenPath);
}

void CRealPlayMdl::CaptureAndAnnounce(CRealPlaySession* session, int deviceId, int channel, int reason,
                                      int pictureType, const QString& givenPath)
{
    // The notice starts out as failed and turns to success only after CatchPic succeeds, so each
    // path through here sends exactly one result. The caller holds the session lock, which keeps
    // `session` valid.
    MODULE_MSG answer{};
    answer.Code = NOTIFY_CAPTURE_RESULT;
    answer.Result = realplay::kResultFailed;
    answer.Channel = channel;
    answer.SubType = reason;
    answer.DeviceID = deviceId;
    if (session != nullptr) {
        int64_t captureTime = 0;
        QByteArray path;
        // A manual snapshot that arrives without a name also ends up here and gets a built one.
        if (givenPath.isEmpty()) {
            path = BuildCaptureFileName(deviceId, channel, reason, &captureTime).toUtf8();
        } else {
            captureTime = m_env.clock.now();
            QDir().mkpath(QFileInfo(givenPath).path());
            path = givenPath.toUtf8();
        }
        answer.Param5 = static_cast<int32_t>(captureTime);
        // The path is put into the notice before the capture is tried, so a failed capture still
        // reports which file was meant.
        SetBusText(answer.Text1, path.constData());
        // A path that does not fit the player's 256-byte buffer fails rather than naming a
        // cut file somewhere else.
        if (!path.isEmpty() && path.size() <= media::kMaxFilePathBytes) {
            // The zeroed extra byte terminates a path of exactly kMaxFilePathBytes bytes.
            char buffer[media::kMaxFilePathBytes + 1] = {};
            std::memcpy(buffer, path.constData(), static_cast<size_t>(path.size()));
            if (session->CatchPic(buffer, pictureType))
                answer.Result = realplay::kResultOk;
        }
    }
    Notify(answer);
}

QString CRealPlayMdl::BuildCaptureFileName(int deviceId, int channel, int reason, int64_t* captureTime)
{
    // For an unknown device the result is empty and captureTime stays untouched; the caller then
    // reports a failure.
    DEVICE_INFO* device = m_env.center->FindDevice(deviceId);
    if (device == nullptr)
        return QString();
    QString deviceText = QString::fromUtf8(device->DevName, static_cast<int>(strnlen(device->DevName, sizeof device->DevName)));
    // A device without a name is identified by its address instead.
    if (deviceText.isEmpty())
        deviceText = QString::fromUtf8(device->Adress, static_cast<int>(strnlen(device->Adress, sizeof device->Adress)));
    // Both texts are copies by now, so nothing below touches the device record after its release.
    device->Release();

    STORAGE_CONFIG storage;
    m_env.center->GetStorageConfig(&storage);
    // One clock reading serves both the file name and the time in the notice, so the two cannot
    // differ by a second.
    const int64_t now = m_env.clock.now();
    *captureTime = now;
    QDir().mkpath(storage.strPicturePath);
    const QString name = realplay::CaptureFileName(realplay::CapturePrefix(reason, m_env.language), deviceText, channel,
                                                   QDateTime::fromSecsSinceEpoch(now),
                                                   CaptureFormat() != realplay::kCaptureFormatJpeg);
    return storage.strPicturePath + QLatin1Char('/') + name;
}

int CRealPlayMdl::CaptureFormat() const
{
    // Not part of the storage settings' copy: read from the whole settings record.
    return m_env.center->GetConfig().Snapshot().storage.nCaptureFormat;
}

int CRealPlayMdl::CheckRecordDiskSpace()
{
    STORAGE_CONFIG storage;
    m_env.center->GetStorageConfig(&storage);
    platform::DiskSpaceInfo space;
    // A failed query counts as a full disk, so recording does not go on blindly when the folder
    // cannot be checked.
    if (!platform::QueryDiskSpace(storage.strManualRecordPath.toStdString(), space))
        return -1;
    // The division rounds down and the limit itself counts as low, so free space half a MiB above
    // the limit is still too little.
    if (space.freeBytes / realplay::kBytesPerMiB <= realplay::kLowDiskMiB) {
        DebugPrint("minimun space");
        return -1;
    }
    return 0;
}

void CRealPlayMdl::RotateRecordings()
{
    STORAGE_CONFIG storage;
    m_env.center->GetStorageConfig(&storage);
    // A setting of 0 means the default length, not a cut on each pass. The length is then compared
    // in seconds: 30 minutes become 1800.
    const int minutes = storage.nManualPackMinutes == 0 ? realplay::kDefaultPackMinutes : storage.nManualPackMinutes;
    const auto length = static_cast<uint32_t>(minutes) * 60u;
    const int64_t now = m_env.clock.now();
    CSessionTable::Lock lock = m_sessions.Acquire();
    for (const auto& entry : m_sessions.Sessions(lock)) {
        CRealPlaySession& session = *entry.second;
        // The unsigned cast also covers a clock that was set back: start 1000 and now 990 give
        // 4294967286, which is beyond the length, so the file is cut at once instead of growing
        // until the clock catches up.
        if (!session.IsRecording() || static_cast<uint32_t>(now - session.RecordStartTime()) < length)
            continue;
        session.StopRecord();
        // The notice is sent before the restart, while the session has not yet begun its next
        // file.
        NotifyRecordStopped(session, realplay::kRecordStopRotation);
        // -1 keeps the record type of the file just closed.
        session.StartRecord(-1);
    }
}

void CRealPlayMdl::StopAllRecords(int reason)
{
    // The lock is held over the whole walk, so no session can be added or removed between two
    // stops.
    CSessionTable::Lock lock = m_sessions.Acquire();
    for (const auto& entry : m_sessions.Sessions(lock)) {
        CRealPlaySession& session = *entry.second;
        if (!session.IsRecording())
            continue;
        session.StopRecord();
        NotifyRecordStopped(session, reason);
    }
}

bool CRealPlayMdl::DiskCheckPass()
{
    // On low space the overwrite setting decides. Without it all recordings stop and false ends
    // the thread; with it recording and rotation continue, and the warning is repeated on each
    // pass while space stays low.
    if (CheckRecordDiskSpace() != 0) {
        STORAGE_CONFIG storage;
        m_env.center->GetStorageConfig(&storage);
        if (!storage.bOverwrite) {
            StopAllRecords(realplay::kRecordStopDiskFull);
            return false;
        }
        MODULE_MSG low{};
        low.Code = NOTIFY_DISK_SPACE_LOW;
        Notify(low);
    }
    RotateRecordings();
    return true;
}

int CRealPlayMdl::RunDiskCheck(void* user)
{
    auto* module = static_cast<CRealPlayMdl*>(user);
    while (!module->m_diskCheckStop.load()) {
        if (!module->DiskCheckPass())
            break;
        module->m_env.clock.SleepUnless(realplay::kDiskCheckPassMs, module->m_diskCheckStop);
    }
    // This must be the last step, because StartDiskCheck takes a cleared flag as leave to start
    // the loop anew, for instance with the first recording after a full disk.
    module->m_diskCheckActive.store(false);
    return 0;
}

void CRealPlayMdl::StartDiskCheck()
{
    std::lock_guard<std::mutex> guard(m_diskCheckMutex);
    // A running check already covers the new recording, since each pass walks all sessions.
    if (m_diskCheckActive.load())
        return;
    // A loop that has just ended may not have left its thread yet.
    m_diskCheckThread->wait();
    // An earlier StopDiskCheck leaves the flag set, which would end the new loop before its first
    // pass.
    m_diskCheckStop.store(false);
    // Set here and not in the thread, so that a second call right after this one already sees the
    // check as active.
    m_diskCheckActive.store(true);
    m_diskCheckThread->SetRunFunction(RunDiskCheck, this);
    m_diskCheckThread->start(QThread::InheritPriority);
}

void CRealPlayMdl::StopDiskCheck()
{
    // Holding the mutex during the wait keeps a new start from clearing the stop flag before the
    // old loop has seen it. The caller must not hold the session lock, as the pass being waited
    // for may need it.
    std::lock_guard<std::mutex> guard(m_diskCheckMutex);
    m_diskCheckStop.store(true);
    m_diskCheckThread->wait();
}
