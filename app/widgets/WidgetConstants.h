/*
 * Gathers the fixed sizes, object names, skin keys and style sheet templates of the dialogs, the
 * widget kit and the device trees. Most templates carry %1, %2 placeholders for QString::arg,
 * while one uses printf fields. Several values depend on each other: an object name is repeated as
 * a selector inside its style text, and some numbers are indexes or bit flags. Change such values
 * together, since the compiler notices no mismatch.
 */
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
// This name and the next two reappear as #CTitleDialog, #titlebar and #background in the templates
// below; if one side changes alone, the rule matches nothing.
inline constexpr const char* kDialogObjectName = "CTitleDialog";
inline constexpr const char* kTitleBarObjectName = "titlebar";
inline constexpr const char* kContentObjectName = "background";
inline constexpr const char* kSkinIconGroup = "MainWnd";
inline constexpr const char* kCloseIconName = "close_gray";
inline constexpr const char* kOemStyleFile = "OEMStyle.conf";
inline constexpr const char* kPopBackgroundKey = "/MultiView/POP_BKGround";
inline constexpr const char* kTitleBackgroundKey = "/MultiView/TITLE_POPBKGround";
// %1 takes the border colour, %2 whole declarations that land inside the braces; an empty %2
// leaves just the border.
inline constexpr const char* kDialogStyleTemplate =
    "QDialog#CTitleDialog{border: 1px solid %1;border-radius:1px;%2}";
// Has no top border, so the content joins the title bar above it without a line.
inline constexpr const char* kContentStyleTemplate =
    "QFrame#background{border: 1px solid %1;border-top:0px;border-bottom-left-radius:0px;"
    "border-bottom-right-radius:0px;%2}";
// The QToolButton rules name no object, so they reach any tool button inside the title bar, the
// close button included.
inline constexpr const char* kTitleBarStyleTemplate =
    "QFrame#titlebar{border: 0px outset gray;border-bottom: 0px solid #cccccc;"
    "border-top-left-radius:0px;border-top-right-radius:0px;%1}"
    "QToolButton{border:0px;border-radius:3px;}QToolButton:hover{border:1px solid #cccccc;}";

// TipsDlg
inline constexpr int kTipsWidth = 425;
inline constexpr int kTipsHeight = 180;
// The box may widen from 425 to 525 pixels, but kTipsHeight is both its minimum and maximum
// height.
inline constexpr int kTipsMaxWidth = 525;
inline constexpr int kTipsContentMinWidth = 450;
inline constexpr int kTipsButtonMinWidth = 81;
inline constexpr int kTipsButtonMinHeight = 31;
inline constexpr int kTipsButtonSpacing = 6;
inline constexpr const char* kWarningIconName = "Warning_tip";
// Icon kinds 0 up to this one show the warning picture.
inline constexpr int kLastWarningIconType = 2;
// Rules of equal weight are settled by order: pressed stands last so that it wins over hover and
// focus. Focus shares the hover picture, which shows a keyboard user the button Enter will press.
inline constexpr const char* kTipsButtonStyle =
    "QToolButton{border:none;background-image:url(../Resources/buttons/sys_bdbtn_normal.png);}"
    "QToolButton:hover{background-image:url(../Resources/buttons/sys_bdbtn_hover.png);}"
    "QToolButton:focus{background-image:url(../Resources/buttons/sys_bdbtn_hover.png);}"
    "QToolButton:pressed{background-image:url(../Resources/buttons/sys_bdbtn_press.png);}";
// A key for the translation lookup, not the text shown.
inline constexpr const char* kOkTextKey = "OK";
inline constexpr const char* kCancelTextKey = "Cancel";

// CMessageDialog
inline constexpr int kMessageWidth = 370;
inline constexpr int kMessageHeight = 92;
// Stands in the label until setText is called.
inline constexpr const char* kMessageInitialText = "TextLabel";

}  // namespace widgets

