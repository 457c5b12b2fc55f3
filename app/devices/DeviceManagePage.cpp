/*
 * Lays out a side panel, holding the group tree in a tool box, next to the device list page and
 * connects the two. A group pressed in the tree reaches the list page through sig_selOrg, and a
 * change of tool box item reaches it through switchPage. Results from outside take two paths:
 * search progress is emitted as a signal, while network-change replies are passed on by a direct
 * call.
 */
#include "app/devices/DeviceManagePage.h"

#include "app/core/AppContext.h"
#include "app/devices/DeviceAddPage.h"
#include "app/devices/GroupManagerWidget.h"
#include "app/devices/PageKit.h"
#include "app/widgets/WidgetConstants.h"
#include "app/widgets/containers/MyToolBox.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace devices;

CDeviceManagePage::CDeviceManagePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CDeviceManagePage"));
    resize(766, 563);
    setWindowTitle(QStringLiteral("Form"));
    horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    option = new QWidget(this);
    option->setObjectName(QStringLiteral("option"));
    option->setMinimumSize(210, 0);
    option->setMaximumSize(210, QWIDGETSIZE_MAX);
    optionLayout = new QVBoxLayout(option);
    optionLayout->setSpacing(0);
    optionLayout->setContentsMargins(0, 0, 1, 0);
    widget_2 = new QWidget(this);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    auto* pageLayout = new QVBoxLayout(widget_2);
    pageLayout->setSpacing(0);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout->addWidget(option);
    horizontalLayout->addWidget(widget_2);

    // The selector names the object, so the skin's background goes to the panel alone and not to
    // the widgets inside it; it must match the object name set above.
    option->setStyleSheet(QStringLiteral("QWidget#option{%1}")
                              .arg(CAppContext::GetInstance()->GetStyleValue(QStringLiteral("/MultiView/MAIN_BKGround"),
                                                                             QLatin1String(widgets::kOemStyleFile))));
    m_pToolBox = new CMyToolBox(this);
    m_pGroupWidget = new CGroupManagerWidget(this);
    m_pToolBox->addItem(Tr("Dev.Device Group"), m_pGroupWidget, 0);
    optionLayout->addWidget(m_pToolBox);
    // Needs the panel, both layouts and the group widget to exist, since it resizes and reorders
    // them.
    OEMInterFaceTweaks();
    connect(m_pToolBox, QOverload<int>::of(&CMyToolBox::currentItemChanged), this, &CDeviceManagePage::switchPage);
    m_pDevicePage = new CDeviceAddPage(this);
    pageLayout->addWidget(m_pDevicePage);
    // Comes after the list page is made, because switchPage uses m_pDevicePage without a null
    // check.
    m_pToolBox->setCurrentItem(0);
    connect(this, &CDeviceManagePage::sig_searchResult, m_pDevicePage, &CDeviceAddPage::slot_searchResult);
    connect(m_pGroupWidget, &CGroupManagerWidget::sig_selOrg, m_pDevicePage, &CDeviceAddPage::slot_selOrg);
}

CDeviceManagePage::~CDeviceManagePage() = default;

void CDeviceManagePage::OEMInterFaceTweaks()
{
    const SKIN_VALUES& skin = CAppContext::GetInstance()->m_skin;
    const CONTENT_MARGINS& margins = skin.playbackSideMargins;
    // A skin without the side width keeps the form's width.
    if (skin.playbackSideWidth > 0) {
        option->setFixedWidth(skin.playbackSideWidth);
        // The tree gets what the margins leave: a side width of 210 with margins of 5 left and
        // right gives 200.
        m_pGroupWidget->setFixedWidth(skin.playbackSideWidth - margins.left - margins.right);
    }
    optionLayout->setContentsMargins(margins.left, margins.top, margins.right, margins.bottom);
    // A non-zero placement puts the panel on the right. Taking both widgets out and adding them in
    // reverse order swaps them; they keep their parent meanwhile.
    if (skin.sidePanelPlacement != 0) {
        horizontalLayout->removeWidget(option);
        horizontalLayout->removeWidget(widget_2);
        horizontalLayout->addWidget(widget_2);
        horizontalLayout->addWidget(option);
    }
    horizontalLayout->setSpacing(skin.mainSpacing);
}

void CDeviceManagePage::switchPage(int index)
{
    m_pDevicePage->SwitchPage(index);
}

void CDeviceManagePage::SearchResult(int result, int total, int protocol)
{
    emit sig_searchResult(result, total, protocol);
}

// Runs in the caller's thread, unlike the signal above, so the page's handler must not touch
// widgets directly.
void CDeviceManagePage::ChangeDevInfoResult(const COMMAND_MSG* request, const COMMAND_MSG* reply)
{
    m_pDevicePage->ChangeDevInfoResult(request, reply);
}
