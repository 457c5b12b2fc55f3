/*
 * Connects the wall view, the tour list and the decoder link, and shows the controls that belong
 * to the current edit mode. The constructor loads the layout, makes the connections and then
 * starts in wall mode. User actions go from the widgets to the page, which checks them and passes
 * them to the wall or the link; the link's signals come back through queued slots. Screen counts
 * are taken from the data center, which both the page and the wall consult.
 */
#include "app/tvwall/TVWallPage.h"

#include "app/bus/handles/ConfigureHandle.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/OperationLog.h"
#include "app/tvwall/DecoderLink.h"
#include "app/tvwall/MyTreeForChTour.h"
#include "app/tvwall/TVWall.h"
#include "app/tvwall/TvWallConstants.h"
#include "app/tvwall/TvWallTexts.h"
#include "app/widgets/TipsDlg.h"
#include "app/widgets/buttons/PictureButton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>

#include <cstring>

using namespace tvwall;

// A link passed in is used as it is and not given a new parent; with nullptr the page creates its
// own, as its child.
CTVWallPage::CTVWallPage(QWidget* parent, CDecoderLink* link)
    : QWidget(parent),
      m_link(link != nullptr ? link : new CHandleDecoderLink(CConfigureHandle::GetInstance(), this)),
      m_tourBlock(std::make_unique<DECODER_TOUR_CFG>())
{
    qRegisterMetaType<EDITMODE>("EDITMODE");
    m_ui.setupUi(this);
    std::memset(m_tourBlock.get(), 0, sizeof(DECODER_TOUR_CFG));
    // Loaded before makeConnections, so signals sent by the wall during loading do not reach the
    // page's slots.
    m_ui.m_TVWall->loadFromXML(layoutPath());
    applySkins();
    makeConnections();
    m_ui.retranslateUi();
    m_ui.rightStack->setCurrentIndex(0);
    // Called directly because the combo box emits currentIndexChanged only when the index really
    // changes, so starting at 0 might emit nothing.
    onLinkModeChanged(0);
    changeEditMode(EDITMODE_TVWALL);
}

// Defined here, where DECODER_TOUR_CFG is a complete type, as the unique_ptr needs to delete the
// block.
CTVWallPage::~CTVWallPage() = default;

// Loading and saving both go through this path, so they use the same file in the user's folder.
QString CTVWallPage::layoutPath() const
{
    return CDataCenter::GetInstance()->GetUserFolder() + QLatin1Char('/') + QLatin1String(kLayoutFileName);
}

void CTVWallPage::applySkins()
{
    const CAppContext* context = CAppContext::GetInstance();
    // The id selector keeps the border off the page's child widgets. The configured style value
    // replaces %1 inside the braces, so it has to be a declaration, not a whole rule.
    m_ui.stackpage1->setStyleSheet(QStringLiteral("QWidget#stackpage1{\tborder-left:1px solid #b2b2b2;%1}")
                                       .arg(context->GetStyleValue(QStringLiteral("/MultiView/MAIN_BKGround"),
                                                                   QStringLiteral("OEMStyle.conf"))));
    const QString pictures = QStringLiteral("PicSetting.Conf");
    for (CPictureButton* button : {m_ui.m_saveBtn, m_ui.m_cancelBtn, m_ui.m_applyBtn, m_ui.m_tourCancelBtn,
                                   m_ui.m_determineBtn, m_ui.m_remoteCancelBtn})
        context->SkinPictureButton(button, QStringLiteral("UIInside_Operate_Chk"), pictures);
    for (CPictureButton* button : {m_ui.m_checkable, m_ui.m_presetEnable})
        context->SkinPictureButton(button, QStringLiteral("MainWig_onOFF_Chk"), pictures);
}

