/*
 * Reads button groups from the skin INI files and turns them into picture lists, colours, sizes
 * and style sheets. The builders open the file named by the buttons folder and file name, then
 * fetch values through GroupValue and SkinText, with pictures going on through skin::PicturePath.
 * Fonts and sizes are optional: a group without them leaves the caller's main colour, a default or
 * the caller's own values in place. Nothing is kept between calls.
 */
#include "app/core/SkinStyle.h"

#include "app/core/SkinValues.h"
#include "app/core/util/SkinPicture.h"
#include "app/core/util/SkinValueParsers.h"
#include "app/core/util/TextSplit.h"

#include <QFileInfo>
#include <QImageReader>
#include <QSettings>

namespace {

QString GroupValue(const QSettings& file, const QString& group, const char* key)
{
    return SkinText(file, group + QLatin1Char('/') + QLatin1String(key));
}

// The last argument tells where the picture was named: the file name without its folder, a space,
// then group and key, as in "PicSetting.Conf Group/Normal".
QString Picture(const QString& buttonsFolder, const QSettings& file, const QString& group,
                const char* key)
{
    return skin::PicturePath(buttonsFolder, GroupValue(file, group, key),
                             QFileInfo(file.fileName()).fileName() + QLatin1Char(' ') + group + QLatin1Char('/') + QLatin1String(key));
}

}  // namespace

