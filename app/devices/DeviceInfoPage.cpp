/*
 * Builds the dialog that adds or changes one device and moves its values between the widgets and a
 * device record. The constructor creates and fills the controls; SetDeviceInfo must then be called
 * before the dialog runs, as it sets the mode and loads the record. On Save the form is read,
 * checked, applied to a copy of m_pDevInfo and given to the desk, and the dialog accepts only
 * after the desk has returned 0. The mode in m_nMode decides whether the desk adds or modifies.
 */
#include "app/devices/DeviceInfoPage.h"

#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/settings/ConfigInfo.h"
#include "app/devices/DeviceDesk.h"
#include "app/devices/DeviceFormRules.h"
#include "app/devices/DeviceTexts.h"
#include "app/devices/DevicesConstants.h"
#include "app/devices/OperatorEvent.h"
#include "app/devices/PageKit.h"
#include "app/widgets/buttons/PictureButton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace devices;

namespace {

constexpr int kWidth = 600;
constexpr int kMaxWidth = 618;
constexpr int kHeight = 350;
// These are positions in the login-type list, not address kinds. They depend on the order in which
// InitControls adds the entries: IP 0, domain 1, P2P_V1 2 and P2P_V3 3.
constexpr int kLoginIndexP2pFirst = 2;
constexpr int kLoginIndexP2pLast = 3;

QLabel* MakeLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// The length limit counts characters, while the record fields are bounded in bytes, so a text that
// fits here can still be cut when it is stored.
QLineEdit* MakeEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    return edit;
}

QComboBox* MakeCombo(QWidget* parent, const char* name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    return combo;
}

// No selection is reported as no value rather than 0, so that ApplyDeviceForm keeps what the
// record already holds.
std::optional<int> CurrentData(const QComboBox* list)
{
    if (list->currentIndex() < 0)
        return std::nullopt;
    return static_cast<int>(list->currentData().toLongLong());
}

// A value that is not in the list gives index -1 and so clears the selection. CurrentData then
// returns no value, and the stored one survives a save.
void SelectData(QComboBox* list, qlonglong value)
{
    list->setCurrentIndex(list->findData(QVariant::fromValue<qlonglong>(value)));
}

}  // namespace

DeviceInfoPage::DeviceInfoPage(QWidget* parent) : CTitleDialog(parent), m_pDevInfo(std::make_unique<DEVICE_INFO>())
{
    // The widgets must exist before InitControls fills them. The signals are connected last, so
    // filling the lists does not run the slots.
    BuildForm();
    InitControls();
    m_presets = GlobalPresetSettings();
    connect(m_btnSave, &QToolButton::clicked, this, &DeviceInfoPage::onOkClicked);
    connect(m_btnCancel, &QToolButton::clicked, this, &DeviceInfoPage::onCancelClicked);
    // The activated signal comes only from a choice by the user. When SetDeviceInfo selects the
    // stored model, the presets therefore do not overwrite the stored user name and password.
    connect(m_cmbDevModel, QOverload<int>::of(&QComboBox::activated), this, &DeviceInfoPage::slot_onCmbDevModel);
    // This signal also comes when code changes the index, so SetDeviceInfo runs the slot as well
    // and has to allow for what it resets.
    connect(m_cmbLoginType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DeviceInfoPage::slot_OnChangeLoginType);
}

DeviceInfoPage::~DeviceInfoPage() = default;