// Widget kit: buttons, pad, notice, tool box, sliders, rolling text, lists, tables, sections.
namespace widgets {

// CPictureButton states: the index into its picture list.
enum PictureState {
    // The values are written out because they index the picture list; reordering them would show
    // the wrong picture. A checked state is its unchecked one plus 4: hover 1 becomes checked
    // hover 5.
    kStateNormal = 0,
    kStateHover = 1,
    kStatePressed = 2,
    kStateDisabled = 3,
    kStateChecked = 4,
    kStateCheckedHover = 5,
    kStateCheckedPressed = 6,
    kStateCheckedDisabled = 7,
};
// Four pictures cover the unchecked states 0 to 3; covering the checked ones up to
// kPictureMaxState takes eight.
inline constexpr int kPictureMinCount = 4;
inline constexpr int kPictureMaxState = 7;
inline constexpr const char* kPictureColorStyle = "QToolButton{ border:0px;}QToolButton{color:%1}";

// CMyToolButton
inline constexpr int kToolButtonHeight = 30;
inline constexpr int kToolButtonTextLeft = 10;
inline constexpr int kToolButtonTextMargins = 20;
// A printf format, unlike the %1 templates: it needs seven ints in order, the border width, the
// border's red, green and blue, then the text's. QString::arg would not fill it.
inline constexpr const char* kToolButtonStyle = "QToolButton{border:%dpx solid rgb(%d,%d,%d);color:rgb(%d,%d,%d);}";

// CPushButton actions of sig_btnClick.
inline constexpr int kPushActionStart = 0;
inline constexpr int kPushActionStop = 1;

// CPTZButtons
inline constexpr int kPtzRingPoints = 16;
// Two ring points fall to a sector; spread evenly, a sector spans 45 degrees and neighbouring
// points lie 22.5 degrees apart.
inline constexpr int kPtzSectors = 8;
inline constexpr double kPtzPi = 3.1415927;  // the pad's own value of pi, not a more precise one
inline constexpr const char* kPtzSkinGroup = "PTZ_DIRECTION";
inline constexpr const char* kPicSettingFile = "PicSetting.Conf";
// Takes three pictures: normal, hover, and one shared by pressed and checked. The shared rule
// comes last, so a checked button keeps its picture under the mouse.
inline constexpr const char* kPtzPadStyle =
    "QToolButton{background-image:url(%1);} QToolButton:hover{background-image:url(%2);}"
    "\t\tQToolButton:pressed,QToolButton:checked{background-image:url(%3);}";
inline constexpr const char* kPtzPartStyle = "QToolButton{border: 1px outset rgb(19, 19, 19);}";

// CTipMessageWidget
inline constexpr int kNoticeStepMs = 100;
// At one step per kNoticeStepMs, 20 steps take 2 seconds; the height of 160 divides into 8 pixels
// a step.
inline constexpr int kNoticeRiseSteps = 20;
// At the same pace, step 60 is reached after 6 seconds.
inline constexpr int kNoticeCloseStep = 60;
inline constexpr int kNoticeWidth = 300;
inline constexpr int kNoticeHeight = 160;
inline constexpr int kNoticeTextTop = 30;
// Text from 30 to 110 leaves 50 pixels of the notice's height below it.
inline constexpr int kNoticeTextHeight = 80;
// Must stay equal to the selector in kNoticeStyleTemplate.
inline constexpr const char* kNoticeObjectName = "CTipMessageWidget";
inline constexpr const char* kNoticeStyleTemplate =
    "QWidget#CTipMessageWidget{border:1px;border-top:1px solid rgb(176, 176, 176);%1}";
// Alpha 0 makes the label's background transparent, so the notice's own shows through.
inline constexpr const char* kNoticeTextStyle = "border:0px;\nbackground:rgba(221, 218, 217, 0)";

// CToolBoxItem, CMySlider
inline constexpr const char* kToolBoxGroupTemplate = "ItemTitle_type%1";
inline constexpr int kToolBoxTitleMargins = 20;
inline constexpr const char* kSliderAddGroup = "MYSLIDER_operation_ADD";
inline constexpr const char* kSliderSubGroup = "MYSLIDER_operation_DEL";
inline constexpr int kSliderButtonSize = 16;
inline constexpr int kSliderSpacing = 2;
inline constexpr int kSliderWidth = 400;
inline constexpr int kSliderHeight = 21;

// CRollingSubtitles: the text moves 100 pixels a second and rests a fifth of a pass.
inline constexpr int kRollingInitialBlanks = 112;
inline constexpr int kRollingPassMsPerPixel = 10;
// The 2 milliseconds beyond kRollingPassMsPerPixel are the rest: a pass over 200 pixels moves for
// 2000 of its 2400 milliseconds.
inline constexpr int kRollingPeriodMsPerPixel = 12;
inline constexpr const char* kListHeadSplitKey = "/MultiView/ListHead_Split";

// Item lists
inline constexpr int kCloseMarkSize = 10;
inline constexpr int kCloseMarkRight = 20;
inline constexpr int kCloseMarkTop = 8;
inline constexpr int kListRowStep = 27;
inline constexpr int kListCapacityRow = 26;
inline constexpr int kAddButtonBottom = 30;
// Repeated as the selector in kListManageStyle; the two must change together.
inline constexpr const char* kListManageName = "listmanage";
inline constexpr const char* kListManageStyle = "QWidget#listmanage{border:-5px solid #cccccc;%1}";
inline constexpr const char* kMainBackgroundKey = "/MultiView/MAIN_BKGround";
inline constexpr const char* kAddTourItemGroup = "Bus_addTourItem";
inline constexpr const char* kNewItemTextKey = "List.new Item";
inline constexpr const char* kListItemIconGroup = "bus_subitem";
inline constexpr const char* kListItemIconName = "subItem";
inline constexpr const char* kListInnerStyle = "QWidget#widget{border:0px;background-color:transparent;}";
// %1 occurs twice and one arg call fills both, so hover and checked share a picture.
inline constexpr const char* kListItemStyle =
    "QToolButton{border:0px;background:rgba(255,255,255,0);text-align:left;padding-left:22px;color:black;} "
    "QToolButton:hover{background-image:url(%1);color:white;} "
    "QToolButton:checked{background-image:url(%1);color:white;}";

// Splitter table
inline constexpr int kTableEdgeTrim = 3;
inline constexpr int kTableHeaderHeight = 20;
inline constexpr int kTableMinHeight = 200;
inline constexpr int kTableDeleteSize = 15;
inline constexpr int kTableDeleteRight = 20;
inline constexpr int kTableDeleteTop = 5;
inline constexpr const char* kSubBackgroundKey = "/MultiView/SUB_BKGround";
// The same frame as kTableStyle with room for skin declarations at %1; kTableStyle has no
// placeholder and is used as it stands.
inline constexpr const char* kTableStyleOem = "QFrame#table{border:1px solid #B0B0B0; border-radius:4px;%1}";
inline constexpr const char* kTableStyle = "QFrame#table{border:1px solid #B0B0B0; border-radius:4px;}";
// Selects the same object name as kTableBodyStyle, but with a transparent background. Setting one
// sheet on a widget replaces the other; they do not merge.
inline constexpr const char* kTableRowsStyle = "QWidget#center{border:0px;background:rgba(255,255,255,0);}";
inline constexpr const char* kTableRowStyle = "QFrame#item{border:1px solid #B0B0B0; border-radius:4px;}";
// Covers two kinds of child: the splitter's handles and frames named as in kTableCellName, so
// renaming the cells drops their gradient.
inline constexpr const char* kTableCellSplitterStyle =
    "QSplitter::handle{background-color:rgb(176, 176, 176);}QFrame#header{background:qlineargradient("
    "spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(249, 249, 249, 255),stop:1 rgba(221, 218, 217, 255));}";
inline constexpr const char* kTableBodyStyle =
    "QWidget#center{background:qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(249, 249, "
    "249, 255),stop:1 rgba(221, 218, 217, 255));}";
inline constexpr const char* kTableCellName = "header";
inline constexpr const char* kTableCellStyle = "QFrame#header{padding:3px;}";
// Repeated as the selector in kTableDeleteStyle.
inline constexpr const char* kTableDeleteName = "rowDelete";
inline constexpr const char* kTableDeleteStyle = "QToolButton#rowDelete{border:0px;}";
inline constexpr const char* kTableHeaderLabelStyle = "QLabel{padding:3px;}";
// Qt's own format name for dragged model items; with any other text such drags would not be
// recognised.
inline constexpr const char* kItemModelMimeType = "application/x-qabstractitemmodeldatalist";

// Collapsible sections
inline constexpr int kArrowTitleHeight = 20;
inline constexpr const char* kEladticPicture = "eladtic";
inline constexpr const char* kEladticCheckedPicture = "eladticck";
inline constexpr const char* kArrowTitleStyle = "QLabel#title{font-size:12;color:#FFFFFF;}";
// QLabel derives from QFrame, so this selector also matches a label named "title", while
// kArrowTitleStyle matches labels alone.
inline constexpr const char* kTextTitleStyle = "QFrame#title{font-size:12;color:#FFFFFF;}";
// The text colour sits in a QLabel rule without a name, so it reaches labels inside the title
// frame.
inline constexpr const char* kPictureTitleStyle =
    "QFrame#title{background-image:url(%1);} QLabel{font-size:12;color:#FFFFFF;}";

}  // namespace widgets

