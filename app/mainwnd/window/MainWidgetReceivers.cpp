// The handles joined to the hub, and the objects the session needs from its start: the shared
// device model (kept in step with the mediator's signals), the sound capture, the picture
// registry and the local recording index.
#include "app/mainwnd/window/MainWidget.h"

#include "app/bus/handles/AlarmHandle.h"
#include "app/bus/handles/ConfigureHandle.h"
#include "app/bus/handles/RealPlayHandle.h"
#include "app/bus/hub/HandleLinks.h"
#include "app/core/DataCenter.h"
#include "app/core/settings/ConfigInfo.h"
#include "app/media/NewPlayer.h"
#include "app/media/talk/AudioCollection.h"
#include "app/store/LocalRecordIndex.h"
#include "app/widgets/models/MyDeviceListModel.h"

namespace {

// What the recycler reads at the start of each run: the manual recordings' folder, whose drive
// it keeps free, and the space that must stay free there.
RECYCLE_SETTINGS StorageRecycleSettings()
{
    STORAGE_CONFIG storage;
    CDataCenter::GetInstance()->GetStorageConfig(&storage);
    RECYCLE_SETTINGS settings;
    settings.strHandleRecordPath = storage.strManualRecordPath;
    settings.nMiniLimitSpace = storage.nMinFreeSpaceMiB > 0 ? static_cast<uint64_t>(storage.nMinFreeSpaceMiB) : 0;
    settings.recordFolders = QStringList{storage.strManualRecordPath};
    return settings;
}

}  // namespace

void CMainWidget::CreateSessionObjects()
{
    CMyDeviceListModel* devices = CMyDeviceListModel::GetInstance();
    CAudioCollection::GetInstance();
    NewPlayer::GetInstance();
    connect(this, &CMainWidget::sig_AddDevice, devices, &CDeviceTreeModel::slot_AddDevice);
    connect(this, &CMainWidget::sig_DelDevice, devices, &CDeviceTreeModel::slot_DelDevice);
    connect(this, &CMainWidget::sig_UpdateDevice, devices, &CDeviceTreeModel::slot_UpDateDevice);
    connect(this, &CMainWidget::sig_DelGroupOrg, devices, &CDeviceTreeModel::slot_DelGroup);
    connect(this, &CMainWidget::sig_EditGroupOrg, devices, &CDeviceTreeModel::slot_UpDateGroup);
    CLocalRecordIndex::GetInstance()->SetRecycleSettingsSource(&StorageRecycleSettings);
}

void CMainWidget::LinkHandles()
{
    hub::HANDLE_SET handles;
    handles.configure = CConfigureHandle::GetInstance();
    handles.alarm = CAlarmHandle::GetInstance();
    // The playback window's own link, made with the window, gives the playback handle its poster
    // and takes its replies and events.
    handles.realPlay = CRealPlayHandle::GetInstance();
    handles.recordIndex = CLocalRecordIndex::GetInstance();
    // The live view, built before, is where the configuration handle's tree icons go.
    m_handleLinks = std::make_unique<hub::CHandleLinks>(*m_hub, handles, handles.realPlay->Host().relay);
}

void CMainWidget::NotifyDeviceLogined(long deviceId)
{
    if (m_handleLinks != nullptr)
        m_handleLinks->NotifyDeviceLogined(static_cast<int>(deviceId));
}
