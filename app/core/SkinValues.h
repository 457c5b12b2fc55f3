#pragma once
// The fixed skin values read once from the skin files when the application context is built.
#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>

// Content margins of a side panel, in the order the panel code keeps them.
struct CONTENT_MARGINS {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Default colour of the colour parser for an empty or malformed colour text.
inline constexpr int kSkinDefaultColorPart = 10;
inline constexpr int kDefaultPtzWheelSize = 127;
inline constexpr int kDefaultToolBoxFontSize = 10;

// Node kinds and states of the device-tree icon table.
inline constexpr int kTreeIconKinds = 7;
inline constexpr int kTreeIconStates = 4;

struct SKIN_VALUES {
    QColor mainColor{kSkinDefaultColorPart, kSkinDefaultColorPart, kSkinDefaultColorPart};
    QString mainColorText;
    QColor sideItemColor{kSkinDefaultColorPart, kSkinDefaultColorPart, kSkinDefaultColorPart};
    QColor sideItemSelColor{kSkinDefaultColorPart, kSkinDefaultColorPart, kSkinDefaultColorPart};
    QColor subSideItemColor{kSkinDefaultColorPart, kSkinDefaultColorPart, kSkinDefaultColorPart};
    QColor subSideItemSelColor{kSkinDefaultColorPart, kSkinDefaultColorPart, kSkinDefaultColorPart};

    int sideBorderWidth = 0;
    QColor borderColor{kSkinDefaultColorPart, kSkinDefaultColorPart, kSkinDefaultColorPart};
    QString borderColorText;
    QString sideBorderStyle;
    QString subSideBorderStyle;
    int subItemBorderWidth = 0;
    // No skin key sets it: the tool buttons draw their sub-item border in the border colour.
    QColor subItemBorderColor{kSkinDefaultColorPart, kSkinDefaultColorPart, kSkinDefaultColorPart};

    int mainMarginLeft = 0;
    int mainMarginTop = 0;
    int mainMarginRight = 0;
    int mainMarginBottom = 0;
    int mainSpacing = 0;
    int sidePanelPlacement = 0;  // MAININTERFACR_SEG/leftright
    int mainSideWidth = 0;
    CONTENT_MARGINS mainSideMargins;
    int playbackSideWidth = 0;
    CONTENT_MARGINS playbackSideMargins;

    int ptzWheelWidth = kDefaultPtzWheelSize;
    int ptzWheelHeight = kDefaultPtzWheelSize;
    int ptzOutRadius = 0;
    int ptzInRadius = 0;

    int sysButtonWidth = 0;
    int sysButtonHeight = 0;
    int sysSingleButtonWidth = 0;
    int sysSingleButtonHeight = 0;
    int sysButtonSpacing = 0;

    QList<QIcon> treeIcons;
};

// Where the skin files lie; empty texts for folders that do not exist.
struct SKIN_FOLDERS {
    QString buttons;    // ../Resources/buttons (PicSetting.Conf)
    QString icons;      // ../Resources/icons (IconSetting.Conf)
    QString resources;  // ../Resources (OEMStyle.conf)
};
