/*
 * Builds the recording-plan page: a week grid, the list of cameras it applies to, and a device
 * tree to pick cameras from. m_entries holds the cameras that get saved, CameraList shows them,
 * and m_index leads from a device id to its list items so that a changed device name reaches them.
 * AddCameraRow fills the three together, and whatever removes a camera must clear it from all of
 * them. LoadStoragePlan reads the backup and period managers into the page, SaveStores writes the
 * page back to them and to their files, and cancelling simply loads again.
 */
#include "app/plans/StorePlanPage.h"

#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/plans/CameraItemDelegate.h"
#include "app/plans/PlanConstants.h"
#include "app/plans/PlanPrompt.h"
#include "app/plans/PlanRules.h"
#include "app/plans/StorePlanTable.h"
#include "app/plans/WeekPlan.h"
#include "app/store/XmlBackUpManager.h"
#include "app/store/XmlBackupPeriodTimeManager.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/models/MyDeviceListModel.h"
#include "app/widgets/models/MyFilterTreeView.h"
#include "app/widgets/models/TreeNodeInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using plans::Tr;

namespace {

// The items also keep their text under the delegate's kTextRole, so these two roles must stay
// distinct from it.
constexpr int kDeviceRole = Qt::UserRole + 1;
constexpr int kChannelRole = Qt::UserRole + 2;
// Device types of IP cameras: a device node of these stands for its one channel.
constexpr int kIpCameraTypes[] = {2, 3};

QString CameraText(const QString& deviceName, int channel)
{
    // Channels count from 0 inside and from 1 on screen: channel 0 of a device named Gate shows as
    // Gate_1.
    return QStringLiteral("%1_%2").arg(deviceName).arg(channel + 1);
}

QString Style(const char* pattern, const char* key)
{
    return QString::fromLatin1(pattern).arg(
        CAppContext::GetInstance()->GetStyleValue(QLatin1String(key), QStringLiteral("OEMStyle.conf")));
}

}  // namespace

CStorePlanPage::CStorePlanPage(QWidget* parent) : QWidget(parent)
{
    BuildForm();
    InitLayout();
    // The grid can only be made after BuildForm, because it goes into the layout of `mid`, below
    // the heading in row 0 and across both columns.
    m_grid = new CStorePlanTable(this);
    static_cast<QGridLayout*>(mid->layout())->addWidget(m_grid, 1, 0, 1, 2);
    // Hidden but still in use: LoadStoragePlan fills the fields among these and SaveStores reads
    // them back, so removing one would also cut its setting out of the save.
    for (QWidget* w : std::initializer_list<QWidget*>{m_lbPackInterval, m_cmbPlanPackettime, m_lbAlarmRdTime,
                                                      m_EditAlarmPacketTime, m_ckbOverWrite})
        w->hide();
    // The validator limits what is typed to 5 to 999; text put in with setText, as LoadStoragePlan
    // does, is not checked.
    m_EditAlarmPacketTime->setValidator(new QIntValidator(plans::kAlarmRecordMin, plans::kAlarmRecordMax, this));
    m_TreeDevice->setModel(CMyDeviceListModel::GetInstance());
    m_TreeDevice->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_TreeDevice->header()->setStretchLastSection(false);
    // The items must be there before LoadStoragePlan runs below, since it selects one by index.
    for (int value : plans::kPacketTimes)
        m_cmbPlanPackettime->addItem(QString::number(value));
    ApplySkins();
    connect(m_TreeDevice, &QAbstractItemView::doubleClicked, this, &CStorePlanPage::slot_DbClickDeviceTree);
    connect(m_TreeDevice, &QAbstractItemView::clicked, this, &CStorePlanPage::slot_ClickDeviceTree);
    connect(m_btnSavePlan, &QAbstractButton::clicked, this, &CStorePlanPage::slot_SaveStoragePlan);
    connect(m_btnCancel, &QAbstractButton::clicked, this, &CStorePlanPage::slot_CancelStoragePlan);
    connect(addCamera, &QAbstractButton::clicked, this, &CStorePlanPage::on_addCamera_clicked);
    LoadStoragePlan();
    InitText();
}

