/*
 * Builds a form with device, login and network groups and hands its results over in public fields.
 * SetSearchInfo and SetDeviceInfo load one device through FillLogin; SetAddMode turns the form
 * into one for a login and a group. OK copies the edits into the fields and accepts, while Cancel
 * rejects without touching them, so they hold the user's input only after an accepted dialog.
 */
#include "app/devices/ChangeDeviceNetWidget.h"

#include "app/core/DataCenter.h"
#include "app/core/util/FixedText.h"
#include "app/devices/DeviceTexts.h"
#include "app/devices/NetSettingsRules.h"
#include "app/devices/PageKit.h"
#include "app/widgets/buttons/PictureButton.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstring>

using namespace devices;

namespace {

constexpr int kFormWidth = 400;
constexpr int kFormMaxHeight = 458;
constexpr int kNetChars = 20;

// Hands the edit back as the result and the label through the reference, so that a caller can hide
// both later. Neither is given a parent here; addRow puts them under the form's widget, which then
// owns them. A maxLength of 0 leaves the edit's own default limit.
QLineEdit* AddRow(QFormLayout* form, QLabel*& label, const char* labelName, const char* key, const char* editName,
                  int maxLength)
{
    label = new QLabel(Tr(key));
    label->setObjectName(QLatin1String(labelName));
    auto* edit = new QLineEdit();
    edit->setObjectName(QLatin1String(editName));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    form->addRow(label, edit);
    return edit;
}

// N comes from the array's type, so the size passed on always matches the field; a plain pointer
// does not compile. The limit counts UTF-8 bytes, not characters: "é" takes two.
template <size_t N>
void StoreText(char (&field)[N], const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    CopyFixedText(field, N, utf8.constData(), static_cast<size_t>(utf8.size()));
}

}  // namespace

CChangeDeviceNetWidget::CChangeDeviceNetWidget(QWidget* parent) : CTitleDialog(parent)
{
    // These members have no initialisers, so without clearing them the bytes that no later step
    // sets would be indeterminate.
    std::memset(&m_netCfg, 0, sizeof m_netCfg);
    std::memset(m_userName, 0, sizeof m_userName);
    std::memset(m_password, 0, sizeof m_password);
    // Added to the present flags, so those the base class has set remain.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::WindowMinimizeButtonHint);
    auto* inner = new QWidget(this);
    inner->setObjectName(QStringLiteral("CChangeDeviceNetWidget"));
    inner->setFixedWidth(kFormWidth);
    inner->setMaximumHeight(kFormMaxHeight);
    auto* column = new QVBoxLayout(inner);

    groupBox_3 = new QGroupBox(Tr("Dev.Device info"), inner);
    groupBox_3->setObjectName(QStringLiteral("groupBox_3"));
    auto* info = new QFormLayout(groupBox_3);
    m_lbMACinfo = new QLabel(groupBox_3);
    m_lbMACinfo->setObjectName(QStringLiteral("m_lbMACinfo"));
    m_lbFACinfo = new QLabel(groupBox_3);
    m_lbFACinfo->setObjectName(QStringLiteral("m_lbFACinfo"));
    info->addRow(Tr("Dev.Device MAC:"), m_lbMACinfo);
    info->addRow(Tr("Dev.Model:"), m_lbFACinfo);
    column->addWidget(groupBox_3);

    groupBox = new QGroupBox(Tr("Dev.Login Info"), inner);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto* login = new QFormLayout(groupBox);
    // The login row stays visible in both modes, so its labels need no members, unlike the network
    // labels that SetAddMode hides.
    QLabel* userLabel = nullptr;
    QLabel* passwordLabel = nullptr;
    m_edUserName = AddRow(login, userLabel, "m_lbUserName", "Dev.User name:", "m_edUserName", 64);
    m_edPassWord = AddRow(login, passwordLabel, "m_lbPassword", "Dev.PassWord:", "m_edPassWord", 64);
    m_edPassWord->setEchoMode(QLineEdit::Password);
    m_edPassWord->setContextMenuPolicy(Qt::NoContextMenu);
    column->addWidget(groupBox);

    groupBox_2 = new QGroupBox(Tr("Dev.Net Info"), inner);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    auto* net = new QFormLayout(groupBox_2);
    m_edIp = AddRow(net, m_lbIpAddr, "m_lbIpAddr", "Dev.IP:", "m_edIp", kNetChars);
    m_edSubMask = AddRow(net, m_lbSubMask, "m_lbSubMask", "Dev.SubMask:", "m_edSubMask", kNetChars);
    m_edGateWay = AddRow(net, m_lbGateWay, "m_lbGateWay", "Dev.GateWay:", "m_edGateWay", kNetChars);
    m_lbGroup = new QLabel(Tr("Dev.Group Name:"));
    m_lbGroup->setObjectName(QStringLiteral("m_lbGroup"));
    comboBox_group = new QComboBox();
    comboBox_group->setObjectName(QStringLiteral("comboBox_group"));
    net->addRow(m_lbGroup, comboBox_group);
    m_edTCP = AddRow(net, m_lbTcpPort, "m_lbTcpPort", "Dev.Device port:", "m_edTCP", 0);
    column->addWidget(groupBox_2);

    auto* buttons = new QHBoxLayout();
    m_btnOk = MakeButton(inner, "m_btnOk", "OK");
    m_btnCancel = MakeButton(inner, "m_btnCancel", "Cancel");
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    column->addLayout(buttons);
    m_contentLayout->addWidget(inner);

    setTitle(Tr("Dev.change Net information of device"));
    // The form starts in its change mode: no group row and a fixed user name. SetAddMode reverses
    // both.
    comboBox_group->hide();
    m_lbGroup->hide();
    m_edUserName->setEnabled(false);
    connect(m_btnOk, &QToolButton::clicked, this, &CChangeDeviceNetWidget::slot_onbtnOk);
    connect(m_btnCancel, &QToolButton::clicked, this, &CChangeDeviceNetWidget::slot_onbtnCancel);
}

