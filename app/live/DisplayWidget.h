#pragma once
// The live view's video area: a grid of 64 live cells, four shown at first, whose surfaces are
// the application context's live window records 0-63. It opens a channel in the active cell,
// closes a cell from its tool button, and takes the handle's window calls on the GUI thread.
#include "app/bus/handles/HandleHost.h"
#include "app/core/records/BusRecords.h"
#include "app/core/records/DeviceRecords.h"
#include "app/live/LiveWindowMenu.h"
#include "app/live/ReconnectTicker.h"

#include <Mosaro.h>

#include <QFrame>
#include <QPoint>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class CAppContext;
class CConfigureHandle;
class CDataCenter;
class CRealPlayHandle;

class CDisplayWidget : public QFrame, public ILiveViewRelay {
    Q_OBJECT
public:
    // `timer` null: the reconnect ticks on a timer of the widget's own.
    CDisplayWidget(QWidget* parent, CRealPlayHandle& handle, CAppContext& context, CDataCenter& center,
                   live::IReconnectTimer* timer = nullptr);
    explicit CDisplayWidget(QWidget* parent);
    ~CDisplayWidget() override;

    CMosaro* Grid() const { return m_grid; }
    // Where the reconnect's open requests go (the main window's hub).
    void SetPoster(IBusPoster* poster) { m_poster = poster; }
    // Where alarm outputs, channel names and some remote configuration go; none: ignored.
    void SetConfigureHandle(CConfigureHandle* configure) { m_configure = configure; }

    // ILiveViewRelay: both may come from any thread.
    void SetFunctionParam(int window, int function) override;
    void OnDeviceMessage(COMMAND_MSG msg) override;

public slots:
    // A channel's double click: closes the channel where it plays, else opens it in the active
    // window, which then passes to the next; questions first where a recording or tour would stop.
    void OpenChannel(int devId, int channel);
    // A tree menu entry on a device or channel (a device counts as its channel 0).
    void OnTreeMenu(int code, int devId, int channel);
    // Opens every channel of the device from the active window on, raising the window count
    // first when it is too small.
    void OpenAllChannels(int devId, int streamType);
    // A logged-out recorder's double click.
    void LoginDevice(int devId);
    // An alarm output's double click: switches it on (1) or off (0).
    void SetAlarmOutput(int devId, int index, int on);
    // A group's "open all": the channels fill the windows from the active one on, wrapping,
    // after the window count was raised; channels of devices not logged in take no window, and
    // cloud-id devices take the sub stream. The active window stays.
    void OpenChannelList(QVector<Video_Channel> channels, int streamType);
    void CloseChannelList(QVector<Video_Channel> channels);
    // Shows at least `count` windows.
    void ChangeWndNum(int count);
    // A window tool button, as the grid's own tool bar clicks it.
    void slot_OnWndBtnClicked(int window, Btn_type_EX button);
    // The tool bar's volume slider.
    void SetVoiceValue(int volume);
    // A window's device dropped: the reconnect walk runs until no window waits.
    void slot_startReconnectTimer();
    void slot_TimerOut();
    // The tool bar follows the window's record: enabled, sound and record buttons, no message.
    void refreshWndStatus(int window);
    void slot_SetWndBtnState(int window, int button, bool state);
    void slot_resetWnd(int window);
    void slot_SetWndTitle(int window, int type, QString text);
    void slot_SetWndMessage(int window, int type, QString text);
    void slot_setActiveWnd(int window);

    // The context menu of window n as it would be offered now; empty for no menu.
    std::vector<live::LIVE_WINDOW_MENU_ENTRY> WindowMenuFor(int window) const;
    // A right click: the window's menu, run at the cursor.
    void slot_OnRBtnWnd(int window);
    // A chosen entry of the window menu; it applies to the active window.
    void OnWindowMenu(int code);
    // The grid's mouse PTZ: a direction started (type 0) or stopped (1).
    void slot_OnPTZSend(int window, int command, int type);
    // The selection rectangle while a region is drawn, and the region to zoom to.
    void slot_RectanglePoint(int window, QPoint start, QPoint end);
    void slot_RealRange(int window, QPoint start, QPoint end);
    // A drag from one window onto another.
    void slot_ExchangeDisplay(int source, int destination);
    void slot_DbClickWnd(int window);

signals:
    // The remote configuration page for the device is wanted.
    void sig_ShowRemoteConfigure(int devId);
    // A window was saved into a video group; the tree shows it.
    void sig_addVideoGroup(Video_Channel channel);
    void sig_deviceMessage(COMMAND_MSG msg);
    void sig_functionParam(int window, int function);
    // The active window changed; `previous` is the one active before.
    void sig_activeWndChanged(int previous, int window);

private:
    void RegisterSurfaces();
    void OnActiveWnd(int window);
    void OnWndNumberChanged(int count);
    void OnWndBtnClick(int window, Btn_type_EX button);
    int StreamTypeFor(int devId) const;
    // The channel-state key "device:channel".
    static QString ChannelKey(int devId, int channel);
    // A recording window closes only after the operator agrees.
    void CloseWindow(int window);
    // Opens or switches the channel's stream in the active window; an entry for the stream that
    // already plays closes it.
    void OpenOrSwitchStream(int devId, int channel, int streamType);
    // Asks the prompt's OK/Cancel question; true for OK.
    bool Confirm(const char* questionKey);
    void Snapshot(int window);
    // Buttons 1 and 2: all live windows start or stop recording.
    void RecordAll();
    // Shows why a recording could not start; false when it started.
    bool ReportRecordFailure(int result);
    void ShowPrompt(const char* textKey, const char* titleKey);
    // Sets the mouse mode in the grid and in the window's record.
    void SetMouseMode(int window, int mode);
    // Posts 169 or 170 for a live window.
    void PostRegion(int code, int window, const QPoint& start, const QPoint& end, int zoom);
    void SaveAsVideoGroup(int window);
    // Starts a voice talk with the device, stops its own, or moves the talk over to it.
    void ToggleTalk(int devId);
    // The sound button (DisplaySound.cpp).
    void ToggleSound(int window);
    // The snapshot file of a live window, its folder made; empty when the window is not live, its
    // device is gone or the path is too long. `format` 1 for BMP, 0 for JPEG.
    QString SnapshotPath(int window, int* format) const;

    CRealPlayHandle& m_handle;
    CAppContext& m_context;
    CDataCenter& m_center;
    CMosaro* m_grid = nullptr;
    IBusPoster* m_poster = nullptr;
    CConfigureHandle* m_configure = nullptr;
    std::unique_ptr<live::IReconnectTimer> m_ownTimer;
    std::unique_ptr<live::CReconnectTicker> m_ticker;
};