void CStorePlanPage::BuildForm()
{
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    search = new QWidget(this);
    search->setObjectName(QStringLiteral("search"));
    search->setMinimumWidth(180);
    search->setMaximumWidth(200);
    auto* searchLayout = new QVBoxLayout(search);
    searchLayout->setSpacing(4);
    m_TreeDevice = new CMyFilterTreeView(search);
    m_TreeDevice->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_TreeDevice->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    addCamera = new QToolButton(search);
    addCamera->setMinimumSize(119, 26);
    searchLayout->addWidget(m_TreeDevice);
    searchLayout->addWidget(addCamera, 0, Qt::AlignHCenter);

    center = new QWidget(this);
    center->setObjectName(QStringLiteral("center"));
    auto* centerLayout = new QVBoxLayout(center);
    centerLayout->setSpacing(0);
    centerLayout->setContentsMargins(5, 0, 5, 0);
    top = new QWidget(center);
    top->setMinimumHeight(40);
    auto* topLayout = new QGridLayout(top);
    topLayout->setSpacing(6);
    m_lbPackInterval = new QLabel(top);
    m_cmbPlanPackettime = new QComboBox(top);
    m_lbAlarmRdTime = new QLabel(top);
    m_EditAlarmPacketTime = new QLineEdit(top);
    m_EditAlarmPacketTime->setMaximumWidth(100);
    m_EditAlarmPacketTime->setContextMenuPolicy(Qt::NoContextMenu);
    m_ckbOverWrite = new QCheckBox(top);
    topLayout->addWidget(m_lbPackInterval, 0, 0);
    topLayout->addWidget(m_cmbPlanPackettime, 0, 1);
    topLayout->addWidget(m_lbAlarmRdTime, 0, 2);
    topLayout->addWidget(m_EditAlarmPacketTime, 0, 3);
    topLayout->addWidget(m_ckbOverWrite, 0, 4);
    mid = new QWidget(center);
    mid->setMinimumHeight(305);
    auto* table = new QGridLayout(mid);
    table->setSpacing(6);
    table->setHorizontalSpacing(15);
    table->setContentsMargins(0, 12, 0, 12);
    m_lbRecordPlanTime = new QLabel(mid);
    table->addWidget(m_lbRecordPlanTime, 0, 0);
    table->addWidget(new QLabel(mid), 0, 1);
    auto* cameras = new QWidget(center);
    auto* camerasLayout = new QVBoxLayout(cameras);
    camerasLayout->setSpacing(6);
    m_lbCamersApply = new QLabel(cameras);
    CameraList = new QListWidget(cameras);
    CameraList->setMinimumHeight(100);
    QFont small = CameraList->font();
    small.setPointSize(8);
    CameraList->setFont(small);
    CameraList->setViewMode(QListView::ListMode);
    CameraList->setFlow(QListView::LeftToRight);
    CameraList->setWrapping(true);
    CameraList->setMovement(QListView::Static);
    CameraList->setResizeMode(QListView::Adjust);
    CameraList->setSpacing(1);
    CameraList->setWordWrap(false);
    // Because the view may sort its rows, a row number says nothing about the position in
    // m_entries. Lookups go by the device id and channel stored in the item.
    CameraList->setSortingEnabled(true);
    CameraList->setStyleSheet(QStringLiteral(
        "QListWidget{border:0px;background:transparent;}"
        "QListWidget::item{border:1px solid rgb(204,204,204);background:qlineargradient(x1:0,y1:0,x2:0,y2:1,"
        "stop:0 rgba(255, 255, 255, 255),stop:1 rgba(241, 240, 240, 255));color:transparent;font-size:8px;}"));
    m_cameraDelegate = new CCameraItemDelegate(CameraList);
    CameraList->setItemDelegate(m_cameraDelegate);
    // The removal waits for the list to finish the click that asked for it.
    connect(m_cameraDelegate, &CCameraItemDelegate::closeClicked, this, &CStorePlanPage::RemoveCamera,
            Qt::QueuedConnection);
    camerasLayout->addWidget(m_lbCamersApply);
    camerasLayout->addWidget(CameraList);
    centerLayout->addWidget(top);
    centerLayout->addWidget(mid);
    centerLayout->addWidget(cameras);

    bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("bottom"));
    bottom->setFixedHeight(30);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setSpacing(6);
    bottomLayout->setContentsMargins(9, 0, 9, 0);
    // The stretch in front pushes both buttons to the right edge.
    bottomLayout->addStretch();
    m_btnSavePlan = new CPictureButton(bottom);
    m_btnCancel = new CPictureButton(bottom);
    for (CPictureButton* button : {m_btnSavePlan, m_btnCancel}) {
        button->setFixedSize(100, 24);
        bottomLayout->addWidget(button);
    }
    // Rows 0 and 1 hold the editor and the device pane side by side, row 2 the button bar.
    // InitLayout uses the same cells when it swaps the two panes.
    grid->addWidget(center, 0, 0, 2, 1);
    grid->addWidget(search, 0, 1, 2, 1);
    grid->addWidget(bottom, 2, 0, 1, 2);
}

