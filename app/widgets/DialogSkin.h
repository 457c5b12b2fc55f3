#pragma once
// The skin values of the dialog base and the prompt, and the style sheets built from them.
#include <QString>

struct DIALOG_SKIN {
    QString borderColor;      // "rgb(r,g,b);"
    QString popBackground;    // style declarations of /MultiView/POP_BKGround
    QString titleBackground;  // style declarations of /MultiView/TITLE_POPBKGround
};

struct DIALOG_STYLES {
    QString dialog;
    QString content;
    QString titleBar;
};

// Reads the values through the application context (missing keys give empty texts).
DIALOG_SKIN CurrentDialogSkin();
DIALOG_STYLES BuildDialogStyles(const DIALOG_SKIN& skin);
// The icon-list path of a skin picture of the "MainWnd" group.
QString DialogIconPath(const char* name);
// The prompt's picture: the warning picture for icon kinds 0 to 2, none for any other.
QString TipsIconPath(int iconType, const QString& warningPath);