// Creates the widgets and their layout only; the label texts and list entries come from
// InitControls. The parents own the widgets, so nothing is deleted by hand.
void DeviceInfoPage::BuildForm()
{
    setObjectName(QStringLiteral("DeviceInfoPage"));
    resize(kWidth, kHeight);
    setMinimumSize(kWidth, kHeight);
    setMaximumSize(kMaxWidth, kHeight);
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("widget"));
    form->setFixedHeight(kHeight);
    auto* vertical = new QVBoxLayout(form);
    auto* upon = new QWidget(form);
    upon->setObjectName(QStringLiteral("uponWidget"));
    upon->setFixedSize(580, 200);
    auto* uponLayout = new QHBoxLayout(upon);
    uponLayout->setContentsMargins(10, 0, 15, 0);
    auto* grid = new QGridLayout();
    grid->setSpacing(8);
    grid->setContentsMargins(15, 5, 15, 5);
    uponLayout->addLayout(grid);

    labeldevname = MakeLabel(upon, "labeldevname");
    m_devName = MakeEdit(upon, "m_devName", kDevNameChars);
    labelGroupName = MakeLabel(upon, "labelGroupName");
    m_cmbGroupName = MakeCombo(upon, "m_cmbGroupName");
    labelmodel = MakeLabel(upon, "labelmodel");
    m_cmbDevModel = MakeCombo(upon, "m_cmbDevModel");
    labeldevtype = MakeLabel(upon, "labeldevtype");
    m_cmbDevType = MakeCombo(upon, "m_cmbDevType");
    labeldevlogintype = MakeLabel(upon, "labeldevlogintype");
    m_cmbLoginType = MakeCombo(upon, "m_cmbLoginType");
    labemac_serial = MakeLabel(upon, "labemac_serial");
    m_macAdd = MakeEdit(upon, "m_macAdd", kMacChars);
    labeldevip = MakeLabel(upon, "labeldevip");
    m_devIp = MakeEdit(upon, "m_devIp", kAddressChars);
    labeldevport = MakeLabel(upon, "labeldevport");
    m_devPort = MakeEdit(upon, "m_devPort", kPortChars);
    labeldevusername = MakeLabel(upon, "labeldevusername");
    m_userName = MakeEdit(upon, "m_userName", kLoginChars);
    labeldevpwd = MakeLabel(upon, "labeldevpwd");
    m_passWord = MakeEdit(upon, "m_passWord", kLoginChars);
    m_passWord->setEchoMode(QLineEdit::Password);

    // Each entry is one grid row with two pairs of label and field, placed in columns 0, 1, 3 and
    // 5. Column 2 is left for the spacer that keeps the pairs apart.
    const struct {
        QWidget* left;
        QWidget* leftField;
        QWidget* right;
        QWidget* rightField;
    } rows[] = {
        {labeldevname, m_devName, labelGroupName, m_cmbGroupName},
        {labelmodel, m_cmbDevModel, labeldevtype, m_cmbDevType},
        {labeldevlogintype, m_cmbLoginType, labemac_serial, m_macAdd},
        {labeldevip, m_devIp, labeldevport, m_devPort},
        {labeldevusername, m_userName, labeldevpwd, m_passWord},
    };
    int row = 0;
    for (const auto& line : rows) {
        grid->addWidget(line.left, row, 0);
        grid->addWidget(line.leftField, row, 1);
        grid->addWidget(line.right, row, 3);
        grid->addWidget(line.rightField, row, 5);
        ++row;
    }
    grid->addItem(new QSpacerItem(50, 18), 1, 2);

    auto* down = new QWidget(form);
    down->setObjectName(QStringLiteral("widgetdown"));
    down->setFixedHeight(40);
    down->setMaximumWidth(kWidth);
    auto* buttons = new QHBoxLayout(down);
    buttons->addStretch();
    m_btnSave = MakeButton(down, "m_btnSave", "Dev.Save");
    m_btnCancel = MakeButton(down, "m_btnCancel", "Cancel");
    m_btnSave->setFixedSize(100, 24);
    m_btnCancel->setFixedSize(100, 24);
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnCancel);
    vertical->addWidget(upon);
    vertical->addWidget(down);
    setTabOrder(m_devName, m_cmbDevModel);
    setTabOrder(m_cmbDevModel, m_cmbDevType);
    m_contentLayout->addWidget(form);
}