QString SkinText(const QSettings& file, const QString& key)
{
    const QVariant value = file.value(key);
    // An unquoted rgb(1,2,3) arrives as the strings "rgb(1", "2" and "3)"; joining them with
    // commas restores the value.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// Leaves both outputs untouched when the split fails, which lets callers pass in their defaults. A
// part that is not a number becomes 0, and the call still returns true.
bool ParseSizeText(const QString& text, int& width, int& height)
{
    QString first;
    QString second;
    if (SplitHostPort(text, first, second) != 0)
        return false;
    width = first.toInt();
    height = second.toInt();
    return true;
}

PICTURE_BUTTON_SKIN BuildPictureButtonSkin(const QString& buttonsFolder, const QString& group,
                                           const QString& fileName, bool checkable)
{
    const QSettings file(buttonsFolder + QLatin1Char('/') + fileName, QSettings::IniFormat);
    PICTURE_BUTTON_SKIN skin;
    // Readers tell the pictures apart by position, so the key order is fixed: Normal to Disable
    // take indexes 0 to 3. An entry is added for every key, whatever PicturePath returns, so later
    // ones do not shift.
    for (const char* key : {"Normal", "Hover", "Click", "Disable"})
        skin.pictures << Picture(buttonsFolder, file, group, key);
    // The checked states follow at indexes 4 to 7, which makes the list either four or eight long.
    if (checkable) {
        for (const char* key : {"CheckNormal", "CheckHover", "CheckClick", "CheckDisable"})
            skin.pictures << Picture(buttonsFolder, file, group, key);
    }

    // FontNormal decides for the whole set: without it the list stays empty and the other three
    // font keys are not read; with it the list has four entries.
    if (!GroupValue(file, group, "FontNormal").isEmpty()) {
        for (const char* key : {"FontNormal", "FontHover", "FontPress", "FontDisable"})
            skin.fontColors << ColorToCssText(GroupValue(file, group, key));
    }

    int width = 0;
    int height = 0;
    // The size counts only when both parts are non-zero: "80:24" fixes the button at 80 by 24,
    // while "80:0" leaves hasFixedSize false and both fields 0.
    if (ParseSizeText(GroupValue(file, group, "size"), width, height) && width != 0 && height != 0) {
        skin.hasFixedSize = true;
        skin.width = width;
        skin.height = height;
    }
    return skin;
}

void BuildButtonImages(const QString& buttonsFolder, const QString& group, QString& normal,
                       QString& hover, QString& checked, QString& disabled, const QString& fileName)
{
    const QSettings file(buttonsFolder + QLatin1Char('/') + fileName, QSettings::IniFormat);
    normal = Picture(buttonsFolder, file, group, "Normal");
    hover = Picture(buttonsFolder, file, group, "Hover");
    checked = Picture(buttonsFolder, file, group, "Checked");
    disabled = Picture(buttonsFolder, file, group, "Disable");
}

// The width and height are in-out: they keep the caller's values when the group has no size or its
// text does not split. Unlike BuildPictureButtonSkin, a size with a zero part is passed on.
QString BuildToolButtonStyle(const QString& buttonsFolder, const QString& mainColorText,
                             const QString& borderColorText, const QString& group, int& width,
                             int& height, bool checkable, bool border, const QString& fileName)
{
    const QSettings file(buttonsFolder + QLatin1Char('/') + fileName, QSettings::IniFormat);
    const QString normal = Picture(buttonsFolder, file, group, "Normal");
    const QString hover = Picture(buttonsFolder, file, group, "Hover");
    // One picture serves both the pressed and the checked rule; a checkable button takes it from
    // "Check", any other from "Click".
    const QString pressed = Picture(buttonsFolder, file, group, checkable ? "Check" : "Click");
    const QString disabled = Picture(buttonsFolder, file, group, "Disable");

    QString normalColor = mainColorText;
    const QString fontNormal = GroupValue(file, group, "FontNormal");
    if (!fontNormal.isEmpty())
        normalColor = ColorToCssText(fontNormal);
    QString hoverColor = mainColorText;
    const QString fontHover = GroupValue(file, group, "FontHover");
    if (!fontHover.isEmpty())
        hoverColor = ColorToCssText(fontHover);

    const QString size = GroupValue(file, group, "size");
    if (!size.isEmpty())
        ParseSizeText(size, width, height);

    // The colour texts end in ";", so the sheet holds ";;" after each colour; readers accept it.
    return QStringLiteral(
               " QToolButton{background-image:url(%1);color:%2;border:%3px solid %4;border-radius:4px;}"
               "QToolButton:hover{background-image:url(%5);color:%6;}"
               "QToolButton:pressed{background-image:url(%7);color:%8;}"
               "QToolButton:disable{background-image:url(%9);color:%10;}"
               "QToolButton:checked{background-image:url(%11);color:%12;}")
        .arg(normal, normalColor, border ? QStringLiteral("1") : QStringLiteral("0"), borderColorText,
             hover, normalColor, pressed, hoverColor, disabled)
        .arg(normalColor, pressed, hoverColor);
}

// Font size and colours go back through the reference parameters and are not part of the sheet.
// All three are overwritten on every call, so the caller's earlier values do not matter.
QString BuildToolBoxButtonStyle(const QString& buttonsFolder, const QColor& mainColor,
                                const QString& group, int& fontSize, QColor& normalColor,
                                QColor& checkedColor, const QString& fileName)
{
    const QSettings file(buttonsFolder + QLatin1Char('/') + fileName, QSettings::IniFormat);
    QString normal;
    QString hover;
    QString checked;
    QString disabled;
    BuildButtonImages(buttonsFolder, group, normal, hover, checked, disabled, fileName);

    const QString fontStart = GroupValue(file, group, "fontStart");
    // The default applies only to a missing or empty value; text that is not a number gives 0.
    fontSize = fontStart.isEmpty() ? kDefaultToolBoxFontSize : fontStart.toInt();

    normalColor = mainColor;
    const QString fontNormal = GroupValue(file, group, "fontNormal");
    if (!fontNormal.isEmpty())
        normalColor = ParseColor(fontNormal);
    checkedColor = mainColor;
    const QString fontChecked = GroupValue(file, group, "fontChecked");
    if (!fontChecked.isEmpty())
        checkedColor = ParseColor(fontChecked);

    // Only the picture's header is read for its size; a missing picture gives 0 by 0.
    QSize pictureSize = normal.isEmpty() ? QSize() : QImageReader(normal).size();
    // An invalid QSize holds -1 by -1, which would otherwise be written into the sheet as negative
    // lengths.
    if (!pictureSize.isValid())
        pictureSize = QSize(0, 0);

    // The picture's height goes in twice, as maximum and minimum: a picture of 60 by 24 gives
    // min-width 60 and 24 for both heights.
    return QStringLiteral(
               " QToolButton{background-image:url(%1);min-width:%2;max-height:%3;min-height:%4;}"
               "QToolButton:hover{background-image:url(%5);}"
               "QToolButton:checked{background-image:url(%6);}"
               "QToolButton:disable{background-image:url(%7);}")
        .arg(normal, QString::number(pictureSize.width()), QString::number(pictureSize.height()),
             QString::number(pictureSize.height()), hover, checked, disabled);
}
