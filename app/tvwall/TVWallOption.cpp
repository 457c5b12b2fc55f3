/*
 * Switches the pane between wall and tour configuration. Two checkable buttons act as an exclusive
 * pair, kept so by their click handlers, and the checked one decides which of two device models
 * the tree displays. A click swaps the model first and then emits editModeChanged, so receivers
 * find the tree already switched. Before the first click, showEvent supplies the model.
 */
#include "app/tvwall/TVWallOption.h"

#include "app/tvwall/TvWallTexts.h"
#include "app/widgets/models/MyDeviceListModeModel.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QToolButton>
#include <QTreeView>

using namespace tvwall;

namespace {

constexpr int kDecoderListMode = kListDecoders;
constexpr int kChannelListMode = kListOtherDevices | kListVideoChannels;

const char* const kPaneStyle =
    "QToolButton{border:1px outset gray;padding-left:3px;padding-right:3px;max-width:253px;"
    "background:qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfd, stop:1 #e6e6e6);}"
    "QToolButton:hover{background:qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #d8e8fb, stop:1 #9cc3f0);}";

}  // namespace

CTVWallOption::CTVWallOption(QWidget* parent) : QWidget(parent)
{
    // The widgets must exist before setTexts and the connections below use them.
    buildForm();
    setTexts();
    // Both models live as long as the pane, which owns them as their parent; setModel on the tree
    // does not take ownership.
    m_pDecoderModel = new CMyDeviceListModeModel(kDecoderListMode, this);
    m_pChannelModel = new CMyDeviceListModeModel(kChannelListMode, this);
    // Connected by hand, as buildForm does not call QMetaObject::connectSlotsByName. The slot and
    // object names fit its pattern, so adding that call would run each handler twice per click.
    connect(m_TVWallEditModeBtn, &QToolButton::clicked, this, &CTVWallOption::on_m_TVWallEditModeBtn_clicked);
    connect(m_MonitorPlanModeBtn, &QToolButton::clicked, this, &CTVWallOption::on_m_MonitorPlanModeBtn_clicked);
}

void CTVWallOption::buildForm()
{
    setObjectName(QStringLiteral("CTVWallOption"));
    resize(195, 300);
    setStyleSheet(QLatin1String(kPaneStyle));
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_TVWallEditModeBtn = new QToolButton(this);
    m_TVWallEditModeBtn->setObjectName(QStringLiteral("m_TVWallEditModeBtn"));
    m_TVWallEditModeBtn->setCheckable(true);
    // The pane starts in wall mode; showEvent reads this check mark to choose the decoder model.
    m_TVWallEditModeBtn->setChecked(true);
    m_TVWallEditModeBtn->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    grid->addWidget(m_TVWallEditModeBtn, 0, 0);
    m_MonitorPlanModeBtn = new QToolButton(this);
    m_MonitorPlanModeBtn->setObjectName(QStringLiteral("m_MonitorPlanModeBtn"));
    m_MonitorPlanModeBtn->setCheckable(true);
    m_MonitorPlanModeBtn->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    grid->addWidget(m_MonitorPlanModeBtn, 0, 1);
    m_deviceTree = new QTreeView(this);
    m_deviceTree->setObjectName(QStringLiteral("m_deviceTree"));
    m_deviceTree->setDragDropMode(QAbstractItemView::DragOnly);
    m_deviceTree->setDragEnabled(true);
    m_deviceTree->header()->hide();
    m_deviceTree->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    grid->addWidget(m_deviceTree, 1, 0, 1, 2);
}

void CTVWallOption::setTexts()
{
    m_TVWallEditModeBtn->setText(Tr("TVWall.TVWallConfig"));
    m_MonitorPlanModeBtn->setText(Tr("TVWall.TourConfig"));
}

void CTVWallOption::on_m_TVWallEditModeBtn_clicked()
{
    // Clicking a checkable button that is already checked unchecks it, so the state is set again
    // here. setChecked does not emit clicked, so the handlers do not trigger each other. A
    // repeated click still emits editModeChanged.
    m_TVWallEditModeBtn->setChecked(true);
    m_MonitorPlanModeBtn->setChecked(false);
    m_deviceTree->setModel(m_pDecoderModel);
    emit editModeChanged(EDITMODE_TVWALL);
}

void CTVWallOption::on_m_MonitorPlanModeBtn_clicked()
{
    m_TVWallEditModeBtn->setChecked(false);
    m_MonitorPlanModeBtn->setChecked(true);
    m_deviceTree->setModel(m_pChannelModel);
    emit editModeChanged(EDITMODE_TOUR);
}

void CTVWallOption::showEvent(QShowEvent* event)
{
    // Picks the model from the buttons without emitting editModeChanged, so showing the pane again
    // does not announce a mode change.
    m_deviceTree->setModel(m_TVWallEditModeBtn->isChecked() ? m_pDecoderModel : m_pChannelModel);
    QWidget::showEvent(event);
}