void DeviceInfoPage::InitControls()
{
    const struct {
        QLabel* label;
        const char* key;
    } labels[] = {
        {labeldevname, "Dev.Device name:"},   {labeldevip, "Dev.Device Domain/IP:"}, {labeldevlogintype, "Dev.Login type:"},
        {labeldevport, "Dev.Device port:"},   {labeldevusername, "Dev.User name:"},  {labelmodel, "Dev.Model:"},
        {labeldevtype, "Dev.Device type:"},   {labeldevpwd, "Dev.PassWord:"},        {labemac_serial, "Dev.Device MAC:"},
        {labelGroupName, "Dev.Group Name:"},
    };
    for (const auto& entry : labels)
        entry.label->setText(Tr(entry.key));
    const int oem = CAppContext::GetInstance()->GetOEMType();
    m_userName->setText(QLatin1String(kDefaultUser));
    m_devPort->setText(DefaultPort(oem));

    CDataCenter* center = CDataCenter::GetInstance();
    NET_SDK_INFO info;
    // The calls return 0 while they deliver an entry. Each item carries its protocol id as data,
    // which is what gets stored in DevFac; the text is only for display.
    for (int more = center->FirstSdkInfo(&info); more == 0; more = center->NextSdkInfo(&info))
        m_cmbDevModel->addItem(ModelText(*center, info.ProtocolId), QVariant::fromValue<qlonglong>(info.ProtocolId));

    m_cmbLoginType->clear();
    // The order of these entries matters, because UpdateEnabledFields recognises the P2P entries
    // by their index.
    m_cmbLoginType->addItem(Tr("Dev.IP"), QVariant::fromValue<qlonglong>(kAddressIp));
    m_cmbLoginType->addItem(Tr("Dev.Domain"), QVariant::fromValue<qlonglong>(kAddressHost));
    m_cmbLoginType->addItem(Tr("Dev.P2P_V1"), QVariant::fromValue<qlonglong>(3));
    // With the cloud disabled the list ends at index 2. A stored record of kind 5 then finds no
    // entry, and its kind is kept on save because the list gives no value.
    if (!center->GetConfig().Read([](const CONFIG_INFO& config) { return config.bDisableCloud; }))
        m_cmbLoginType->addItem(Tr("Dev.P2P_V3"), QVariant::fromValue<qlonglong>(5));
    m_cmbLoginType->setCurrentIndex(0);

    static constexpr const char* kTypes[] = {"Dev.DVR", "Dev.IPC", "Dev.IPC6000", "Dev.VIZ", "Dev.HVR"};
    // The type numbers start at 1 and the array at 0, so type 2 takes kTypes[1], the key
    // "Dev.IPC".
    for (int type = 1; type <= 5; ++type)
        m_cmbDevType->addItem(Tr(kTypes[type - 1]), QVariant::fromValue<qlonglong>(type));
}

void DeviceInfoPage::SelectDeviceType(int type)
{
    SelectData(m_cmbDevType, type);
}

// A null record means a new device and keeps the defaults from InitControls. Otherwise found tells
// a search result that is to be added, with its model locked, from a managed device that is to be
// changed. The record is copied, so the caller may release it on return.
void DeviceInfoPage::SetDeviceInfo(unsigned rootGroupId, const DEVICE_INFO* record, bool found)
{
    m_nRootOrgID = rootGroupId;
    m_cmbGroupName->setEditable(false);
    // The group list is filled before the early return, because a new device needs it too.
    FillGroupCombo(*CDataCenter::GetInstance(), static_cast<int>(m_nRootOrgID), m_cmbGroupName, true);
    if (record == nullptr) {
        m_nMode = kModeNew;
        setTitle(Tr("Dev.add new device"));
        return;
    }
    if (found) {
        m_nMode = kModeFound;
        setTitle(Tr("Dev.add new device"));
        m_cmbDevModel->setEnabled(false);
    } else {
        m_nMode = kModeChange;
        setTitle(Tr("Dev.change local device information"));
    }
    // The copy and the mode must be in place before the login type is selected, since that can run
    // slot_OnChangeLoginType, which reads both.
    m_pDevInfo->CopyFrom(*record);
    SelectData(m_cmbLoginType, m_pDevInfo->bIp);
    const int kind = m_pDevInfo->bIp;
    if (kind == kAddressIp || kind == kAddressHost)
        labeldevip->setText(Tr("Dev.Device Domain/IP:"));
    else if (kind == kAddressSerial)
        labeldevip->setText(Tr("Dev.Device Serial Num:"));
    else if (IsCloudKind(kind))
        labeldevip->setText(Tr("Dev.Device Cloud ID:"));
    const QString address = FieldString(m_pDevInfo->Adress);
    const QString name = FieldString(m_pDevInfo->DevName);
    // The texts are set after the login type because its slot may have put in the default port or
    // cleared fields; set earlier, the stored values would be lost.
    m_devIp->setText(address);
    m_devPort->setText(QStringLiteral("%1").arg(m_pDevInfo->Port));
    m_devName->setText(name.isEmpty() ? address : name);
    m_userName->setText(FieldString(m_pDevInfo->UserName));
    m_passWord->setText(FieldString(m_pDevInfo->PassWord));
    m_macAdd->setText(FieldString(m_pDevInfo->MAC));
    // For cloud kinds the record keeps the id in the address field. It is shown in the serial
    // field instead, and ApplyDeviceForm moves it back on save.
    if (IsCloudKind(kind)) {
        m_macAdd->setText(address);
        m_devIp->clear();
    }
    SelectData(m_cmbDevModel, m_pDevInfo->DevFac);
    SelectDeviceType(m_pDevInfo->DevType);
    // The slot for the login type may have enabled some of these fields, so they are locked after
    // it has run.
    m_devIp->setEnabled(false);
    m_devPort->setEnabled(false);
    m_macAdd->setEnabled(false);
    m_cmbDevType->setEnabled(false);
    SelectData(m_cmbGroupName, m_pDevInfo->OrgID);
    // This comes last because it may open the serial field again, which was locked just above.
    UpdateEnabledFields();
}

