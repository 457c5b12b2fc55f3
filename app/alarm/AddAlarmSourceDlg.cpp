/*
 * Lets the user pick a device and one of its channels as an alarm source, and accepts the pair
 * only if it is not linked already. Construction lays out the form, fills the device list from the
 * data center and then connects the signals. Choosing a device rebuilds the channel list, and OK
 * turns the two selections into a device ID, channel number and channel type kept in members. Both
 * lists carry their values as item data, so the slots never parse the displayed text.
 */
#include "app/alarm/AddAlarmSourceDlg.h"

#include "app/alarm/LinkageRules.h"
#include "app/bus/handles/DeviceRef.h"
#include "app/core/AppContext.h"
#include "app/core/CoreConstants.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/widgets/buttons/PictureButton.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

}  // namespace

CAddAlarmSourceDlg::CAddAlarmSourceDlg(QWidget* parent)
    : CAddAlarmSourceDlg(parent, *CAppContext::GetInstance(), *CDataCenter::GetInstance())
{
}

// The context is used only while the form is built; the data center is needed again by both slots.
CAddAlarmSourceDlg::CAddAlarmSourceDlg(QWidget* parent, CAppContext& context, CDataCenter& center)
    : CTitleDialog(parent), m_center(center)
{
    // Must come first, because it creates the combo boxes and buttons used below.
    BuildForm(context);
    setTitle(Tr("Alarm.Add Alarmlink Source"));
    // Entries keep only the device ID, so each device is released within its own pass and looked
    // up again by ID later.
    for (DEVICE_INFO* device = m_center.FirstDevice(); device != nullptr; device = m_center.NextDevice()) {
        m_cmbDevice->addItem(QString::fromUtf8(device->DevName[0] != '\0' ? device->DevName : device->Adress),
                             device->ID);
        device->Release();
    }
    // Qt selects the first item added to an empty combo box. Clearing that forces a deliberate
    // choice, and doing it before the connection keeps the slot from running during the fill.
    m_cmbDevice->setCurrentIndex(-1);
    connect(m_cmbDevice, qOverload<int>(&QComboBox::currentIndexChanged), this, &CAddAlarmSourceDlg::slot_DeviceChanged);
    connect(m_btnOk, &QAbstractButton::clicked, this, &CAddAlarmSourceDlg::slot_onOk);
    connect(m_btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);
}

CAddAlarmSourceDlg::~CAddAlarmSourceDlg() = default;

void CAddAlarmSourceDlg::BuildForm(CAppContext& context)
{
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("CAddAlarmSourceDlg"));
    frame->resize(279, 120);
    frame->setMinimumHeight(90);
    frame->setMaximumHeight(200);
    // The selector names the frame's object name, so the background does not spread to child
    // widgets; the two strings must stay equal.
    if (context.GetOEMType() == core::kOemStandard)
        frame->setStyleSheet(QStringLiteral(
            "QFrame#CAddAlarmSourceDlg{background:qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1,"
            "stop:0 rgba(253, 253, 253, 255),stop:1 rgba(230, 230, 230, 255));}"));
    else
        frame->setStyleSheet(QStringLiteral("QFrame#CAddAlarmSourceDlg{%1}")
                                 .arg(context.GetStyleValue(QStringLiteral("/MultiView/POP_BKGround"),
                                                            QStringLiteral("OEMStyle.conf"))));
    auto* vertical = new QVBoxLayout(frame);
    vertical->setContentsMargins(2, 2, 2, 2);
    auto* grid = new QGridLayout;
    auto* deviceLabel = new QLabel(Tr("Alarm.Device name"), frame);
    m_cmbDevice = new QComboBox(frame);
    m_cmbDevice->setMinimumWidth(100);
    m_cmbDevice->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* channelLabel = new QLabel(Tr("Alarm.ChannelNo"), frame);
    m_cmbChannel = new QComboBox(frame);
    grid->addWidget(deviceLabel, 0, 0);
    grid->addWidget(m_cmbDevice, 0, 1);
    grid->addWidget(channelLabel, 1, 0);
    grid->addWidget(m_cmbChannel, 1, 1);
    vertical->addLayout(grid);
    m_lbMessages = new QLabel(frame);
    m_lbMessages->setEnabled(false);
    m_lbMessages->hide();
    vertical->addWidget(m_lbMessages);
    auto* buttons = new QHBoxLayout;
    m_btnOk = new CPictureButton(frame);
    m_btnOk->setText(Tr("Alarm.OK"));
    m_btnCancel = new CPictureButton(frame);
    m_btnCancel->setText(Tr("Alarm.Cancel"));
    for (CPictureButton* button : {m_btnOk, m_btnCancel}) {
        button->setFixedHeight(20);
        button->setMaximumWidth(76);
        context.SkinPictureButton(button, QStringLiteral("UIInside_Operate_Chk"), QStringLiteral("PicSetting.Conf"));
        buttons->addWidget(button);
    }
    vertical->addLayout(buttons);
    m_contentLayout->addWidget(frame);
}

void CAddAlarmSourceDlg::ShowMessage(const char* key)
{
    m_lbMessages->setText(Tr("System.Prompt") + QLatin1Char(':') + Tr(key));
    m_lbMessages->show();
}

void CAddAlarmSourceDlg::slot_DeviceChanged(int nIndex)
{
    // Clearing first means that no selection, or a device that no longer exists, leaves an empty
    // channel list, which OK then refuses.
    m_cmbChannel->clear();
    if (nIndex < 0)
        return;
    const CDeviceRef device(m_center, m_cmbDevice->itemData(nIndex).toInt());
    if (!device)
        return;
    // The row position is later converted to a channel number, so these entries must keep their
    // order, with nothing sorted or inserted.
    for (const auto& [text, type] : linkage::ChannelEntries(device->TotalChannel, device->AlarmChannel,
                                                            Tr("Alarm.Channel"), Tr("Alarm.Alarm Channel")))
        m_cmbChannel->addItem(text, type);
    m_cmbChannel->setCurrentIndex(-1);
}

void CAddAlarmSourceDlg::slot_onOk()
{
    const int deviceIndex = m_cmbDevice->currentIndex();
    const int channelIndex = m_cmbChannel->currentIndex();
    // Prevents a number from an earlier press of OK surviving when a selection is missing.
    m_nChannel = 0;
    if (deviceIndex < 0 || channelIndex < 0) {
        ShowMessage("Tip.Please select the device and channel!");
        return;
    }
    m_lDevID = m_cmbDevice->itemData(deviceIndex).toInt();
    m_nChannelType = m_cmbChannel->itemData(channelIndex).toInt();
    {
        // The inner block ends the device reference before the duplicate test.
        const CDeviceRef device(m_center, m_lDevID);
        if (m_nChannelType == 0 || device)
            m_nChannel = linkage::ChannelOfEntry(channelIndex, m_nChannelType, device ? device->TotalChannel : 0);
    }
    // The data center takes the alarm-link lock for the test itself.
    if (m_center.HasAlarmLink(m_lDevID, m_nChannel, m_nChannelType)) {
        ShowMessage("Tip.The alarm source is exist,please choose another source!");
        return;
    }
    accept();
}
