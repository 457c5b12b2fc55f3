#pragma once
// The process-wide state that the user interface and the device service bus share: resource
// folders and OEM edition, skin values, the 82 video-window records, the stores that carry
// messages between threads (GUI inbox, pending requests, alarm-link jobs, alarm notices), the run
// state and the message router.
#include "app/core/CoreConstants.h"
#include "app/core/GuiInbox.h"
#include "app/core/records/AppRecords.h"
#include "app/core/records/BusRecords.h"
#include "app/core/SkinStyle.h"
#include "app/core/SkinValues.h"

#include <QList>
#include <QString>
#include <qwindowdefs.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>

class CLogicMdl;
class CPlayWndInfo;
class QWidget;

class CAppContext {
public:
    static CAppContext* GetInstance();
    static void ReleaseInstance();

    // Builds a context whose run-time folders lie beside `programFolder`.
    explicit CAppContext(const QString& programFolder);
    ~CAppContext();
    CAppContext(const CAppContext&) = delete;
    CAppContext& operator=(const CAppContext&) = delete;

    // GUI inbox: messages for the main window's dispatch thread, taken lowest id first.
    int PushGuiMessage(const COMMAND_MSG* msg);
    int TakeFirstGuiMessage(COMMAND_MSG* out);
    int TakeGuiMessage(int id, COMMAND_MSG* out);

    // Requests sent to the bus, waiting for the reply with their sequence number.
    int NewRequestSeq();
    void AddPendingRequest(COMMAND_MSG* msg);
    int TakePendingRequest(int seq, COMMAND_MSG* out);

    // Alarm-link jobs parked between the alarm handler and the dispatcher.
    int PushLinkageJob(ALARM_LINK_JOB* job);
    int TakeLinkageJob(int id, ALARM_LINK_JOB* out);
    void ClearLinkageJobs();

    // Alarm-notice items: recycled through a free list, never deleted while the context lives.
    ALARM_NOTICE_ITEM* AllocAlarmNotice();
    ALARM_NOTICE_ITEM* FindAlarmNotice(int id);
    // Readers on other threads go through these: the fields are copied and the handled flag set
    // under the pool's lock, while a trim may hand the item back. False for an unknown id.
    bool CopyAlarmNotice(int id, ALARM_NOTICE_ITEM* out);
    bool SetAlarmNoticeHandled(int id);
    void FreeAlarmNotice(int id);

    // The message router, made on first use by the maker the bus hands in (the program does so
    // before its main window asks); null while there is none. The context keeps the one router
    // every part of the program reaches without depending on the bus above it.
    struct ROUTER_MAKER {
        std::function<CLogicMdl*()> make;
        std::function<void(CLogicMdl*)> release;  // stops the router's threads and deletes it
    };
    void SetRouterMaker(ROUTER_MAKER maker);
    CLogicMdl* GetLogicMdl();
    void ReleaseLogicMdl();

    // The window table: live cells 0-63, alarm-video cells at 64-72, playback cells at 73-81.
    CPlayWndInfo* GetWndInfo(int index) const;
    CPlayWndInfo* GetAlarmWndInfo(int n) const;
    CPlayWndInfo* GetPlaybackWndInfo(int n) const;
    void SetWndSurface(QWidget* surface, WId nativeHandle, int n);
    void SetAlarmWndSurface(QWidget* surface, WId nativeHandle, int n);
    void SetPlaybackWndSurface(QWidget* surface, WId nativeHandle, int n);
    CPlayWndInfo* FindLiveWnd(int devId, int channel) const;
    CPlayWndInfo* FindPlaybackWnd(int devId, int channel) const;
    // Held around every change of a window record by the GUI, dispatch and tour threads.
    std::recursive_mutex& WndLock() const { return m_wndLock; }

    int GetOEMType() const { return m_oemType; }
    const QString& ButtonsFolder() const { return m_folders.buttons; }
    const QString& IconsFolder() const { return m_folders.icons; }
    const QString& ResourcesFolder() const { return m_folders.resources; }

    // Skin accessors and style-sheet builders.
    QIcon GetTreeIcon(int kind, int state) const;
    QString GetIconPath(const QString& name, const QString& group) const;
    QString GetStyleValue(const QString& key, const QString& fileName) const;
    void GetMainMargins(int& left, int& top, int& right, int& bottom) const;
    void GetMainSpacing(int& spacing) const;
    QString GetSideBorderStyle(int which) const;
    void GetButtonImages(const QString& group, QString& normal, QString& hover, QString& checked,
                         QString& disabled, const QString& fileName) const;
    QString GetToolButtonStyle(const QString& group, int& width, int& height, bool checkable,
                               bool border, const QString& fileName) const;
    QString GetToolBoxButtonStyle(const QString& group, int& fontSize, QColor& normalColor,
                                  QColor& checkedColor, const QString& fileName) const;
    // Skins any picture button that offers isCheckable, setPictures, setFontColors and setFixedSize.
    template <typename Button>
    void SkinPictureButton(Button* button, const QString& group, const QString& fileName) const
    {
        const PICTURE_BUTTON_SKIN skin =
            BuildPictureButtonSkin(m_folders.buttons, group, fileName, button->isCheckable());
        button->setPictures(skin.pictures);
        if (!skin.fontColors.isEmpty())
            button->setFontColors(skin.fontColors);
        if (skin.hasFixedSize)
            button->setFixedSize(skin.width, skin.height);
    }

    // Shared fields that other subsystems read and write directly (single words, GUI thread).
    APP_RUN_STATE m_runState;
    std::atomic<int> m_nTalkingDevice{0};  // written by the GUI and the dispatch thread
    int m_nActiveLiveWnd = 0;
    int m_nShownLiveWnds = 0;
    int m_nActivePlaybackWnd = 0;
    int m_nPtzSpeed = core::kDefaultPtzSpeed;
    int m_nPtzPreset = 0;
    int m_nPtzCruise = 0;
    SKIN_VALUES m_skin;

private:
    void FindFolders(const QString& programFolder);
    void ReadOemType();
    // The skin loaders, run once by the constructor in this order.
    void LoadSkin();
    void LoadTreeIcons();
    void LoadFontColors();
    void LoadBorderStyles();
    void LoadMainLayout();
    void LoadPtzDirectionSize();
    void LoadSysButtonSize();

    CGuiInbox m_guiInbox;
    CIdGenerator m_inboxIds;

    std::map<int, COMMAND_MSG> m_pendingRequests;
    std::mutex m_pendingMutex;
    CIdGenerator m_requestSeq;

    CLogicMdl* m_logicMdl = nullptr;
    std::function<void(CLogicMdl*)> m_releaseLogicMdl;  // of the maker that made m_logicMdl
    std::mutex m_routerMutex;
    ROUTER_MAKER m_routerMaker;

    std::array<CPlayWndInfo*, core::kWndTableSize> m_wndTable{};
    mutable std::recursive_mutex m_wndLock;

    std::map<int, ALARM_LINK_JOB> m_linkageJobs;
    std::mutex m_jobMutex;
    CIdGenerator m_jobIds;

    SKIN_FOLDERS m_folders;
    QString m_userFolder;
    int m_oemType = core::kOemStandard;

    std::map<int, ALARM_NOTICE_ITEM*> m_noticeItems;
    QList<ALARM_NOTICE_ITEM*> m_freeNotices;
    CIdGenerator m_noticeIds;
    std::mutex m_poolMutex;
};
