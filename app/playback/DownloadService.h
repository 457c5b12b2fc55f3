#pragma once
// What the download list needs of the program: devices from the data center, the playback cells
// of the application context, download names and folders from the storage settings, and the
// playback handle's download requests.
#include "app/playback/DownloadQueue.h"

class CAppContext;
class CDataCenter;
class CPlaybackHandle;

class CDownloadService : public playback::IDownloadService {
public:
    CDownloadService(CAppContext& context, CDataCenter& center, CPlaybackHandle& handle)
        : m_context(context), m_center(center), m_handle(handle)
    {
    }

    bool FindDevice(int devId, playback::DOWNLOAD_DEVICE* out) override;
    bool PlayedFromDevice(int devId, int channel) override;
    int Start(const playback::DOWNLOAD_TASK& task, const playback::DOWNLOAD_DEVICE& device) override;
    void Stop(int mode, int sessionId) override;

    // The folder downloads go to, made when missing; empty when it cannot be made.
    QString DownloadFolder();

private:
    CAppContext& m_context;
    CDataCenter& m_center;
    CPlaybackHandle& m_handle;
};