void CStorePlanPage::InitLayout()
{
    // Any placement other than 0 puts the device pane on the left and the editor on the right.
    // Both leave the grid before they are added again, so neither keeps its old cell.
    if (CAppContext::GetInstance()->m_skin.sidePanelPlacement != 0) {
        auto* grid = static_cast<QGridLayout*>(layout());
        grid->removeWidget(center);
        grid->removeWidget(search);
        grid->addWidget(search, 0, 0, 2, 1);
        grid->addWidget(center, 0, 1, 2, 1);
    }
    // With the button hidden, a double-click in the device tree is the way to add a camera; it
    // runs the same slot.
    addCamera->hide();
}

void CStorePlanPage::ApplySkins()
{
    CAppContext* context = CAppContext::GetInstance();
    int width = 0;
    int height = 0;
    addCamera->setStyleSheet(context->GetToolButtonStyle(QStringLiteral("Bus_addCamera"), width, height, false, false,
                                                         QStringLiteral("PicSetting.Conf")));
    // Both sizes start at 0, so the button keeps the minimum size from BuildForm unless the skin
    // lookup has filled in the two of them.
    if (width > 0 && height > 0)
        addCamera->setFixedSize(width, height);
    for (CPictureButton* button : {m_btnSavePlan, m_btnCancel})
        context->SkinPictureButton(button, QStringLiteral("MainWig_Operate_Btn"), QStringLiteral("PicSetting.Conf"));
    // The selectors match the object names set in BuildForm, which keeps each background on its
    // own pane instead of spreading to the child widgets. Renaming an object there would silently
    // lose its style.
    search->setStyleSheet(Style("QWidget#search{%1}", "/MultiView/MAIN_BKGround"));
    center->setStyleSheet(Style("QWidget#center{%1}", "/MultiView/SUB_BKGround"));
    bottom->setStyleSheet(Style("QWidget#bottom{border-top:1px solid rgb(176, 176, 176);%1}", "/MultiView/TAIL_BKGround"));
}

void CStorePlanPage::InitText()
{
    m_lbAlarmRdTime->setText(Tr("Storage.AlarmRecordingTime:"));
    m_ckbOverWrite->setText(Tr("Storage.OverwritedEnable"));
    m_lbRecordPlanTime->setText(Tr("Storage.TimeApplied"));
    m_lbCamersApply->setText(Tr("Storage.CamersApplied"));
    addCamera->setText(Tr("Storage.AddCamera"));
    m_btnSavePlan->setText(Tr("Storage.SavePlan"));
    m_btnCancel->setText(Tr("Storage.Cancel"));
}

QString CStorePlanPage::cameraText(int row) const
{
    QListWidgetItem* item = CameraList->item(row);
    // QListWidget gives null for a row out of range, which becomes an empty text here.
    return item != nullptr ? item->data(CCameraItemDelegate::kTextRole).toString() : QString();
}

// Enters one camera in the list, in m_entries and in m_index; slot_deleteChannel counts on finding
// it in both containers. The channel type is kept in m_entries alone, where SaveStores reads it.
// Duplicates are not checked here, so on_addCamera_clicked asks IsChannelAdded first.
void CStorePlanPage::AddCameraRow(int deviceId, int channel, int channelType, const QString& deviceName)
{
    auto* item = new QListWidgetItem();
    item->setSizeHint(QSize(153, 28));
    item->setData(kDeviceRole, deviceId);
    item->setData(kChannelRole, channel);
    const QString text = CameraText(deviceName, channel);
    item->setData(CCameraItemDelegate::kTextRole, text);
    item->setToolTip(text);
    // From here on the list widget owns the item; m_index merely points to it.
    CameraList->addItem(item);
    m_entries.push_back({deviceId, channel, channelType});
    // One device id may lead to several items, one for each of its cameras on the list.
    m_index.insert(deviceId, item);
}

