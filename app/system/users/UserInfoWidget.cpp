/*
 * Shows one user as a collapsible card and keeps that user's record and device list on disk. A
 * device file is read into m_deviceStore; UpdateUserInfo then looks up each stored id in the data
 * center and copies the devices it finds into m_devices and m_rowIds, which the table mirrors once
 * it exists. Row edits change those two, and SaveDeviceFile rebuilds the store from them before
 * writing. SetUserInfo fills the record alone, so UpdateUserInfo has to follow before the card
 * shows it.
 */
#include "app/system/users/UserInfoWidget.h"

#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/core/settings/ConfigFiles.h"
#include "app/core/settings/IniValues.h"
#include "app/core/settings/SettingsConstants.h"
#include "app/core/users/UserFolder.h"
#include "app/store/StoreConstants.h"
#include "app/system/users/UserConstants.h"
#include "app/system/users/UserInfoForm.h"
#include "app/system/users/UserRules.h"
#include "app/widgets/containers/ElasticWnd.h"

#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

QString DeviceName(const DEVICE_INFO& device)
{
    // An unnamed device is listed under its address.
    return QString::fromUtf8(device.DevName[0] != '\0' ? device.DevName : device.Adress);
}

// The skin is read once at start, so every card of the run shares one style: its frame and head.
const QString& FrameStyle()
{
    // The two-argument arg() fills both markers in one pass, so a percent sign inside the skin's
    // text is not taken for a marker.
    static const QString style = [] {
        const CAppContext* context = CAppContext::GetInstance();
        // The head's rules come first: the skin's part is a sheet fragment of its own.
        return QLatin1String(Ui_CUserInfoWidget::headStyle()) +
               QStringLiteral("QWidget#CUserInfoWidget{border:1px solid %1;border-radius:6px;%2}")
                   .arg(context->m_skin.borderColorText,
                        context->GetStyleValue(QStringLiteral("/MultiView/SUB_BKGround"), QStringLiteral("OEMStyle.conf")));
    }();
    return style;
}

}  // namespace

CUserInfoWidget::CUserInfoWidget(bool fixedExpanded, QWidget* parent)
    : QFrame(parent), m_pUi(new Ui_CUserInfoWidget), m_fixedExpanded(fixedExpanded)
{
    m_pUi->setupUi(this);
    setStyleSheet(FrameStyle());
    InitTexts();
    m_elasticWnd = new CElasticWnd(this);
    m_elasticWnd->setTitleWidget(m_pUi->m_baseInfoWidget, false);
    m_elasticWnd->setSpacing(6);
    m_elasticWnd->setMargin(0);
    m_elasticWnd->setExpanded(false);
    if (m_fixedExpanded) {
        // A card fixed open needs its table from the start, so it is made before the panel is told
        // to stay open.
        EnsureTable();
        m_elasticWnd->setFixedExpanded(true);
    }
    m_pUi->verticalLayout->addWidget(m_elasticWnd);
    connect(m_elasticWnd, &CElasticWnd::sig_activeWidget, this, &CUserInfoWidget::slot_activeWidget);
    connect(m_elasticWnd, &CElasticWnd::expanded, this, [this] {
        // Covers an opening that did not come through SetExpanded; when the table is there
        // already, EnsureTable does nothing.
        EnsureTable();
        m_pUi->m_tableDevice->setVisible(true);
    });
}

CUserInfoWidget::~CUserInfoWidget()
{
    // Frees only the struct of pointers; the form's widgets are Qt children of the card and go
    // with it.
    delete m_pUi;
}

void CUserInfoWidget::InitTexts()
{
    m_pUi->m_lbUserName1->setText(Tr("User.UserName"));
    m_pUi->m_lbNameType1->setText(Tr("User.Type"));
    m_pUi->m_lbPower1->setText(Tr("User.Powers"));
    m_pUi->m_lbPhone1->setText(Tr("User.Phone"));
}

