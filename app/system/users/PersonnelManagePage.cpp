/*
 * Runs the administrator's user management screen: it fills a column of user cards from the
 * folders on disk and switches between that column and an edit panel. Adding and modifying both
 * work on one reusable edit card, so a card in the list changes only after a successful save.
 * Ticks in the shared device tree pass through UpdateCheckState, which turns them into
 * sig_SingleDevice for the edit card. Add or Modify must run before OK, because they set the
 * operation number by which slot_OnBtnOK chooses SaveAdded or SaveModified. The card last passed
 * to slot_activeWidger is the one that Modify and Delete act on.
 */
#include "app/system/users/PersonnelManagePage.h"

#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/DataCenterConstants.h"
#include "app/core/InitLanguage.h"
#include "app/core/OperationLog.h"
#include "app/core/users/UserFolder.h"
#include "app/core/util/FixedText.h"
#include "app/core/util/PasswordCodec.h"
#include "app/store/XmlUserList.h"
#include "app/system/users/PersonnelManageForm.h"
#include "app/system/users/UserConstants.h"
#include "app/system/users/UserDeviceModel.h"
#include "app/system/users/UserFolderRemoval.h"
#include "app/system/users/UserInfoWidget.h"
#include "app/system/users/UserRules.h"
#include "app/widgets/TipsDlg.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/containers/MyToolBox.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <array>
#include <cstring>

