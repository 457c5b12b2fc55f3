/*
 * Turns settings calls into bus commands and their replies into Qt signals. The request methods
 * fill a record and give it to Post, which hands it to the host's poster. Caller buffers do not
 * travel: they are registered in the handle table and only their numbers go into the record, while
 * the network blocks are copied into its text fields. OnCommandResult later gets the request
 * together with its reply, updates the data center or the device tree, and releases the numbers of
 * the decoder tour buffers.
 */
#include "app/bus/handles/ConfigureHandle.h"

#include "app/bus/configure/LoginInfo.h"
#include "app/bus/handles/DeviceRef.h"
#include "app/bus/handles/HandleRecords.h"
#include "app/bus/handles/RealPlayHandle.h"
#include "app/core/DataCenter.h"
#include "app/core/HandleTable.h"

#include "SDK/include/AdapterInterface.h"

#include <cstring>
#include <mutex>

namespace {
CConfigureHandle* g_instance = nullptr;
std::mutex g_instanceMutex;

// A decoder with a non-zero division reply shows four screens per output.
constexpr int kFourScreens = 4;
constexpr int kOneScreen = 1;
}  // namespace

CConfigureHandle* CConfigureHandle::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (g_instance == nullptr)
        g_instance = new CConfigureHandle(*CDataCenter::GetInstance(), CRealPlayHandle::GetInstance(),
                                          CHandleTable::GetInstance());
    return g_instance;
}

void CConfigureHandle::ReleaseInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    delete g_instance;
    g_instance = nullptr;
}

CConfigureHandle::CConfigureHandle(CDataCenter& center, CRealPlayHandle* realPlay, CHandleTable& handles)
    : m_center(center), m_realPlay(realPlay), m_handles(handles)
{
}

// The record goes out by address and Seq is read after the call, so a number set by the poster
// reaches the caller. Without a poster nothing is sent and Seq is returned as it stands.
int CConfigureHandle::Post(COMMAND_MSG& msg)
{
    if (m_host.poster != nullptr)
        m_host.poster->PostCommand(&msg);
    return msg.Seq;
}

void CConfigureHandle::GetChannelName(int devId)
{
    COMMAND_MSG msg = NewCommand(CMD_GET_CHANNEL_NAME, MSG_KIND_REQUEST, devId);
    Post(msg);
}

void CConfigureHandle::SetChannelName(int devId, KD_CHANNELNAME_CFG names)
{
    // The module writes what the data center holds, so the names go there first.
    m_center.SetChannelNames(devId, &names);
    COMMAND_MSG msg = NewCommand(CMD_SET_CHANNEL_NAME, MSG_KIND_REQUEST, devId);
    Post(msg);
}

// The channel travels in SubType because Channel carries the buffer size. Both buffers belong to
// the caller and must live until ReleaseBuffers has given up their numbers. The returned Seq
// identifies the request.
int CConfigureHandle::GetRemoteConfig(int devId, int channel, int command, void* input, void* output, int size)
{
    COMMAND_MSG msg = NewCommand(CMD_GET_CONFIG, MSG_KIND_REQUEST, devId);
    msg.SubType = channel;
    msg.Param5 = command;
    msg.Param4 = m_handles.Register(input);
    msg.Param3 = m_handles.Register(output);
    msg.Channel = size;
    return Post(msg);
}

int CConfigureHandle::SetRemoteConfig(int devId, int channel, int command, void* buffer, int size)
{
    COMMAND_MSG msg = NewCommand(CMD_SET_CONFIG, MSG_KIND_REQUEST, devId);
    msg.SubType = channel;
    msg.Param5 = command;
    // The single buffer goes into Param3, the field ReleaseBuffers reads for this command; Param4
    // is used only by the reading command, for its input.
    msg.Param3 = m_handles.Register(buffer);
    msg.Channel = size;
    return Post(msg);
}

void CConfigureHandle::IoControl(int devId, int outputIndex, int controlKind, uint8_t on)
{
    COMMAND_MSG msg = NewCommand(CMD_IO_CONTROL, MSG_KIND_REQUEST, devId);
    msg.SubType = outputIndex;
    msg.Param5 = controlKind;
    // The wanted state travels in Channel. OnCommandResult reads it back from the request to
    // choose the image of the output.
    msg.Channel = on;
    Post(msg);
}

void CConfigureHandle::GetDecoderConfig(int decoderId, int outputIndex, void* block)
{
    COMMAND_MSG msg = NewCommand(CMD_GET_DECODER_TOUR, MSG_KIND_REQUEST, decoderId);
    msg.Param5 = outputIndex;
    // The block must outlive this call: its number stays registered until the reply arrives and
    // OnCommandResult releases it.
    msg.Param3 = m_handles.Register(block);
    Post(msg);
}

void CConfigureHandle::SetDecoderConfig(int decoderId, int outputIndex, void* block)
{
    COMMAND_MSG msg = NewCommand(CMD_SET_DECODER_TOUR, MSG_KIND_REQUEST, decoderId);
    msg.Param5 = outputIndex;
    msg.Param3 = m_handles.Register(block);
    Post(msg);
}

// The command is addressed to the decoder; the device and channel to be shown on it go along in
// Param6 and Param7.
void CConfigureHandle::LinkChannelToDecoder(int devId, int channel, int decoderId, int outputIndex)
{
    COMMAND_MSG msg = NewCommand(CMD_LINK_DECODER, MSG_KIND_REQUEST, decoderId);
    msg.Param5 = outputIndex;
    msg.Param6 = devId;
    msg.Param7 = channel;
    Post(msg);
}

