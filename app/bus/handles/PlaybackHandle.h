#pragma once
// The GUI-side front end of recorded video: remote playback and downloads go to the playback
// module as requests; local record files are played by the handle itself in the window's decode
// channel. It paints the day's time bar and takes the replies to starts and stops.
#include "app/bus/handles/HandleHost.h"
#include "app/core/BusClock.h"
#include "app/core/CoreConstants.h"
#include "app/core/records/BusRecords.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

class CAppContext;
class CDataCenter;
class CDecodeChannel;
class CPlayWndInfo;
class CPlaybackStore;
struct PLAYBACK_PARAM;
struct RECORD_LIST;
struct Series_Play_Info_t;

// The decode channels of the playback windows (ports 64-72) and the sound switch of all players.
class IPlaybackChannels {
public:
    virtual CDecodeChannel* GetChannel(int port) = 0;
    virtual bool StopAllPlayerSound() = 0;

protected:
    ~IPlaybackChannels() = default;
};

class CPlaybackHandle : public QObject {
    Q_OBJECT
public:
    static CPlaybackHandle* GetInstance();
    static void ReleaseInstance();
    // Whether the process-wide handle exists (shutdown skips one never made).
    static bool HasInstance();

    CPlaybackHandle(CAppContext& context, CDataCenter& center, CPlaybackStore& store,
                    IPlaybackChannels* channels, BusClock clock = BusClock::System());
    ~CPlaybackHandle() override;

    void SetPoster(IBusPoster* poster) { m_poster = poster; }
    void SetChannels(IPlaybackChannels* channels) { m_channels = channels; }
    IPlaybackChannels* Channels() const { return m_channels; }
    void SetPlaybackDlg(IPlaybackPage* page) { m_page = page; }
    bool IsSyncPlay() const { return m_sync; }

    // ---- Requests ----
    void QueryRecordFiles(int queryId, uint8_t flag);
    bool PlaybackByFile(Series_Play_Info_t& info);
    bool DownloadByFile(Series_Play_Info_t& info, const QString& fileName);
    bool PlaybackByTime(PLAYBACK_PARAM& param, uint8_t flag);
    bool DownloadByTime(PLAYBACK_PARAM& param, const QString& fileName);
    bool StopPlaybackByFile(int playId, uint8_t stopOnly, int next, int followKey, uint8_t noFollow);
    bool StopPlaybackByTime(int playId, int followKey, uint8_t noFollow);
    bool StopDownloadByFile(int playId);
    bool StopDownloadByTime(int playId);
    bool PausePlayback(int window);
    bool SeekPlayback(int window, int position);
    bool SeekAllPlayback(const PLAYBACK_PARAM& param);
    bool PlayFast(int window);
    bool PlaySlow(int window);
    void PlaybackByTimeList(const QList<PLAYBACK_PARAM>& list);

    // ---- Local files and the windows' decode channels ----
    bool PlaybackLocalFile(Series_Play_Info_t info, bool newSeries);
    void StopWindow(int window);
    void StopAllWindows();
    bool SetSound(int window, uint8_t on);
    void SetVolume(int window, int level);
    int GetVolume(int window);
    bool CapturePicture(int window, const QString& fileName, int pictureType);
    bool RecordClip(int window, const QString& fileName, int recordType, uint8_t on);
    bool SetDrawRect(int window, const QPoint& corner1, const QPoint& corner2);
    bool SetZoomRect(int window, const QPoint& corner1, const QPoint& corner2);

    // ---- Results (dispatch thread) ----
    int OnCommandResult(const COMMAND_MSG& request, const COMMAND_MSG& reply);
    int OnNotify(const COMMAND_MSG& msg);

    // The player library's file-end callback: carries the port over to the GUI thread.
    static void FileEndCallback(int port, void* user);
    void OnFileEnd(int port);

signals:
    void sig_activeWnd(int window);

private:
    CPlayWndInfo* Wnd(int window) const;
    CDecodeChannel* ChannelOf(const CPlayWndInfo* record) const;
    CDecodeChannel* PairChannelOf(const CPlayWndInfo* record) const;
    CDecodeChannel* OpenedChannelOf(const CPlayWndInfo* record) const;
    // Stores the download under a new play id (`store` gets the id, returns it) and posts its start.
    bool PostDownload(int mode, const QString& fileName, const std::function<int(int)>& store);
    void Post(COMMAND_MSG& msg);
    bool PostStop(int code, int playId, int mode, const CPlayWndInfo* record, int followKey, uint8_t noFollow,
                  int stopOnly);
    void ResetPair(CPlayWndInfo* record);
    bool StepSpeed(int window, bool faster);
    void OnStartReply(const COMMAND_MSG& request, const COMMAND_MSG& reply);
    void OnStopReply(const COMMAND_MSG& request);
    void PlayFollowUp(const COMMAND_MSG& request);
    void EmitActive(int window);
    // The device's second capability int and its play-by-time flag (unknown device: 0 and 1).
    void ReadDeviceFlags(int devId, int* secondCap, int* byTime, bool fileStart) const;

    CAppContext& m_context;
    CDataCenter& m_center;
    CPlaybackStore& m_store;
    IPlaybackChannels* m_channels;
    BusClock m_clock;
    IBusPoster* m_poster = nullptr;
    IPlaybackPage* m_page = nullptr;
    std::atomic<bool> m_sync{false};
    // Whether a decode port records a clip, by playback window.
    std::array<bool, core::kPlaybackWndCount> m_clipRecording{};
};