namespace {

CPersonnelManagePage::PicturePicker& Picker()
{
    static CPersonnelManagePage::PicturePicker picker;
    return picker;
}

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

constexpr const char* kOemStyle = "OEMStyle.conf";
constexpr const char* kPicSetting = "PicSetting.Conf";
constexpr int kModeAdd = 1;
constexpr int kModeModify = 2;
constexpr int kModeBrowse = 3;
constexpr int kModeCancel = 4;
// Operation numbers kept in m_nOperType, a separate set from the panel modes above: modifying is
// mode 2 but operation 3, so the two must not be interchanged.
constexpr int kOperAdd = 1;
constexpr int kOperModify = 3;

// The length is counted in UTF-8 bytes, not characters: one plain and one accented Latin letter
// make 3 bytes. The byte array has to be a named local, because constData points into it until the
// copy is done.
void CopyText(char* field, size_t size, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    CopyFixedText(field, size, bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

void CPersonnelManagePage::SetPicturePicker(PicturePicker picker)
{
    Picker() = std::move(picker);
}

// InitStyle creates m_pScrollArea and m_pListWidget, so it has to run before the list layout is
// built and before LoadUserWidgets inserts cards. setupUi comes earlier still, since InitText and
// InitStyle both reach into the form's widgets.
CPersonnelManagePage::CPersonnelManagePage(QWidget* parent) : QWidget(parent), m_pUi(new Ui_CPersonnelManagePage)
{
    m_pEditWidget = new CUserInfoWidget(true);
    m_pUi->setupUi(this);
    InitText();
    InitStyle();
    m_pUi->m_deviceTree->setModel(CUserDeviceModel::GetInstance());
    m_pToolBox = new CMyToolBox(this);
    m_pUi->verticalLayout_5->addWidget(m_pToolBox);
    m_pToolBox->addItem(Tr("User.User Manager"), m_pUi->m_backImage, 0);
    m_pToolBox->setCurrentItem(0);
    QHeaderView* header = m_pUi->m_deviceTree->header();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setStretchLastSection(false);
    header->hide();
    // Ticks matter only while a user is being edited, so the tree starts disabled; slot_OnBtnAdd
    // and slot_OnBtnEdit enable it, and leaving the edit panel disables it again.
    m_pUi->m_deviceTree->setEnabled(false);

    m_pListLayout = new QVBoxLayout(m_pListWidget);
    m_pListLayout->setAlignment(Qt::AlignTop);
    m_pScrollArea->setWidget(m_pListWidget);
    m_pScrollArea->setWidgetResizable(true);
    m_pUi->m_cmbUserType->addItem(Tr(users::kNormalUserKey), 0);
    m_pUi->verticalLayout_4->insertWidget(0, m_pScrollArea);
    m_pUi->verticalLayout_4->insertWidget(1, m_pEditWidget);
    m_pEditWidget->hide();
    m_pUi->verticalLayout->setAlignment(Qt::AlignBottom);
    for (QWidget* hidden : {static_cast<QWidget*>(m_pUi->m_btnUpdate), m_pUi->m_editWidget,
                            static_cast<QWidget*>(m_pUi->m_btnOk), static_cast<QWidget*>(m_pUi->m_btnCancel),
                            static_cast<QWidget*>(m_pUi->m_lbType), static_cast<QWidget*>(m_pUi->m_cmbUserType),
                            static_cast<QWidget*>(m_pUi->m_btnDeviceMag)})
        hidden->hide();
    LoadUserWidgets();

    connect(m_pUi->m_btnAdd, &QToolButton::clicked, this, &CPersonnelManagePage::slot_OnBtnAdd);
    connect(m_pUi->m_btnUpdate, &QToolButton::clicked, this, &CPersonnelManagePage::slot_OnBtnUpdate);
    connect(m_pUi->m_btnDelete, &QToolButton::clicked, this, &CPersonnelManagePage::slot_OnBtdDel);
    connect(m_pUi->m_btnEdit, &QToolButton::clicked, this, &CPersonnelManagePage::slot_OnBtnEdit);
    connect(m_pUi->m_btnCancel, &QToolButton::clicked, this, &CPersonnelManagePage::slot_OnBtnCancel);
    connect(m_pUi->m_btnOk, &QToolButton::clicked, this, &CPersonnelManagePage::slot_OnBtnOK);
    // QTreeView::clicked comes after the mouse click has toggled the check box, so the slot reads
    // the new state. Check states set from code do not emit it, which lets ClearChecks and
    // ShowUserDevices change boxes without reaching the edit card.
    connect(m_pUi->m_deviceTree, &QTreeView::clicked, this, &CPersonnelManagePage::slot_OnClickTree);
    connect(this, &CPersonnelManagePage::sig_SingleDevice, m_pEditWidget, &CUserInfoWidget::slot_SingleDevice);
    connect(m_pUi->m_btnEdit_2, &CPictureButton::clicked, this, &CPersonnelManagePage::slot_OnBtnEdit2);
    // The validator matches the whole input, so the underscore in joe_1 cannot be typed. An empty
    // field can still be read when OK is pressed, which is why SaveAdded passes the name to
    // CheckNewUser as well.
    m_pUi->m_editUserName->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[a-zA-Z0-9]+$")), this));
    m_pUi->m_editPhone->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]+$")), this));
}

CPersonnelManagePage::~CPersonnelManagePage()
{
    // The device tree's model outlives the page.
    m_pUi->m_deviceTree->setModel(nullptr);
    delete m_pUi;
}

QList<CUserInfoWidget*> CPersonnelManagePage::Cards() const
{
    QList<CUserInfoWidget*> cards;
    for (int i = 0; i < m_pListLayout->count(); ++i) {
        if (auto* card = qobject_cast<CUserInfoWidget*>(m_pListLayout->itemAt(i)->widget()))
            cards.append(card);
    }
    return cards;
}

void CPersonnelManagePage::InitText()
{
    Ui_CPersonnelManagePage& ui = *m_pUi;
    ui.m_lbUserName->setText(Tr("User.UserName"));
    ui.m_lbPassword->setText(Tr("User.Password"));
    ui.m_lbphone->setText(Tr("User.Phone"));
    ui.m_lbType->setText(Tr("User.Type"));
    ui.m_lbPower->setText(Tr("User.Powers"));
    ui.m_lbPasswordRedefine->setText(Tr("User.Password Check"));
    ui.m_btnEdit_2->setText(Tr("User.Modify"));
    // The index is the bit number in UserPower, so the order of these keys belongs to the stored
    // format. Reordering them would put wrong labels on rights already saved.
    static const char* const kRightKeys[users::kRightCount] = {"User.MonitorPlan", "User.Playback",  "User.PTZCtrl",
                                                               "User.BackUp",      "User.DeviceManage", "User.DecodeCtrl",
                                                               "User.AlarmLink",   "User.E-map"};
    for (int bit = 0; bit < users::kRightCount; ++bit)
        ui.Right(bit)->setText(Tr(kRightKeys[bit]));
    ui.m_btnUpdate->setText(Tr("User.Update"));
    ui.m_btnAdd->setText(Tr("User.Add"));
    ui.m_btnDelete->setText(Tr("User.Delete"));
    ui.m_btnEdit->setText(Tr("User.Modify"));
    ui.m_btnOk->setText(Tr("User.OK"));
    ui.m_btnCancel->setText(Tr("User.Cancel"));
    ui.m_btnDecod->hide();
}

void CPersonnelManagePage::InitStyle()
{
    const CAppContext* context = CAppContext::GetInstance();
    const SKIN_VALUES& skin = context->m_skin;
    auto styleValue = [context](const char* key) {
        return context->GetStyleValue(QLatin1String(key), QLatin1String(kOemStyle));
    };
    setStyleSheet(QStringLiteral("QWidget#m_editWidget{%1}").arg(styleValue("/MultiView/SUB_BKGround")));
    m_pUi->bottom->setStyleSheet(QStringLiteral("QWidget#bottom{%1}").arg(styleValue("/MultiView/TAIL_BKGround")));
    m_pUi->m_deviceTree->setStyleSheet(QStringLiteral("QWidget#m_deviceTree{border:1px solid %1}").arg(skin.borderColorText));
    for (QToolButton* button : {m_pUi->m_btnAdd, m_pUi->m_btnUpdate, m_pUi->m_btnDelete, m_pUi->m_btnEdit,
                                m_pUi->m_btnCancel, m_pUi->m_btnOk}) {
        int width = 0;
        int height = 0;
        button->setStyleSheet(context->GetToolButtonStyle(QStringLiteral("MainWig_Operate_Btn"), width, height, false,
                                                          false, QLatin1String(kPicSetting)));
        if (width > 0 && height > 0)
            button->setFixedSize(width, height);
    }
    context->SkinPictureButton(m_pUi->m_btnEdit_2, QStringLiteral("UIInside_Operate_Chk"), QLatin1String(kPicSetting));
    for (int bit = 0; bit < users::kRightCount; ++bit)
        context->SkinPictureButton(m_pUi->Right(bit), QStringLiteral("UIInside_Operate_Chk"), QLatin1String(kPicSetting));

    // The constructor uses both widgets right after this method returns. The object name must
    // match the userlist selector, which limits the background to this widget and keeps it off the
    // cards inside.
    m_pScrollArea = new QScrollArea(this);
    m_pScrollArea->setStyleSheet(QStringLiteral("QScrollArea{border:1px solid %1;}").arg(skin.borderColorText));
    m_pListWidget = new QWidget(m_pScrollArea);
    m_pListWidget->setObjectName(QStringLiteral("userlist"));
    m_pListWidget->setStyleSheet(QStringLiteral("QWidget#userlist{%1}").arg(styleValue("/MultiView/MAIN_CTGround")));

    if (skin.playbackSideWidth > 0)
        m_pUi->Options->setFixedWidth(skin.playbackSideWidth);
    // The box gets the side panel's width less its two margins, for example 240 - 5 - 5 = 230. A
    // result of 0 or less leaves the form's own width in place.
    const int backWidth = skin.mainSideWidth - skin.mainSideMargins.left - skin.mainSideMargins.right;
    if (backWidth > 0)
        m_pUi->m_backImage->setFixedWidth(backWidth);
    m_pUi->verticalLayout_5->setContentsMargins(skin.playbackSideMargins.left, skin.playbackSideMargins.top,
                                                skin.playbackSideMargins.right, skin.playbackSideMargins.bottom);
    // Removing Options and adding it again moves it behind the other items of the horizontal
    // layout.
    if (skin.sidePanelPlacement != 0) {
        m_pUi->horizontalLayout_2->removeWidget(m_pUi->Options);
        m_pUi->horizontalLayout_2->addWidget(m_pUi->Options);
    }
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int spacing = 0;
    context->GetMainMargins(left, top, right, bottom);
    context->GetMainSpacing(spacing);
    m_pUi->horizontalLayout_2->setContentsMargins(left, top, right, bottom);
    m_pUi->horizontalLayout_2->setSpacing(spacing);
}

void CPersonnelManagePage::Tip(const char* key) const
{
    TipsDlg prompt;
    prompt.ShowTips(Tr(key), Tr(users::kPromptTitleKey), true, 0);
}

// Builds cards for the administrator alone; for other users the list stays empty. A result of 0
// from FirstUser or NextUser means that entry holds a user. NextUser also receives the erase
// decision for the entry just handled, so that decision must be made before stepping on.
void CPersonnelManagePage::LoadUserWidgets()
{
    CDataCenter* center = CDataCenter::GetInstance();
    const QString current = center->GetCurrentUserName();
    const QString root = center->GetUserRoot();
    if (!QDir(root).exists()) {
        Tip(users::kNoUsersFolderKey);
        return;
    }
    CXmlUserList* list = center->GetUserList();
    if (current != QLatin1String(dc::kAdministratorName) || list == nullptr)
        return;
    bool erased = false;
    USER_LIST_ITEM entry;
    for (int more = list->FirstUser(entry); more == 0;) {
        const QString folder = core::BuildUserFolder(root, QString::fromUtf8(entry.UserName));
        bool erase = false;
        // A name the folder rule refuses names no folder: the entry is neither shown nor erased.
        if (!folder.isEmpty()) {
            const QString info = folder + QStringLiteral("/userinfo.xml");
            if (QFile::exists(info)) {
                auto* card = new CUserInfoWidget(false);
                card->m_userInfo.LoadFile(info.toUtf8().constData());
                card->LoadDeviceFile(folder + QStringLiteral("/data.xml"));
                AddUserWidget(card);
            } else {
                // The list names a user whose userinfo.xml is gone, so there is nothing to show.
                // The entry is dropped, and the list is saved once after the loop rather than for
                // each entry.
                erase = true;
                erased = true;
            }
        }
        more = list->NextUser(entry, erase);
    }
    if (erased)
        center->SaveUserList();
}

// Inserting at index 0 puts the newest card on top: users loaded as A, B, C appear as C, B, A.
void CPersonnelManagePage::AddUserWidget(CUserInfoWidget* card)
{
    card->ConnectActiveReceiver(this);
    m_pListLayout->insertWidget(0, card);
}

// Keeps at most one card selected. The same card reported twice in a row clears the selection,
// while a different card first collapses the old one. Reporting A, B, B therefore leaves A
// collapsed and nothing selected, and Modify then asks for a user.
void CPersonnelManagePage::slot_activeWidger(CUserInfoWidget* pWidget)
{
    if (pWidget == m_pCurWidget) {
        m_pCurWidget = nullptr;
        return;
    }
    if (m_pCurWidget != nullptr)
        m_pCurWidget->SetExpanded(false);
    m_pCurWidget = pWidget;
}

// Modifying locks the user name because the user's folder is derived from it. Browse and cancel
// leave the field's enabled state alone, since the next Add or Modify sets it again.
void CPersonnelManagePage::SetUIWidget(int nType)
{
    const bool browse = nType == kModeBrowse || nType == kModeCancel;
    if (nType == kModeAdd)
        m_pUi->m_editUserName->setEnabled(true);
    else if (nType == kModeModify)
        m_pUi->m_editUserName->setEnabled(false);
    m_pUi->m_editWidget->setVisible(!browse);
    m_pUi->m_btnOk->setVisible(!browse);
    m_pUi->m_btnCancel->setVisible(!browse);
    m_pUi->m_btnAdd->setVisible(browse);
    m_pUi->m_btnDelete->setVisible(browse);
    m_pUi->m_btnEdit->setVisible(browse);
    m_pUi->m_btnUpdate->hide();
}

// An empty or unreadable path gives a null pixmap, which clears the label. A valid picture is
// stretched to the label's size without keeping its proportions.
void CPersonnelManagePage::ShowPicture(const QString& path)
{
    const QPixmap picture(path);
    m_pUi->m_lbPic->setPixmap(picture.isNull() ? QPixmap()
                                               : picture.scaled(m_pUi->m_lbPic->size(), Qt::IgnoreAspectRatio,
                                                                Qt::FastTransformation));
}

// The edit card and the form are reused, so values left by an earlier edit are cleared first. The
// model's ticks and m_checkStates must be reset together: with a leftover remembered tick,
// UpdateCheckState would take the first click on that device for no change and drop it.
void CPersonnelManagePage::slot_OnBtnAdd()
{
    m_pUi->m_deviceTree->setEnabled(true);
    CUserDeviceModel::GetInstance()->ClearChecks();
    XMLDeviceInfo empty;
    m_pEditWidget->CopyDeviceStore(empty);
    m_pEditWidget->SetUserInfo(CXmlUserInfo());
    m_pEditWidget->UpdateUserInfo();
    m_pEditWidget->show();
    m_pScrollArea->hide();
    m_checkStates.clear();
    m_strPicPath.clear();
    m_pUi->m_lbPic->setPixmap(QPixmap());
    SetUIWidget(kModeAdd);
    for (QLineEdit* field : {m_pUi->m_editUserName, m_pUi->m_editPhone, m_pUi->m_edPassword, m_pUi->m_edPasswordCheck})
        field->clear();
    m_pUi->m_cmbUserType->setItemText(0, Tr(users::kNormalUserKey));
    for (int bit = 0; bit < users::kRightCount; ++bit) {
        m_pUi->Right(bit)->setChecked(false);
        m_pUi->Right(bit)->setEnabled(true);
    }
    m_nOperType = kOperAdd;
}

void CPersonnelManagePage::slot_OnBtnEdit()
{
    if (m_pCurWidget == nullptr) {
        Tip(users::kSelectUserKey);
        return;
    }
    // This refers into the selected card, while SetUserInfo and CopyDeviceStore below fill the
    // separate edit card. Later changes go to the edit card, so Cancel has nothing to undo in the
    // list.
    const CXmlUserInfo& record = m_pCurWidget->m_userInfo;
    const bool manager = record.UserType == kUserSystemManager;
    m_pUi->m_deviceTree->setEnabled(!manager);
    ShowUserDevices(m_pCurWidget->m_deviceStore);
    m_pEditWidget->SetUserInfo(record);
    m_pEditWidget->CopyDeviceStore(m_pCurWidget->m_deviceStore);
    m_strPicPath = QString::fromUtf8(record.PicturePath);
    m_pEditWidget->show();
    m_pUi->m_editUserName->setText(QString::fromUtf8(record.UserName));
    m_pUi->m_editPhone->setText(QString::fromUtf8(record.UserPhone));
    // The stored password is never shown: empty fields keep it.
    m_pUi->m_edPassword->clear();
    m_pUi->m_edPasswordCheck->clear();
    m_pUi->m_cmbUserType->setItemText(0, Tr(manager ? users::kSystemManagerKey : users::kNormalUserKey));
    for (int bit = 0; bit < users::kRightCount; ++bit) {
        // Each right is one bit: UserPower 5 is 1 + 4, so boxes 0 and 2 are checked.
        // TakeEditFields gathers the boxes again in the same index order.
        m_pUi->Right(bit)->setChecked((record.UserPower & (1 << bit)) != 0);
        m_pUi->Right(bit)->setEnabled(!manager);
    }
    ShowPicture(m_strPicPath);
    m_pScrollArea->hide();
    SetUIWidget(kModeModify);
    m_nOperType = kOperModify;
}

// Nothing is restored here, because the edits live in the edit card and the form, which the next
// Add or Modify fills anew. The ticks also stay until then, behind a disabled tree.
void CPersonnelManagePage::slot_OnBtnCancel()
{
    m_pEditWidget->hide();
    m_pScrollArea->show();
    SetUIWidget(kModeCancel);
    m_pUi->m_deviceTree->setEnabled(false);
}

void CPersonnelManagePage::slot_OnBtnUpdate() {}

void CPersonnelManagePage::slot_OnBtnEdit2()
{
    const QString chosen = Picker() ? Picker()(this)
                                    : QFileDialog::getOpenFileName(this, QStringLiteral("Select File"), QDir::currentPath(),
                                                                   QStringLiteral("picture (*.jpg *.png *.jpeg)"));
    if (chosen.isEmpty())
        return;
    // The length is checked before the path is shown or remembered, so a refusal keeps the former
    // picture, and TakeEditFields later copies a path that fits the record's field.
    if (!users::PicturePathFits(chosen)) {
        Tip(users::kPictureTooLongKey);
        return;
    }
    ShowPicture(chosen);
    m_strPicPath = chosen;
}

void CPersonnelManagePage::slot_OnClickTree(const QModelIndex& index)
{
    const qlonglong address = index.data(users::kNodeRole).toLongLong();
    if (address == 0)
        return;
    UpdateCheckState(reinterpret_cast<DEVICE_TREE_NODE*>(address)->Item);
}

// Compares the box with the last state handled, since a click on the item's text also arrives here
// without changing the box. An item with no remembered state counts as unchecked. A group's new
// state is pushed down to its children, with a signal only for devices whose state differs: if a
// group holds devices 1 and 2 and 1 is already ticked, ticking the group emits just for 2.
void CPersonnelManagePage::UpdateCheckState(QStandardItem* item)
{
    const DEVICE_TREE_NODE* node = CUserDeviceModel::NodeOf(item);
    if (node == nullptr)
        return;
    const qlonglong key = reinterpret_cast<qlonglong>(item);
    const int now = item->checkState();
    if (m_checkStates.value(key, Qt::Unchecked) == now)
        return;
    m_checkStates.insert(key, now);
    if (node->NodeType != users::kNodeGroup) {
        // The second argument means removal: ticking device 7 emits (7, false) and unticking it
        // emits (7, true).
        emit sig_SingleDevice(node->Id, now == Qt::Unchecked);
        return;
    }
    CUserDeviceModel* model = CUserDeviceModel::GetInstance();
    for (int row = 0; QStandardItem* child = model->ChildAt(item, row); ++row) {
        child->setCheckState(static_cast<Qt::CheckState>(now));
        const DEVICE_TREE_NODE* childNode = CUserDeviceModel::NodeOf(child);
        if (childNode == nullptr)
            continue;
        if (childNode->NodeType != users::kNodeGroup) {
            const qlonglong childKey = reinterpret_cast<qlonglong>(child);
            const int remembered = m_checkStates.value(childKey, Qt::Unchecked);
            m_checkStates.insert(childKey, now);
            if (remembered != now)
                emit sig_SingleDevice(childNode->Id, now == Qt::Unchecked);
        } else {
            // The child's box was set above but its remembered state was not, so the recursive
            // call can still see the change and go on to the devices below.
            UpdateCheckState(child);
        }
    }
}

// Ticks the stored devices without emitting sig_SingleDevice. m_checkStates gets the same state as
// the box, so the first untick counts as a change. Group boxes stay unticked even when their
// devices are ticked. A stored device without a tree item is skipped and remains in the store.
void CPersonnelManagePage::ShowUserDevices(XMLDeviceInfo& store)
{
    CUserDeviceModel* model = CUserDeviceModel::GetInstance();
    model->ClearChecks();
    m_checkStates.clear();
    DEVICE_INFO device;
    for (int more = store.FirstDevice(device); more == 0; more = store.NextDevice(device)) {
        if (QStandardItem* item = model->FindDeviceItem(device.ID, device.OrgID)) {
            m_checkStates.insert(reinterpret_cast<qlonglong>(item), Qt::Checked);
            item->setCheckState(Qt::Checked);
        }
        // Blanked before the loop calls NextDevice, so that no value of this device carries over
        // into the next read.
        device = DEVICE_INFO();
    }
}

// The password is handled first because it can be refused, and the method then returns before
// phone, picture or rights are touched. When modifying, KeepsPassword decides whether the stored
// password stays; a new user's password is always encrypted from the fields.
bool CPersonnelManagePage::TakeEditFields(bool keepPasswordWhenEmpty)
{
    const QString password = m_pUi->m_edPassword->text();
    const QString confirm = m_pUi->m_edPasswordCheck->text();
    CXmlUserInfo& record = m_pEditWidget->m_userInfo;
    if (!(keepPasswordWhenEmpty && users::KeepsPassword(password, confirm))) {
        char stored[kPasswordBufferSize] = {};
        if (!EncryptPassword(password.toUtf8().constData(), stored, sizeof stored)) {
            Tip(kPasswordTooLongKey);
            return false;
        }
        CopyFixedText(record.UserPassword, sizeof record.UserPassword, stored);
    }
    CopyText(record.UserPhone, sizeof record.UserPhone, m_pUi->m_editPhone->text());
    CopyText(record.PicturePath, sizeof record.PicturePath, m_strPicPath);
    std::array<bool, users::kRightCount> checked{};
    for (int bit = 0; bit < users::kRightCount; ++bit)
        checked[static_cast<size_t>(bit)] = m_pUi->Right(bit)->isChecked();
    record.UserPower = users::RightsMask(checked);
    return true;
}

void CPersonnelManagePage::BackToBrowse()
{
    m_pEditWidget->hide();
    m_pScrollArea->show();
    SetUIWidget(kModeBrowse);
    m_pUi->m_deviceTree->setEnabled(false);
}

// AddUser comes before the files are written because it supplies the UserID that the record must
// carry when it is saved. The card is created last, so a failed save leaves no card behind.
bool CPersonnelManagePage::SaveAdded()
{
    CDataCenter* center = CDataCenter::GetInstance();
    CXmlUserList* list = center->GetUserList();
    const QString name = m_pUi->m_editUserName->text();
    // The second test compares with the signed-in user's name regardless of case: ADMIN is taken
    // while admin is signed in. CheckNewUser returns a text key for a refusal and null when the
    // input is accepted.
    const bool taken = (list != nullptr && list->HasUser(name.toUtf8().constData())) ||
                       name.toLower() == center->GetCurrentUserName().toLower();
    if (const char* refused = users::CheckNewUser(m_pUi->m_edPassword->text(), m_pUi->m_edPasswordCheck->text(), name, taken)) {
        Tip(refused);
        return false;
    }
    CXmlUserInfo& record = m_pEditWidget->m_userInfo;
    CopyText(record.UserName, sizeof record.UserName, name);
    if (list == nullptr || !TakeEditFields(false))
        return false;
    USER_LIST_ITEM entry;
    // A fixed number of bytes is copied, so record.UserName must be at least as large as
    // entry.UserName.
    std::memcpy(entry.UserName, record.UserName, sizeof entry.UserName);
    record.UserID = list->AddUser(entry);
    // The chain stops at the first failure, so SaveUserList runs only after both of the user's
    // files have been written.
    if (!m_pEditWidget->SaveUserInfo() || !m_pEditWidget->SaveDeviceFile(true) || center->SaveUserList() != 0) {
        // The list on disk and in memory stay as they were.
        list->RemoveUserById(record.UserID);
        Tip(users::kSaveFailedKey);
        return false;
    }
    auto* card = new CUserInfoWidget(false);
    card->SetUserInfo(record);
    card->CopyDeviceStore(m_pEditWidget->m_deviceStore);
    AddUserWidget(card);
    m_pUi->m_deviceTree->setEnabled(false);
    core::PostOperationLog(users::LogText(Tr(users::kAddLogKey), name));
    emit sig_usersChanged();
    return true;
}

// Relies on slot_OnBtnOK having checked m_pCurWidget, which is used here without a test. The
// selected card takes the edited data only after both files are saved; on an earlier return it
// keeps its old data. The user list is not saved, since a modification changes neither name nor
// ID.
bool CPersonnelManagePage::SaveModified()
{
    if (const char* refused = users::CheckPassword(m_pUi->m_edPassword->text(), m_pUi->m_edPasswordCheck->text())) {
        Tip(refused);
        return false;
    }
    if (!TakeEditFields(true))
        return false;
    if (!m_pEditWidget->SaveUserInfo() || !m_pEditWidget->SaveDeviceFile(false)) {
        Tip(users::kSaveFailedKey);
        return false;
    }
    m_pCurWidget->SetUserInfo(m_pEditWidget->m_userInfo);
    m_pCurWidget->CopyDeviceStore(m_pEditWidget->m_deviceStore);
    core::PostOperationLog(users::LogText(Tr(users::kEditLogKey), QString::fromUtf8(m_pEditWidget->m_userInfo.UserName)));
    return true;
}

// A false result keeps the panel open with the input still in place. The flag starts as true, so
// an operation that matches neither branch simply closes the panel.
void CPersonnelManagePage::slot_OnBtnOK()
{
    // Only the administrator's page changes users.
    if (!CDataCenter::GetInstance()->IsAdmin())
        return;
    bool done = true;
    if (m_nOperType == kOperAdd)
        done = SaveAdded();
    else if (m_nOperType == kOperModify && m_pCurWidget != nullptr)
        done = SaveModified();
    if (done)
        BackToBrowse();
}

// The folder is deleted before the list entry, so when that fails the user remains in the list and
// the card stays on the page.
void CPersonnelManagePage::slot_OnBtdDel()
{
    if (!CDataCenter::GetInstance()->IsAdmin())
        return;
    if (m_pCurWidget == nullptr) {
        Tip(users::kSelectUserKey);
        return;
    }
    CUserInfoWidget* card = m_pCurWidget;
    if (card->m_userInfo.UserType == kUserSystemManager) {
        Tip(users::kManagerUndeletableKey);
        return;
    }
    const QString name = QString::fromUtf8(card->m_userInfo.UserName);
    const int id = card->m_userInfo.UserID;
    TipsDlg question;
    if (question.ShowTips(Tr(users::kDeleteQuestionKey) + name, Tr(users::kPromptTitleKey), false, 0) != 1)
        return;
    CDataCenter* center = CDataCenter::GetInstance();
    CXmlUserList* list = center->GetUserList();
    USER_LIST_ITEM entry;
    const QString root = center->GetUserRoot();
    // The card's ID must still lead to a list entry. That entry's name and the card's name both go
    // to MayRemoveUserFolder, which decides before anything is deleted.
    if (list == nullptr || list->FindUserById(id, entry) != 0 ||
        !users::MayRemoveUserFolder(root, name, QString::fromUtf8(entry.UserName), center->GetCurrentUserName())) {
        Tip(users::kDeleteRefusedKey);
        return;
    }
    if (!users::DeleteDirectory(core::BuildUserFolder(root, name))) {
        Tip(users::kDeleteRefusedKey);
        return;
    }
    center->DeleteUser(id);
    m_pListLayout->removeWidget(card);
    // The deletion waits until control returns to the event loop. m_pCurWidget is cleared at once
    // so that Modify or a new selection does not touch the removed card.
    card->deleteLater();
    m_pCurWidget = nullptr;
    if (center->SaveUserList() != 0) {
        Tip(users::kSaveFailedKey);
        return;
    }
    core::PostOperationLog(users::LogText(Tr(users::kDeleteLogKey), name));
    emit sig_usersChanged();
}
