#pragma once
// Style sheets and button skins built from the button groups of a skin file in the buttons
// folder. The files are read anew at every call.
#include <QColor>
#include <QString>
#include <QStringList>

// What a picture button takes from its skin group.
struct PICTURE_BUTTON_SKIN {
    QStringList pictures;    // Normal, Hover, Click, Disable (+ the four Check pictures)
    QStringList fontColors;  // empty when the group has no FontNormal
    bool hasFixedSize = false;
    int width = 0;
    int height = 0;
};

PICTURE_BUTTON_SKIN BuildPictureButtonSkin(const QString& buttonsFolder, const QString& group,
                                           const QString& fileName, bool checkable);

// The four pictures Normal, Hover, Checked and Disable of a group, as paths in the buttons folder.
void BuildButtonImages(const QString& buttonsFolder, const QString& group, QString& normal,
                       QString& hover, QString& checked, QString& disabled, const QString& fileName);

// The style sheet of a skinned tool button; `width` and `height` take the group's size when it
// has a usable one.
QString BuildToolButtonStyle(const QString& buttonsFolder, const QString& mainColorText,
                             const QString& borderColorText, const QString& group, int& width,
                             int& height, bool checkable, bool border, const QString& fileName);

// The style sheet of a tool-box item button, with its font size and text colours.
QString BuildToolBoxButtonStyle(const QString& buttonsFolder, const QColor& mainColor,
                                const QString& group, int& fontSize, QColor& normalColor,
                                QColor& checkedColor, const QString& fileName);

class QSettings;
// A skin value as text. Qt's INI reader splits an unquoted value at commas into a list; the skin
// files hold style fragments such as "rgb(1,2,3)", so a list is joined back.
QString SkinText(const QSettings& file, const QString& key);

// Width and height of a size text "w:h"; false when the text does not split at its first ":".
bool ParseSizeText(const QString& text, int& width, int& height);
