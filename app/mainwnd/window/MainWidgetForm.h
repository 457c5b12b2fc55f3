#pragma once
// The main window's form: title bar with logo and system buttons, the row of page tabs, the
// option panel and centre area, and the status bar with the alarm bar.
#include <array>

class CAlarmNoticeBar;
class CPictureButton;
class CTopMoveWiget;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace mainwnd {

struct MainWidgetForm {
    QVBoxLayout* verticalLayout_2 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QWidget* topWiget = nullptr;
    QGridLayout* gridLayout = nullptr;
    QHBoxLayout* horizontalLayout_7 = nullptr;
    CTopMoveWiget* TextLogoWidget = nullptr;
    CTopMoveWiget* m_topWidget = nullptr;
    QWidget* sysButton = nullptr;
    QHBoxLayout* m_sysbtnLayout = nullptr;
    CPictureButton* m_KeyMenu = nullptr;
    CPictureButton* Minibtn = nullptr;
    CPictureButton* maxBtn = nullptr;
    CPictureButton* closeBtn = nullptr;
    QWidget* tabWidget = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    // In page order: Monitor, PlayBack, PersonnelManage, DevManage, BusinessManage, SystemManage.
    std::array<QToolButton*, 6> tabs{};
    QToolButton* m_btnFullScreen = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QWidget* OptionWidget = nullptr;
    QVBoxLayout* vLayout_option = nullptr;
    QWidget* CenterWidget = nullptr;
    QVBoxLayout* CenterLayout = nullptr;
    QWidget* statusBar = nullptr;
    CAlarmNoticeBar* m_alarmNoticeBar = nullptr;

    void setupUi(QFrame* window);
};

}  // namespace mainwnd