// Device tree models and views.
namespace models {

// Tree icon kinds (all taken in state 0).
inline constexpr int kIconGroup = 0;
inline constexpr int kIconDevice = 1;
inline constexpr int kIconChannel = 2;
// The kinds jump from 2 to 5, so they are no dense range to loop over or to size an array by.
inline constexpr int kIconAlarm = 5;
inline constexpr const char* kChannelKey = "Channel";
inline constexpr const char* kPlaybackChannelKey = "Playback.Channel";
inline constexpr const char* kAlarmChannelKey = "AlarmChannel";
// A private format name: the drag source and the drop target must use the same text.
inline constexpr const char* kMimeDataFormat = "mydata";
inline constexpr const char* kDragText = "sssss";
inline constexpr int kDragIconSize = 25;
inline constexpr const char* kSearchIconGroup = "MainWnd";
inline constexpr const char* kSearchIconName = "search";
// Leaves out its left border and kSearchEditStyle its right one, so the button placed to the right
// of the edit appears to share one frame with it.
inline constexpr const char* kSearchButtonStyle =
    "QToolButton{border:1px solid #CCCCCC; border-left:0px;background-image:url(%1);} "
    "QToolButton:pressed{border-style:inset;}";
inline constexpr const char* kSearchEditStyle =
    "QLineEdit{border:1px solid #CCCCCC;border-right:0px;border-top-right-radius:0px;"
    "border-bottom-right-radius:0px;background:qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
    "stop:0 rgba(254, 254, 254, 255), stop:0.339795 rgba(237, 237, 237, 255), stop:1 rgba(255, 255, 255, 255));}";

// CMyDeviceFilterModel flags, bit order = letter order.
inline constexpr int kFilterGroups = 1;
// Each flag is a single bit, so they combine with or: groups and channels give 1 | 8 = 9, all four
// give 15. A further flag would have to be 16.
inline constexpr int kFilterDevices = 2;
inline constexpr int kFilterDecoders = 4;
inline constexpr int kFilterChannels = 8;
// Matches nothing: an empty set "[]" is not a valid expression.
inline constexpr const char* kMatchNothing = "(?!)";

}  // namespace models
