#pragma once
// The GUI-side front end of the configuration module: posts configuration requests and turns the
// replies that the dispatcher hands it into Qt signals (emitted on the dispatch thread, so they
// reach the pages queued). Buffers that travel by address (262, 263, 267, 268) travel as keys of
// the process-wide handle table, registered before posting and released once the reply is in.
#include "app/bus/handles/HandleHost.h"
#include "app/core/records/BusRecords.h"

#include <QObject>

#include <cstdint>

class CDataCenter;
class CHandleTable;
class CRealPlayHandle;
struct KD_CHANNELNAME_CFG;
struct KD_CONFIG_NET_COMMON;
struct KD_NET_CONFIGURE;
struct LOGININFO;

class CConfigureHandle : public QObject {
    Q_OBJECT
public:
    static CConfigureHandle* GetInstance();
    static void ReleaseInstance();

    CConfigureHandle(CDataCenter& center, CRealPlayHandle* realPlay, CHandleTable& handles);

    void SetHost(const HANDLE_HOST& host) { m_host = host; }

    void GetChannelName(int devId);
    void SetChannelName(int devId, KD_CHANNELNAME_CFG names);
    // Both return the request's Seq, which its reply carries.
    int GetRemoteConfig(int devId, int channel, int command, void* input, void* output, int size);
    int SetRemoteConfig(int devId, int channel, int command, void* buffer, int size);
    void IoControl(int devId, int outputIndex, int controlKind, uint8_t on);
    void GetDecoderConfig(int decoderId, int outputIndex, void* block);
    void SetDecoderConfig(int decoderId, int outputIndex, void* block);
    void LinkChannelToDecoder(int devId, int channel, int decoderId, int outputIndex);
    void GetDecoderScreenDiv(int decoderId);
    void SetDecoderScreenDiv(int decoderId, int oneOutput, int outputIndex);
    void ChangeDeviceNet(KD_NET_CONFIGURE net, LOGININFO login);
    void ChangeDeviceNetOverNet(KD_CONFIG_NET_COMMON net, LOGININFO login);
    void LoginDevice(int devId);
    void OnDeviceLogined(int devId);
    int OnCommandResult(const COMMAND_MSG& request, const COMMAND_MSG& reply);

    // Releases the buffer keys a 262, 263, 267 or 268 request carried; the pages that take the
    // replies to 262 and 263 call it once they are done with the buffers.
    void ReleaseBuffers(const COMMAND_MSG& request);

signals:
    void sig_deviceLogined(long devId);
    void updateCfgInfo();  // never emitted; kept so its listeners' connections stay valid
    void updateDigiChTourCfg(bool ok);
    void digiChTourSeted(bool ok);
    void linkWallResponse(bool ok);  // never emitted
    void refreshDecodeScreenDiv(ulong devId);
    void sig_RefreshChannelName(long devId);
    void sig_GetChannelNameResult(long devId, int result);
    void sig_SetChannelResult(long devId, int result);

private:
    int Post(COMMAND_MSG& msg);

    CDataCenter& m_center;
    CRealPlayHandle* m_realPlay;
    CHandleTable& m_handles;
    HANDLE_HOST m_host;
};