void CUserInfoWidget::EnsureTable()
{
    if (m_pUi->m_tableDevice != nullptr)
        return;
    m_pUi->setupTable(this);
    m_pUi->m_tableDevice->setHorizontalHeaderLabels(
        {Tr("User.DeviceID"), Tr("User.Device Name"), Tr("User.Device Ip"), Tr("User.Device Port")});
    // Catches up on rows added while there was no table. Walking m_devices instead would give id
    // order, and RemoveDeviceRow would then take out the wrong row.
    for (long id : qAsConst(m_rowIds))
        AppendTableRow(m_devices.value(id));
    m_elasticWnd->setContentWidget(m_pUi->m_tableDevice);
}

bool CUserInfoWidget::eventFilter(QObject* watched, QEvent* event)
{
    return QFrame::eventFilter(watched, event);
}

bool CUserInfoWidget::IsExpanded() const
{
    return m_elasticWnd->isExpanded();
}

void CUserInfoWidget::SetUserInfo(CXmlUserInfo info)
{
    m_userInfo.CopyFrom(&info);
}

void CUserInfoWidget::UpdateUserInfo()
{
    // Emptied together so that a second call does not double the list. m_deviceStore stays, as the
    // refill below reads it; rows added since the last save are therefore dropped.
    m_devices.clear();
    m_rowIds.clear();
    if (m_pUi->m_tableDevice != nullptr)
        m_pUi->m_tableDevice->setRowCount(0);
    m_pUi->m_lbUserName->setText(QString::fromUtf8(m_userInfo.UserName));
    m_pUi->m_lbPhone->setText(QString::fromUtf8(m_userInfo.UserPhone));
    if (m_userInfo.UserType == kUserNormal)
        m_pUi->m_lbNameType->setText(Tr(users::kNormalUserKey));
    else if (m_userInfo.UserType == kUserSystemManager)
        m_pUi->m_lbNameType->setText(Tr(users::kSystemManagerKey));
    else
        m_pUi->m_lbNameType->clear();
    const QPixmap picture(QString::fromUtf8(m_userInfo.PicturePath));
    // An empty or unreadable path gives a null pixmap; setting an empty one clears the picture
    // shown before.
    if (picture.isNull())
        m_pUi->m_lbPicture->setPixmap(QPixmap());
    else
        m_pUi->m_lbPicture->setPixmap(picture.scaled(m_pUi->m_lbPicture->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    m_pUi->m_lbPower->setText(users::RightsText(m_userInfo.UserPower, [](const char* key) { return Tr(key); }));

    CDataCenter* center = CDataCenter::GetInstance();
    DEVICE_INFO entry;
    // The store supplies only ids, the shown fields come from the data center. A stored device
    // unknown there gets no row, and the next SaveDeviceFile leaves it out.
    for (int more = m_deviceStore.FirstDevice(entry); more == 0; more = m_deviceStore.NextDevice(entry)) {
        if (DEVICE_INFO* device = center->FindDevice(entry.ID)) {
            AddDeviceRow(*device);
            // Released only after AddDeviceRow, which takes the record by value, has its own copy.
            device->Release();
        }
        entry = DEVICE_INFO();
    }
}

void CUserInfoWidget::LoadDeviceFile(const QString& path)
{
    OpenDeviceFile(path);
    UpdateUserInfo();
}

// Loads the store without touching the rows. Until UpdateUserInfo has run, SaveDeviceFile would
// replace the loaded list with the old rows.
void CUserInfoWidget::OpenDeviceFile(const QString& path)
{
    m_deviceStore.LoadFile(path.toUtf8().constData());
}

void CUserInfoWidget::CopyDeviceStore(XMLDeviceInfo& other)
{
    m_deviceStore.CopyFrom(other);
    UpdateUserInfo();
}

void CUserInfoWidget::AddDeviceRow(DEVICE_INFO device)
{
    // A repeated id is ignored and the earlier record stays. This keeps m_rowIds free of
    // duplicates, so an id stands for exactly one table row.
    if (m_devices.contains(device.ID))
        return;
    m_devices.insert(device.ID, device);
    m_rowIds.append(device.ID);
    if (m_pUi->m_tableDevice != nullptr)
        AppendTableRow(device);
}

void CUserInfoWidget::AppendTableRow(const DEVICE_INFO& device)
{
    QTableWidget* table = m_pUi->m_tableDevice;
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, 0, new QTableWidgetItem(QString::number(device.ID)));
    table->setItem(row, 1, new QTableWidgetItem(DeviceName(device)));
    table->setItem(row, 2, new QTableWidgetItem(QString::fromUtf8(device.Adress)));
    table->setItem(row, 3, new QTableWidgetItem(QString::number(device.Port)));
}

void CUserInfoWidget::RemoveDeviceRow(long id)
{
    // The rows stand in `m_rowIds` order, whether the table is made yet or not.
    const int row = static_cast<int>(m_rowIds.indexOf(id));
    if (row < 0)
        return;
    m_rowIds.removeAt(row);
    m_devices.remove(id);
    if (m_pUi->m_tableDevice != nullptr)
        m_pUi->m_tableDevice->removeRow(row);
}

QString CUserInfoWidget::UserFolder() const
{
    return core::BuildUserFolder(CDataCenter::GetInstance()->GetUserRoot(), QString::fromUtf8(m_userInfo.UserName));
}

bool CUserInfoWidget::SaveUserInfo()
{
    const QString folder = UserFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QString file = folder + QStringLiteral("/userinfo.xml");
    // The record goes first: when it fails, the global configuration is left as it was.
    if (m_userInfo.SaveFile(file.toUtf8().constData()) != store::kOk)
        return false;
    if (m_userInfo.UserType != kUserSystemManager)
        return true;
    const QString global = settings::GlobalConfigPath(CDataCenter::GetInstance()->GetProgramFolder());
    if (global.isEmpty())
        return true;
    QSettings config(global, QSettings::IniFormat);
    settings::KeepUnreadableFile(config);
    settings::ClearTornLock(config);
    settings::WriteText(config, settings::key::kRememberedPassword, QString::fromUtf8(m_userInfo.UserPassword));
    // Writes now, so that status() covers the write itself; otherwise it would be put off and a
    // failure missed.
    config.sync();
    return config.status() == QSettings::NoError;
}

bool CUserInfoWidget::SaveDeviceFile(bool toUserFolder)
{
    // Rebuilt from the rows, not patched. m_devices is sorted by id, so rows added as 7, 3 go into
    // the store as 3, 7.
    m_deviceStore.Clear();
    for (auto it = m_devices.cbegin(); it != m_devices.cend(); ++it) {
        DEVICE_INFO device = it.value();
        m_deviceStore.AddDevice(device);
    }
    if (toUserFolder) {
        const QString folder = UserFolder();
        if (folder.isEmpty() || !m_deviceStore.SetPath((folder + QStringLiteral("/data.xml")).toUtf8().constData()))
            return false;
    }
    // A store without a document has nothing to write, which counts as success.
    if (!m_deviceStore.HasDocument())
        return true;
    return m_deviceStore.saveFile() == store::kOk;
}

void CUserInfoWidget::ConnectActiveReceiver(QObject* receiver)
{
    // A second connection to the same receiver would call its slot twice for each activation.
    if (receiver == m_pReceiver)
        return;
    m_pReceiver = receiver;
    // Connected by signature text, so any QObject with this slot will do; a mismatch shows only as
    // a warning at run time.
    connect(this, SIGNAL(sig_activeWidger(CUserInfoWidget*)), receiver, SLOT(slot_activeWidger(CUserInfoWidget*)));
}

void CUserInfoWidget::SetExpanded(bool expanded)
{
    if (expanded)
        EnsureTable();
    m_elasticWnd->setExpanded(expanded);
}

void CUserInfoWidget::slot_activeWidget()
{
    emit sig_activeWidger(this);
}

// Changes the card in memory only; SaveUserInfo and SaveDeviceFile write it. Adding an id the data
// center does not know does nothing.
void CUserInfoWidget::slot_SingleDevice(long lID, bool bDel)
{
    if (bDel) {
        m_userInfo.RemoveDeviceById(static_cast<int32_t>(lID));
        RemoveDeviceRow(lID);
        return;
    }
    if (DEVICE_INFO* device = CDataCenter::GetInstance()->FindDevice(static_cast<int>(lID))) {
        AddDeviceRow(*device);
        device->Release();
    }
}

void CUserInfoWidget::slot_AllDevice(bool, int) {}