void CConfigureHandle::GetDecoderScreenDiv(int decoderId)
{
    COMMAND_MSG msg = NewCommand(CMD_GET_SCREEN_DIV, MSG_KIND_REQUEST, decoderId);
    Post(msg);
}

void CConfigureHandle::SetDecoderScreenDiv(int decoderId, int oneOutput, int outputIndex)
{
    COMMAND_MSG msg = NewCommand(CMD_SET_SCREEN_DIV, MSG_KIND_REQUEST, decoderId);
    msg.Channel = oneOutput;
    msg.SubType = outputIndex;
    Post(msg);
}

void CConfigureHandle::ChangeDeviceNet(KD_NET_CONFIGURE net, LOGININFO login)
{
    static_assert(sizeof(KD_NET_CONFIGURE) <= BUS_TEXT_SIZE && sizeof(LOGININFO) <= BUS_TEXT_SIZE,
                  "the blocks travel in the text fields");
    // The device id is 0 because the target is described by the login block in Text2.
    // HandleChangeNet reads the same two fields, so both sides must keep to this layout: network
    // block in Text1, login in Text2.
    COMMAND_MSG msg = NewCommand(CMD_SET_NET_CONFIG, MSG_KIND_REQUEST, 0);
    std::memcpy(msg.Text1, &net, sizeof net);
    std::memcpy(msg.Text2, &login, sizeof login);
    Post(msg);
}

void CConfigureHandle::ChangeDeviceNetOverNet(KD_CONFIG_NET_COMMON net, LOGININFO login)
{
    static_assert(sizeof(KD_CONFIG_NET_COMMON) <= BUS_TEXT_SIZE, "the block travels in Text1");
    // The receiver uses only the protocol id of the login block here, but expects the whole block
    // in Text2.
    COMMAND_MSG msg = NewCommand(CMD_SET_NET_CONFIG_BROADCAST, MSG_KIND_REQUEST, 0);
    std::memcpy(msg.Text1, &net, sizeof net);
    std::memcpy(msg.Text2, &login, sizeof login);
    Post(msg);
}

void CConfigureHandle::LoginDevice(int devId)
{
    // The handle may have been built without a play handle; the login request is then dropped
    // silently.
    if (m_realPlay != nullptr)
        m_realPlay->LoginDevice(devId);
}

void CConfigureHandle::OnDeviceLogined(int devId)
{
    // The screen division is requested for each device that logs in, decoder or not, and before
    // the signal is emitted.
    GetDecoderScreenDiv(devId);
    emit sig_deviceLogined(devId);
}

// This must mirror the Register calls of the request methods: two numbers for CMD_GET_CONFIG, one
// for the other three. A new command that registers a buffer needs a case here, or its number
// stays in the table.
void CConfigureHandle::ReleaseBuffers(const COMMAND_MSG& request)
{
    switch (request.Code) {
    case CMD_GET_CONFIG:
        m_handles.Release(request.Param4);
        m_handles.Release(request.Param3);
        break;
    case CMD_SET_CONFIG:
    case CMD_GET_DECODER_TOUR:
    case CMD_SET_DECODER_TOUR:
        m_handles.Release(request.Param3);
        break;
    default:
        break;
    }
}

// The reply's code selects the case, while the buffer numbers and the wanted output state come
// from the request. A code without a case is ignored, and the result is 0 either way.
int CConfigureHandle::OnCommandResult(const COMMAND_MSG& request, const COMMAND_MSG& reply)
{
    switch (reply.Code) {
    case CMD_GET_CHANNEL_NAME:
        if (reply.Result == 0)
            emit sig_RefreshChannelName(request.DeviceID);
        else
            emit sig_GetChannelNameResult(request.DeviceID, -1);
        break;
    case CMD_SET_CHANNEL_NAME:
        if (reply.Result == 0)
            emit sig_RefreshChannelName(request.DeviceID);
        else
            emit sig_SetChannelResult(request.DeviceID, reply.Result);
        break;
    case CMD_GET_DECODER_TOUR:
        // The number is given up before the signal, so a slot that frees the block at once leaves
        // no registered number pointing to it. Any result from 0 up counts as success here, not
        // just 0.
        ReleaseBuffers(request);
        emit updateDigiChTourCfg(reply.Result >= 0);
        break;
    case CMD_SET_DECODER_TOUR:
        ReleaseBuffers(request);
        emit digiChTourSeted(reply.Result >= 0);
        break;
    case CMD_LINK_DECODER:
    case CMD_GET_SCREEN_DIV:
        // Only zero or non-zero matters: SubType 0 stores 1 screen, while 1 or 9 both store 4.
        m_center.SetDecoderScreenDiv(reply.DeviceID, reply.SubType != 0 ? kFourScreens : kOneScreen);
        // The step through uint32_t keeps a negative id within 32 bits: where ulong has 64 bits,
        // -1 becomes 4294967295 instead of being sign-extended.
        emit refreshDecodeScreenDiv(static_cast<ulong>(static_cast<uint32_t>(reply.DeviceID)));
        break;
    case CMD_IO_CONTROL:
        if (reply.Result == 0 && m_host.relay != nullptr) {
            CDeviceRef device(m_center, reply.DeviceID);
            if (device)
                m_host.relay->SetChannelImage(device->TreeItem, reply.SubType, request.Channel != 0 ? 0 : 1,
                                              device.SingleNode(), 1);
        }
        break;
    default:
        break;
    }
    return 0;
}
