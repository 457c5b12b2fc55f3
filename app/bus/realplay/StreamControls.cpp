// The controls that act on one open live stream: decode parameters, sound, colour, volume,
// the selection outline and the electronic zoom.
#include "app/bus/realplay/RealPlayMdl.h"

#include "app/bus/realplay/RealPlayConstants.h"

#include <QPoint>

#include <cstring>

namespace {

// A point travels in the first 8 bytes of a text field: x then y, 32-bit signed.
QPoint PointOf(const char (&field)[BUS_TEXT_SIZE])
{
    int32_t xy[2];
    std::memcpy(xy, field, sizeof xy);
    return QPoint(xy[0], xy[1]);
}

}  // namespace

int CRealPlayMdl::HandleDecodeParam(const MODULE_MSG& msg)
{
    void* window = nullptr;
    if (msg.Param3 != 0) {
        window = ResolveWindow(msg.Param3);
        if (window == nullptr)
            return realplay::kResultFailed;
    }
    const auto nativeWindow = static_cast<uintptr_t>(static_cast<uint32_t>(msg.Param4));
    {
        CSessionTable::Lock lock = m_sessions.Acquire();
        CRealPlaySession* session = m_sessions.FindSession(lock, CSessionTable::Key(msg.DeviceID, msg.Channel));
        if (session == nullptr || !session->SetDecodePassword(msg.SubType, msg.Text1, window, nativeWindow))
            return realplay::kResultFailed;
    }
    Answer(msg, realplay::kResultOk);
    return 0;
}

void CRealPlayMdl::HandleStreamControl(const MODULE_MSG& msg)
{
    // The outline and the zoom name a window; an unknown one leaves the stream as it is.
    void* window = nullptr;
    if (msg.Code == CMD_DRAW_RECTANGLE || msg.Code == CMD_ZOOM_REGION) {
        window = ResolveWindow(msg.Param3);
        if (window == nullptr)
            return;
    }
    CSessionTable::Lock lock = m_sessions.Acquire();
    CRealPlaySession* session = m_sessions.FindSession(lock, CSessionTable::Key(msg.DeviceID, msg.Channel));
    if (session == nullptr)
        return;
    switch (msg.Code) {
    case CMD_OPEN_SOUND:
        session->OpenSound(msg.SubType != 0);
        break;
    case CMD_CLOSE_SOUND:
        session->CloseSound();
        break;
    case CMD_SET_COLOR:
        // Saturation and hue ride in ContextID and Seq, which a notification keeps unchanged.
        session->SetColor(msg.SubType, msg.Param1, msg.ContextID, msg.Seq);
        break;
    case CMD_SET_VOLUME:
        session->SetVolume(msg.SubType);
        break;
    case CMD_DRAW_RECTANGLE:
        session->DrawRectangle(window, PointOf(msg.Text1), PointOf(msg.Text2));
        break;
    case CMD_ZOOM_REGION:
        session->SetZoomRegion(window, PointOf(msg.Text1), PointOf(msg.Text2), msg.Param1 != 0);
        break;
    default:
        break;
    }
}

void CRealPlayMdl::HandleGetColor(const MODULE_MSG& msg)
{
    int brightness = realplay::kUnknownColor;
    int contrast = realplay::kUnknownColor;
    int saturation = realplay::kUnknownColor;
    int hue = realplay::kUnknownColor;
    {
        CSessionTable::Lock lock = m_sessions.Acquire();
        if (CRealPlaySession* session = m_sessions.FindSession(lock, CSessionTable::Key(msg.DeviceID, msg.Channel)))
            session->GetColor(&brightness, &contrast, &saturation, &hue);
    }
    MODULE_MSG answer{};
    answer.Code = NOTIFY_COLOR_VALUES;
    answer.Channel = msg.Channel;
    answer.SubType = brightness;
    answer.Param1 = contrast;
    answer.Param2 = saturation;
    answer.DeviceID = msg.DeviceID;
    answer.Param5 = hue;
    Notify(answer);
}

void CRealPlayMdl::HandleGetVolume(const MODULE_MSG& msg)
{
    int level = realplay::kUnknownVolume;
    {
        CSessionTable::Lock lock = m_sessions.Acquire();
        if (CRealPlaySession* session = m_sessions.FindSession(lock, CSessionTable::Key(msg.DeviceID, msg.Channel)))
            session->GetVolume(&level);
    }
    MODULE_MSG answer{};
    answer.Code = NOTIFY_VOLUME;
    answer.Channel = msg.Channel;
    answer.SubType = level;
    answer.DeviceID = msg.DeviceID;
    Notify(answer);
}