// Locks the fields that stay fixed while a managed device is changed. The index test follows the
// lock on purpose: for the P2P entries at 2 and 3 the serial field holds the cloud id and is
// opened again in every mode.
void DeviceInfoPage::UpdateEnabledFields()
{
    if (m_nMode == kModeChange) {
        for (QWidget* field : {static_cast<QWidget*>(m_devIp), static_cast<QWidget*>(m_cmbDevType),
                               static_cast<QWidget*>(m_macAdd), static_cast<QWidget*>(m_cmbLoginType),
                               static_cast<QWidget*>(m_cmbGroupName)})
            field->setEnabled(false);
    }
    const int index = m_cmbLoginType->currentIndex();
    if (index >= kLoginIndexP2pFirst && index <= kLoginIndexP2pLast)
        m_macAdd->setEnabled(true);
}

void DeviceInfoPage::slot_OnChangeLoginType(int nIndex)
{
    // A cleared selection arrives as index -1 and is treated as kind 0 instead of reading an item
    // that does not exist.
    const int kind = nIndex < 0 ? 0 : static_cast<int>(m_cmbLoginType->itemData(nIndex).toLongLong());
    if (kind == kAddressIp || kind == kAddressHost) {
        labemac_serial->setText(Tr("Dev.Device MAC:"));
        m_macAdd->setEnabled(false);
        m_devIp->setEnabled(true);
        m_devPort->setEnabled(true);
        m_devPort->setText(DefaultPort(CAppContext::GetInstance()->GetOEMType()));
        for (QWidget* shown : {static_cast<QWidget*>(m_devIp), static_cast<QWidget*>(m_devPort),
                               static_cast<QWidget*>(labeldevip), static_cast<QWidget*>(labeldevport)})
            shown->setVisible(true);
        // Switching back from a cloud kind left the cloud id in this field, so the stored MAC is
        // put back. A new device has no stored record to take it from.
        if (m_nMode != kModeNew && m_pDevInfo->MAC[0] != '\0')
            m_macAdd->setText(FieldString(m_pDevInfo->MAC));
        labeldevip->setText(Tr("Dev.Device Domain/IP:"));
    } else if (IsCloudKind(kind)) {
        labemac_serial->setText(Tr("Dev.Device Cloud ID:"));
        m_macAdd->setEnabled(true);
        m_devIp->setEnabled(false);
        m_devPort->setEnabled(false);
        // The field changes its meaning from MAC to cloud id, so the old text must not stay and be
        // saved as an id. The port plays no part for these kinds and is emptied and hidden.
        m_macAdd->clear();
        m_devPort->clear();
        for (QWidget* hidden : {static_cast<QWidget*>(labeldevip), static_cast<QWidget*>(labeldevport),
                                static_cast<QWidget*>(m_devIp), static_cast<QWidget*>(m_devPort)})
            hidden->setVisible(false);
    }
}