void CChangeDeviceNetWidget::ShowProtocol(int protocol)
{
    NET_SDK_INFO info;
    // With any result but 0 the label keeps its earlier text.
    if (CDataCenter::GetInstance()->GetSdkInfo(protocol, &info) == 0)
        m_lbFACinfo->setText(ModelText(*CDataCenter::GetInstance(), protocol));
}

void CChangeDeviceNetWidget::FillLogin(const QString& address, int port, const QString& userName,
                                       const QString& password, const QString& mac, int protocol)
{
    StoreText(m_netCfg.IpAddress, address);
    m_netCfg.Port = port;
    StoreText(m_userName, userName);
    StoreText(m_password, password);
    // The login edits are filled from the stored fields, not from the arguments, so they show what
    // the fields really hold.
    m_edUserName->setText(FieldString(m_userName));
    m_edPassWord->setText(FieldString(m_password));
    m_lbMACinfo->setText(mac);
    ShowProtocol(protocol);
    m_edIp->setText(address);
    m_edTCP->setText(QStringLiteral("%1").arg(port));
}

void CChangeDeviceNetWidget::SetSearchInfo(const KD_SEARCH_DEVICE_INFO& info)
{
    FillLogin(FieldString(info.IpAddress), info.Port, FieldString(info.UserName), FieldString(info.Password),
              FieldString(info.Mac), info.ProtocolId);
    // Mask and gateway are taken from one block at different offsets. They go into the edits only;
    // m_netCfg receives them when OK is pressed.
    m_edSubMask->setText(DottedQuad(info.Net, kNetMaskOffset));
    m_edGateWay->setText(DottedQuad(info.Net, kNetGatewayOffset));
}

// Mask and gateway are not set from this record, so their edits keep what they had, which is
// nothing in a new dialog.
void CChangeDeviceNetWidget::SetDeviceInfo(const DEVICE_INFO& device)
{
    FillLogin(FieldString(device.Adress), device.Port, FieldString(device.UserName), FieldString(device.PassWord),
              FieldString(device.MAC), device.DevFac);
}

// Nothing here switches back, so a dialog put into this mode stays in it. The hidden edits keep
// their texts, and OK still reads them.
void CChangeDeviceNetWidget::SetAddMode(long groupId)
{
    groupBox_2->setTitle(Tr("Dev.Device Group"));
    m_lbGroup->setText(Tr("Dev.Group Name:"));
    // The casts give the list one element type; labels, edits and a group box mixed would leave
    // the compiler unable to deduce it.
    for (QWidget* hidden : {static_cast<QWidget*>(m_lbIpAddr), static_cast<QWidget*>(m_edIp),
                            static_cast<QWidget*>(m_lbSubMask), static_cast<QWidget*>(m_edSubMask),
                            static_cast<QWidget*>(m_lbGateWay), static_cast<QWidget*>(m_edGateWay),
                            static_cast<QWidget*>(m_lbTcpPort), static_cast<QWidget*>(m_edTCP),
                            static_cast<QWidget*>(groupBox_3)})
        hidden->hide();
    m_lbGroup->show();
    comboBox_group->show();
    m_edUserName->setEnabled(true);
    FillGroupCombo(*CDataCenter::GetInstance(), static_cast<int>(groupId), comboBox_group, true);
    setTitle(Tr("Dev.add new device"));
}

void CChangeDeviceNetWidget::slot_onbtnOk()
{
    StoreText(m_userName, m_edUserName->text());
    StoreText(m_password, m_edPassWord->text());
    // The typed values are built in a separate block and copied one by one, because assigning the
    // whole block would also replace the other members of m_netCfg.
    const KD_NET_CONFIGURE typed = MakeNetConfig(m_edIp->text(), m_edSubMask->text(), m_edGateWay->text(), m_edTCP->text());
    std::memcpy(m_netCfg.IpAddress, typed.IpAddress, sizeof typed.IpAddress);
    std::memcpy(m_netCfg.SubnetMask, typed.SubnetMask, sizeof typed.SubnetMask);
    std::memcpy(m_netCfg.Gateway, typed.Gateway, sizeof typed.Gateway);
    m_netCfg.Port = typed.Port;
    // An empty combo box has the index -1 and gives group 0, as when the dialog was never put into
    // add mode.
    m_groupId = comboBox_group->currentIndex() < 0 ? 0 : comboBox_group->currentData().toLongLong();
    // Comes last, because the caller reads the fields once exec() has returned.
    accept();
}

void CChangeDeviceNetWidget::slot_onbtnCancel()
{
    reject();
}
