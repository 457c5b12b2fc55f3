#pragma once
// Sizes, names and skin keys of the dialog base and the message boxes.

namespace widgets {

// CTitleDialog
inline constexpr int kTitleBarHeight = 23;
inline constexpr int kCloseButtonSize = 21;
inline constexpr int kTitleMarginLeft = 6;
inline constexpr int kTitleMarginTop = 1;
inline constexpr int kTitleMarginRight = 1;
inline constexpr int kTitleMarginBottom = 2;
// A left press above this y (dialog coordinates) starts a window drag.
inline constexpr int kDragZoneDepth = 50;
inline constexpr const char* kDialogObjectName = "CTitleDialog";
inline constexpr const char* kTitleBarObjectName = "titlebar";
inline constexpr const char* kContentObjectName = "background";
inline constexpr const char* kSkinIconGroup = "MainWnd";
inline constexpr const char* kCloseIconName = "close_gray";
inline constexpr const char* kOemStyleFile = "OEMStyle.conf";
inline constexpr const char* kPopBackgroundKey = "/MultiView/POP_BKGround";
inline constexpr const char* kTitleBackgroundKey = "/MultiView/TITLE_POPBKGround";
inline constexpr const char* kDialogStyleTemplate =
    "QDialog#CTitleDialog{border: 1px solid %1;border-radius:1px;%2}";
inline constexpr const char* kContentStyleTemplate =
    "QFrame#background{border: 1px solid %1;border-top:0px;border-bottom-left-radius:0px;"
    "border-bottom-right-radius:0px;%2}";
inline constexpr const char* kTitleBarStyleTemplate =
    "QFrame#titlebar{border: 0px outset gray;border-bottom: 0px solid #cccccc;"
    "border-top-left-radius:0px;border-top-right-radius:0px;%1}"
    "QToolButton{border:0px;border-radius:3px;}QToolButton:hover{border:1px solid #cccccc;}";

// TipsDlg
inline constexpr int kTipsWidth = 425;
inline constexpr int kTipsHeight = 180;
inline constexpr int kTipsMaxWidth = 525;
inline constexpr int kTipsContentMinWidth = 450;
inline constexpr int kTipsButtonMinWidth = 81;
inline constexpr int kTipsButtonMinHeight = 31;
inline constexpr int kTipsButtonSpacing = 6;
inline constexpr const char* kWarningIconName = "Warning_tip";
inline constexpr int kLastWarningIconType = 2;
inline constexpr const char* kTipsButtonStyle =
    "QToolButton{border:none;background-image:url(../Resources/buttons/sys_bdbtn_normal.png);}"
    "QToolButton:hover{background-image:url(../Resources/buttons/sys_bdbtn_hover.png);}"
    "QToolButton:focus{background-image:url(../Resources/buttons/sys_bdbtn_hover.png);}"
    "QToolButton:pressed{background-image:url(../Resources/buttons/sys_bdbtn_press.png);}";
inline constexpr const char* kOkTextKey = "OK";
inline constexpr const char* kCancelTextKey = "Cancel";

// CMessageDialog
inline constexpr int kMessageWidth = 370;
inline constexpr int kMessageHeight = 92;
inline constexpr const char* kMessageInitialText = "TextLabel";

}  // namespace widgets