void CTVWallPage::makeConnections()
{
    connect(m_ui.m_TVWall, &CTVWall::channelFocused, this, &CTVWallPage::changeFocusedChannel);
    connect(m_ui.m_TVWall, &CTVWall::screenNumChanged, this, &CTVWallPage::screenNumChanged);
    // The link's answers come from the dispatch thread (or a test's thread): always queued.
    connect(m_link, &CDecoderLink::updateDigiChTourCfg, this, &CTVWallPage::updateDigiChTour, Qt::QueuedConnection);
    connect(m_link, &CDecoderLink::sig_deviceLogined, this, &CTVWallPage::deviceLogined, Qt::QueuedConnection);
    connect(m_link, &CDecoderLink::digiChTourSeted, this, &CTVWallPage::digiChTourCfgSeted, Qt::QueuedConnection);
    connect(m_link, &CDecoderLink::refreshDecodeScreenDiv, this, &CTVWallPage::refreshDecodeScreenDiv,
            Qt::QueuedConnection);
    connect(m_ui.m_treeChannelList, &CMyTreeForChTour::itemDroped, this, &CTVWallPage::onDropEvent);
    // A double click also delivers itemClicked for its first click, so OnTreeItemClicked runs
    // before onRomoteChannelModeUI.
    connect(m_ui.m_treeChannelList, &QTreeWidget::itemClicked, this, &CTVWallPage::OnTreeItemClicked);
    connect(m_ui.m_treeChannelList, &QTreeWidget::doubleClicked, this, &CTVWallPage::onRomoteChannelModeUI);
    connect(m_ui.m_cbLinkMode, qOverload<int>(&QComboBox::currentIndexChanged), this, &CTVWallPage::onLinkModeChanged);
    connect(m_ui.m_cbRmDev, qOverload<int>(&QComboBox::currentIndexChanged), this, &CTVWallPage::onRomoteDeviceSelected);
    connect(m_ui.m_applyBtn, &QToolButton::clicked, this, &CTVWallPage::on_m_applyBtn_clicked);
    connect(m_ui.m_saveBtn, &QToolButton::clicked, this, &CTVWallPage::on_m_saveBtn_clicked);
    connect(m_ui.m_cancelBtn, &QToolButton::clicked, this, &CTVWallPage::on_m_cancelBtn_clicked);
    connect(m_ui.m_tourCancelBtn, &QToolButton::clicked, this, &CTVWallPage::on_m_tourCancelBtn_clicked);
    connect(m_ui.m_determineBtn, &QToolButton::clicked, this, &CTVWallPage::on_m_determineBtn_clicked);
    connect(m_ui.m_remoteCancelBtn, &QToolButton::clicked, this, &CTVWallPage::on_m_remoteCancelBtn_clicked);
}

// Takes language keys rather than finished text; both are looked up with Tr here.
void CTVWallPage::prompt(const char* textKey, const char* titleKey, int iconType)
{
    TipsDlg tips(this);
    tips.ShowTips(Tr(textKey), Tr(titleKey), true, iconType);
}

// Wall mode makes the canvas editable and shows the bottom bar; any other mode locks the canvas
// and shows the right-hand stack with the apply and tour cancel buttons.
void CTVWallPage::changeEditMode(EDITMODE editMode)
{
    m_mode = editMode;
    const bool wall = editMode == EDITMODE_TVWALL;
    m_ui.m_TVWall->changeEditMode(wall);
    m_ui.rightStack->setVisible(!wall);
    m_ui.m_applyBtn->setVisible(!wall);
    m_ui.m_tourCancelBtn->setVisible(!wall);
    m_ui.bottom->setVisible(wall);
}

void CTVWallPage::on_m_saveBtn_clicked()
{
    // A failed write ends here, so neither the signal nor the log entry reports a change that is
    // not on disk.
    if (!m_ui.m_TVWall->savetoXML(layoutPath())) {
        prompt("Tip.Save failed!", "Prompt", 1);
        return;
    }
    // savetoXML has already published the bindings, so receivers of this signal can read the new
    // ones from the data center.
    emit updateDecorderSetting();
    core::PostOperationLog(Tr("Tip.Edit TVwall configure!"));
}

void CTVWallPage::refreshDecodeScreenDiv(ulong lDevID)
{
    // 0 counts as no screen division known. For any other value, passing 0 to changeScreenNum
    // makes the wall read that same value from the data center.
    if (CDataCenter::GetInstance()->GetOnlineDeviceValue(static_cast<int>(lDevID)) != 0)
        m_ui.m_TVWall->changeScreenNum(lDevID, 0);
    else
        prompt("Get screen division failed!", "error", 1);
}

void CTVWallPage::screenNumChanged(ulong devId, int num)
{
    // With the decoder offline no request is sent, and the wall goes back to the data center's
    // count. If the user picks 9 while 4 is stored there, the monitor is set to 4 again.
    if (CDataCenter::GetInstance()->GetDeviceState(static_cast<int>(devId)) != kDeviceOnline) {
        prompt("The device has been dropped or logined out!\nPlease login the device first!", "Prompt", 0);
        m_ui.m_TVWall->changeScreenNum(devId, 0);
        return;
    }
    m_link->SetDecoderScreenDiv(static_cast<int>(devId), num, 0);
}

void CTVWallPage::onLinkModeChanged(int index)
{
    // A combo box reports -1 when it is emptied or has no selection; the fields then stay as they
    // are.
    if (index != 0 && index != 1)
        return;
    // Index 0 shows the configuration number and index 1 the stay time, so one of the two pairs is
    // displayed at a time.
    const bool single = index == 0;
    m_ui.m_lbStayTime->setVisible(!single);
    m_ui.m_spStayTime->setVisible(!single);
    m_ui.m_lbCfgNum->setVisible(single);
    m_ui.m_leCfgNum->setVisible(single);
}