void DeviceInfoPage::slot_onCmbDevModel(int nIndex)
{
    const int protocol = nIndex < 0 ? -1 : static_cast<int>(m_cmbDevModel->itemData(nIndex).toLongLong());
    // The preset depends on the protocol, the OEM type and the settings read in the constructor. A
    // missing selection is passed as protocol -1.
    const MODEL_PRESET preset = ModelPreset(protocol, CAppContext::GetInstance()->GetOEMType(), m_presets);
    // The list is opened first to lift a lock left by the model chosen before; the preset may lock
    // it again below, after the type has been selected.
    m_cmbDevType->setEnabled(true);
    m_userName->setText(preset.userName);
    m_passWord->setText(preset.password);
    m_devPort->setText(preset.port);
    if (preset.selectIpc)
        SelectDeviceType(kTypeIpc);
    if (preset.lockDeviceType)
        m_cmbDevType->setEnabled(false);
}

// Takes a snapshot of the widgets, so the check, the record and the log text all work on the same
// values.
DEVICE_FORM DeviceInfoPage::ReadForm() const
{
    DEVICE_FORM form;
    form.name = SimplifyField(m_devName->text());
    form.address = SimplifyField(m_devIp->text());
    form.mac = SimplifyField(m_macAdd->text());
    form.port = SimplifyField(m_devPort->text());
    form.userName = SimplifyField(m_userName->text());
    // A password is a secret: every character the operator typed counts.
    form.password = m_passWord->text();
    form.loginKind = CurrentData(m_cmbLoginType);
    form.deviceType = CurrentData(m_cmbDevType);
    form.protocol = CurrentData(m_cmbDevModel);
    form.groupId = CurrentData(m_cmbGroupName);
    return form;
}

void DeviceInfoPage::onOkClicked()
{
    const DEVICE_FORM form = ReadForm();
    // The stored kind stands in when the login list has no selection. A refusal leaves the dialog
    // open with the input untouched.
    if (const char* refusal = CheckDeviceForm(form, m_pDevInfo->bIp)) {
        ShowTip(refusal, "Dev.Dev manage", true);
        return;
    }
    CDataCenter* center = CDataCenter::GetInstance();
    // The device may have changed while the dialog was open, so its current record is fetched
    // again. Fields that the form does not cover then keep their latest values instead of those
    // from when the dialog opened.
    if (m_nMode == kModeChange) {
        DEVICE_INFO* current = center->FindDevice(m_pDevInfo->ID);
        if (current == nullptr)
            return;
        m_pDevInfo->CopyFrom(*current);
        current->Release();
    }
    // The form goes into a copy, so a save that the desk refuses does not leave its values in
    // m_pDevInfo.
    DEVICE_INFO record(*m_pDevInfo);
    ApplyDeviceForm(form, record);
    IDeviceDesk* desk = GetDeviceDesk();
    if (desk == nullptr)
        return;
    if (m_nMode == kModeChange) {
        // Any result other than 0 is shown as a name already in use, and the dialog stays open for
        // another try.
        if (desk->ModifyDevice(record) != 0) {
            ShowTip("Tip.The device name has been used by other device!", "Dev.Dev manage", true);
            return;
        }
    } else {
        // A found record may bring an id of its own; a device that is to be added is handed over
        // with id 0.
        record.ID = 0;
        if (desk->AddDevice(record) != 0) {
            ShowTip("Tip.The device name or the devIp has already exist!", "Dev.Dev manage", true);
            return;
        }
    }
    // The dialog takes over the new values only now that the desk has accepted them.
    m_pDevInfo->CopyFrom(record);
    const DeviceChange change = m_nMode == kModeChange ? DeviceChange::Edit : DeviceChange::Add;
    // A found device is always logged by its address.
    DEVICE_INFO logged(record);
    // The kind is changed in a separate copy, so it affects the log text and not the stored
    // device.
    if (m_nMode == kModeFound)
        logged.bIp = kAddressIp;
    // The serial text is passed as typed, because for cloud kinds the record's MAC has been
    // emptied.
    LogOperatorEvent(*CAppContext::GetInstance(), DeviceEventText(change, logged, form.mac));
    // Accepting gives the result 1, on which the device list page refreshes its table.
    accept();
}

void DeviceInfoPage::onCancelClicked()
{
    // The record is written only in onOkClicked, so there is nothing to undo here.
    reject();
}
