/*
 * Builds the main window's widgets and nested layouts in one pass and leaves pointers to them in
 * the struct's fields, through which the window code reaches them later. Named gives a widget its
 * parent and object name together, so Qt's parent tree owns the widgets and the struct frees
 * nothing. Construction runs from the outside in, because a container has to exist before its
 * children can name it as parent. setupUi has to run once per window before the fields are used,
 * since they start as null.
 */
#include "app/mainwnd/window/MainWidgetForm.h"

#include "app/alarm/AlarmNoticeBar.h"
#include "app/core/ProgramFolder.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/containers/TopMoveWiget.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace mainwnd {
namespace {

// W needs a constructor that takes just a parent widget. The object name is what style sheet
// selectors, findChild and connectSlotsByName match, so renaming a widget can break code that
// never mentions its field.
template <typename W>
W* Named(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// Entry i names tabs[i], so this order has to stay that of the tabs array and of the kBuilders
// table behind slot_ChangePage. Growing the array needs a new name here too, as the loop below
// runs to tabs.size().
constexpr const char* kTabNames[] = {"tabpage_Monitor",         "tabpage_PlayBack",       "tabpage_PersonnelManage",
                                     "tabpage_DevManage",       "tabpage_BusinessManage", "tabpage_SystemManage"};

constexpr char kKeyMenuStyle[] =
    "QToolButton{border:0px;background-image:url(../Resources/buttons/key_norm.png);}"
    "QToolButton:pressed,QToolButton:hover{background-image:url(../Resources/buttons/key_press.png);}"
    "QToolButton:disabled{background-image:url(../Resources/buttons/key_disable.png);}";

}  // namespace

void MainWidgetForm::setupUi(QFrame* window)
{
    window->setObjectName(QStringLiteral("CMainWidget"));
    window->resize(1010, 700);
    window->setMinimumHeight(700);
    // Without tracking, Qt sends move events only while a mouse button is held.
    window->setMouseTracking(true);

    verticalLayout_2 = new QVBoxLayout(window);
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    // Made without a parent; addLayout below hands it to the outer layout, which then owns it.
    verticalLayout = new QVBoxLayout();
    verticalLayout->setSpacing(0);
    verticalLayout_2->addLayout(verticalLayout);

    topWiget = Named<QWidget>(window, "topWiget");
    topWiget->setMaximumHeight(64);
    gridLayout = new QGridLayout(topWiget);
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_7 = new QHBoxLayout();
    horizontalLayout_7->setSpacing(0);
    horizontalLayout_7->setContentsMargins(0, 0, 0, 0);
    TextLogoWidget = Named<CTopMoveWiget>(topWiget, "TextLogoWidget");
    TextLogoWidget->setFixedSize(400, 40);
    m_topWidget = Named<CTopMoveWiget>(topWiget, "m_topWidget");
    m_topWidget->setFixedHeight(40);
    m_topWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    horizontalLayout_7->addWidget(TextLogoWidget);
    horizontalLayout_7->addWidget(m_topWidget);
    gridLayout->addLayout(horizontalLayout_7, 0, 0);

    sysButton = Named<QWidget>(m_topWidget, "sysButton");
    // The strip belongs to no layout, so this is only its starting place. The window's event
    // filter moves it to the right edge whenever m_topWidget is resized.
    sysButton->setGeometry(501, 1, 91, 20);
    m_sysbtnLayout = new QHBoxLayout(sysButton);
    m_sysbtnLayout->setSpacing(0);
    m_sysbtnLayout->setContentsMargins(0, 0, 0, 0);
    m_KeyMenu = Named<CPictureButton>(sysButton, "m_KeyMenu");
    m_KeyMenu->setFixedSize(20, 15);
    m_KeyMenu->setStyleSheet(core::WithResourcePictures(QLatin1String(kKeyMenuStyle)));
    Minibtn = Named<CPictureButton>(sysButton, "Minibtn");
    maxBtn = Named<CPictureButton>(sysButton, "maxBtn");
    // The checked state doubles as the window's record of being maximised: changeEvent and
    // slot_ShowPlaybackDlg read it back.
    maxBtn->setCheckable(true);
    closeBtn = Named<CPictureButton>(sysButton, "closeBtn");
    // m_KeyMenu is left out because setStyleSheet replaces the whole sheet and would drop its key
    // pictures.
    for (CPictureButton* button : {Minibtn, maxBtn, closeBtn})
        button->setStyleSheet(QStringLiteral("QToolButton{border:0px;}\n"));
    for (CPictureButton* button : {m_KeyMenu, Minibtn, maxBtn, closeBtn})
        m_sysbtnLayout->addWidget(button);

    tabWidget = Named<QWidget>(topWiget, "tabWidget");
    tabWidget->setMinimumHeight(22);
    horizontalLayout_3 = new QHBoxLayout(tabWidget);
    horizontalLayout_3->setSpacing(0);
    horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
    for (size_t i = 0; i < tabs.size(); ++i) {
        QToolButton* tab = Named<QToolButton>(tabWidget, kTabNames[i]);
        tab->setMinimumWidth(80);
        tab->setFocusPolicy(Qt::NoFocus);
        // The playback window opens over the main window; its tab is never the pressed one.
        tab->setCheckable(i != 1);
        horizontalLayout_3->addWidget(tab);
        tabs[i] = tab;
    }
    tabs[0]->setChecked(true);
    // The expanding spacer takes the spare width, keeping the tabs at the left and the full-screen
    // button at the right.
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnFullScreen = Named<QToolButton>(tabWidget, "m_btnFullScreen");
    m_btnFullScreen->setCheckable(true);
    m_btnFullScreen->setFocusPolicy(Qt::NoFocus);
    horizontalLayout_3->addWidget(m_btnFullScreen);
    gridLayout->addWidget(tabWidget, 1, 0);
    verticalLayout->addWidget(topWiget);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setSpacing(1);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    OptionWidget = Named<QWidget>(window, "OptionWidget");
    OptionWidget->setFixedWidth(220);
    vLayout_option = new QVBoxLayout(OptionWidget);
    vLayout_option->setSpacing(0);
    vLayout_option->setContentsMargins(0, 0, 0, 0);
    CenterWidget = Named<QWidget>(window, "CenterWidget");
    CenterWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    CenterLayout = new QVBoxLayout(CenterWidget);
    CenterLayout->setSpacing(0);
    CenterLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout->addWidget(OptionWidget);
    // Stretch 1 gives the centre all the extra width, and also the panel's 220 pixels when a page
    // hides OptionWidget.
    horizontalLayout->addWidget(CenterWidget, 1);
    verticalLayout->addLayout(horizontalLayout);

    statusBar = Named<QWidget>(window, "statusBar");
    statusBar->setFixedHeight(25);
    m_alarmNoticeBar = new CAlarmNoticeBar(statusBar);
    // Placed by hand, as the status bar has no layout. It ends at x 641, clear of the CPU-usage
    // widget, which starts at 830 in a window 1010 wide.
    m_alarmNoticeBar->setGeometry(10, 0, 631, 25);
    m_alarmNoticeBar->setStyleSheet(QStringLiteral("QLabel{color:white;}"));
    verticalLayout->addWidget(statusBar);
}

}  // namespace mainwnd