void CStorePlanPage::RemoveCamera(const QPersistentModelIndex& index)
{
    // The call arrives through a queued connection, so the row may be gone by then, for instance
    // after a reload. The persistent index has become invalid in that case.
    if (!index.isValid())
        return;
    QListWidgetItem* item = CameraList->item(index.row());
    if (item == nullptr)
        return;
    // This has to come before the delete, because it reads the item's data and looks for its
    // address in m_index.
    slot_deleteChannel(item);
    // Deleting a QListWidgetItem also takes it out of its list.
    delete item;
}

void CStorePlanPage::LoadStoragePlan()
{
    // Clearing the list deletes its items, so m_index must be emptied along with it, or
    // slot_UpdateDevice would follow dangling pointers.
    CameraList->clear();
    m_index.clear();
    m_entries.clear();
    CDataCenter* center = CDataCenter::GetInstance();
    CXmlBackUpManager* backup = center->GetBackupManager();
    // The loaded value is kept beside the combo box, which offers only 15, 30, 45 and 60;
    // PacketTimeToSave later gets both this value and the chosen index.
    m_loadedPacketTime = backup->GetPacketTime();
    // By the rule of value / 16 in whole numbers, 15, 30, 45 and 60 select items 0, 1, 2 and 3.
    m_cmbPlanPackettime->setCurrentIndex(plans::PacketTimeIndex(m_loadedPacketTime));
    m_EditAlarmPacketTime->setText(QString::number(backup->GetLinkpackettime()));
    m_ckbOverWrite->setChecked(backup->GetCover());
    for (CXmlBackupChannel* channel = backup->FirstChannel(); channel != nullptr; channel = backup->NextChannel()) {
        plans::DeviceView device;
        // A camera whose device is gone gets no row and no entry. As SaveStores writes only
        // m_entries, the next save drops it from the backup channels too.
        if (plans::LookUpDevice(channel->DevID, &device))
            AddCameraRow(channel->DevID, channel->ChannelNo, channel->channeltype, device.name);
    }
    plans::LoadWeekPlan(*center->GetBackupPeriodManager(), m_grid->GetPlan(true));
    m_grid->SetPaintRect();
}

// Copies the node's fields instead of keeping its address, so a later change of the tree cannot
// leave a stale pointer behind. When the index has no record the old fields stay as they were, and
// m_hasNode alone tells that they do not count.
bool CStorePlanPage::RememberNode(const QModelIndex& index)
{
    const TREE_NODE_INFO* node = treenode::RecordOf(index);
    m_hasNode = node != nullptr;
    if (node != nullptr) {
        m_nodeKind = node->type;
        m_nodeDevice = node->id;
        m_nodeChannel = node->channel;
    }
    return m_hasNode;
}

void CStorePlanPage::slot_ClickDeviceTree(QModelIndex index)
{
    RememberNode(index);
}

void CStorePlanPage::slot_DbClickDeviceTree(QModelIndex index)
{
    // The node has to be remembered first, since the slot below takes no index and works from the
    // remembered fields.
    RememberNode(index);
    on_addCamera_clicked();
}

bool CStorePlanPage::IsChannelAdded(int deviceId, int channel) const
{
    for (const CameraEntry& entry : m_entries) {
        // The channel type is not compared, so a video channel is also refused when a port entry
        // of the same device has that number.
        if (entry.deviceId == deviceId && entry.channel == channel)
            return true;
    }
    return false;
}

void CStorePlanPage::on_addCamera_clicked()
{
    if (!m_hasNode || m_nodeKind == treenode::kNodeGroup)
        return;
    plans::DeviceView device;
    if (!plans::LookUpDevice(m_nodeDevice, &device))
        return;
    const bool ipCamera = std::find(std::begin(kIpCameraTypes), std::end(kIpCameraTypes), device.type) != std::end(kIpCameraTypes);
    // A channel node is accepted whatever the device type, a device node only for types 2 and 3.
    // Double-clicking a device of type 1 therefore adds nothing, while one of its channel nodes
    // does.
    if (!(m_nodeKind == treenode::kNodeChannel || (m_nodeKind == treenode::kNodeDevice && ipCamera)))
        return;
    if (IsChannelAdded(m_nodeDevice, m_nodeChannel)) {
        plans::ShowPrompt(this, plans::kChannelAdded, plans::kPlainPromptTitle, true);
        return;
    }
    // Cameras added by hand are video channels; entries of type kBackupPort can only come from
    // LoadStoragePlan.
    AddCameraRow(m_nodeDevice, m_nodeChannel, kBackupVideoChannel, device.name);
}

// Forgets the camera in m_entries and m_index but leaves the list item itself to the caller, as
// RemoveCamera does.
void CStorePlanPage::slot_deleteChannel(QListWidgetItem* item)
{
    const int deviceId = item->data(kDeviceRole).toInt();
    const int channel = item->data(kChannelRole).toInt();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->deviceId == deviceId && it->channel == channel) {
            // The erase makes `it` invalid, so the loop must not go on; the return further down
            // sees to that.
            m_entries.erase(it);
            for (auto found = m_index.find(deviceId); found != m_index.end() && found.key() == deviceId; ++found) {
                // The address picks the right item among those of the device. Erasing by key
                // instead would cut its other cameras off from slot_UpdateDevice.
                if (*found == item) {
                    m_index.erase(found);
                    // `found` is no longer valid after the erase and must not be advanced.
                    break;
                }
            }
            return;
        }
    }
}

void CStorePlanPage::slot_UpdateDevice(long lDevID)
{
    const int deviceId = static_cast<int>(lDevID);
    for (auto it = m_index.find(deviceId); it != m_index.end() && it.key() == deviceId; ++it) {
        plans::DeviceView device;
        // When the device is gone its cameras keep their last text and stay listed until they are
        // removed or the page loads again.
        if (!plans::LookUpDevice(deviceId, &device))
            continue;
        // The channel comes from the item, so only the device name in the text can change.
        // m_entries holds no name and needs no update.
        const QString text = CameraText(device.name, (*it)->data(kChannelRole).toInt());
        (*it)->setData(CCameraItemDelegate::kTextRole, text);
        (*it)->setToolTip(text);
    }
}

bool CStorePlanPage::SaveStores()
{
    CDataCenter* center = CDataCenter::GetInstance();
    CXmlBackUpManager* backup = center->GetBackupManager();
    backup->SetPacketTime(plans::PacketTimeToSave(m_cmbPlanPackettime->currentIndex(), m_loadedPacketTime));
    backup->SetLinkpackettime(m_EditAlarmPacketTime->text().toInt());
    backup->SetCover(m_ckbOverWrite->isChecked());
    // The stored channels are rebuilt from m_entries; without this, cameras removed on the page
    // would stay in the backup.
    backup->ClearChannels();
    for (const CameraEntry& entry : m_entries) {
        // The stored name uses the channel number counted from 0: channel 0 is saved as Channel0,
        // although the list shows it with the suffix _1. Entries of a type other than the two
        // handled here are not written.
        if (entry.channelType == kBackupVideoChannel)
            backup->AddChannel(entry.deviceId, entry.channel, QStringLiteral("Channel%1").arg(entry.channel).toUtf8().constData(),
                               kBackupVideoChannel);
        else if (entry.channelType == kBackupPort)
            backup->AddChannel(entry.deviceId, entry.channel, QStringLiteral("Port%1").arg(entry.channel).toUtf8().constData(),
                               kBackupPort);
    }
    // The week plan is handed over and written only once this file is saved. A failure of either
    // write returns false, which slot_SaveStoragePlan reports to the user.
    if (backup->SaveFile() != 0)
        return false;
    CXmlBackupPeriodTimeManager* periods = center->GetBackupPeriodManager();
    plans::StoreWeekPlan(*m_grid->GetPlan(false), periods);
    return periods->SaveFile() == 0;
}

void CStorePlanPage::slot_SaveStoragePlan()
{
    // A file the backup program would not find written is reported, and nothing claims success.
    if (!SaveStores()) {
        plans::ShowPrompt(this, plans::kSaveFailed, plans::kPromptTitle, true);
        return;
    }
    // Only OK, which returns 1, asks for the restart. After Cancel the plan is saved all the same,
    // and the log line below is posted in both cases.
    if (plans::ShowPrompt(this, plans::kRestartBackupQuestion, plans::kPlainPromptTitle, false) == 1)
        emit sig_SendBackUpProgressInfo(plans::kRestartBackupProgram);
    plans::PostLog(Tr(plans::kEditBackupLog));
}

void CStorePlanPage::slot_CancelStoragePlan()
{
    // The page changes the managers only in SaveStores, so reading them again discards edits made
    // since the last load or save.
    LoadStoragePlan();
}
