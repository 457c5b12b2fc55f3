/*
 * Fills the skin values from settings files and serves them to the user interface. LoadSkin runs
 * the loaders during construction; they read the style file in the resources folder, the picture
 * file in the buttons folder and the icon file in the icons folder, and store the results in
 * m_skin. Tree icons, margins, spacing and border styles are then answered from m_skin without
 * touching a file. GetIconPath and GetStyleValue look in their file on each call, and the button
 * methods pass the buttons folder and any colours needed to shared builder functions.
 */
#include "app/core/AppContext.h"

#include "app/core/util/SkinPicture.h"
#include "app/core/util/SkinValueParsers.h"

#include <QSettings>

namespace {

const char* const kOemStyleFile = "OEMStyle.conf";
// The endings differ in letter case between these names, which matters on file systems that tell
// case apart.
const char* const kIconFile = "IconSetting.Conf";
const char* const kPictureFile = "PicSetting.Conf";

// Keys of group MainWnd of the icon file, in the order the tree icons are loaded.
const char* const kTreeIconKeys[] = {
    "Area",          "DVRConnected", "DVRDisConnected", "CameraConnected", "CamearDisconnected",
    "CameraConnected", "CameraRecord", "IPC_norm",      "IPCDiscon",       "IPC_open",
    "IPC_record",    "alarm_norm",   "alarm_open",      "alarm",
};

// Index into the loaded icon list per node kind and state; -1 for no icon.
constexpr int kTreeIconIndex[kTreeIconKinds][kTreeIconStates] = {
    {0, -1, -1, -1},   // area
    {1, 2, -1, -1},    // recorder
    {3, 4, 5, 6},      // camera channel
    {7, 8, 9, 10},     // network camera
    {12, 11, -1, -1},  // alarm node
    {13, 13, -1, -1},  // alarm node
    {-1, -1, -1, -1},
};

QString FilePath(const QString& folder, const char* name)
{
    // The folders are stored without a trailing slash, so it is added here.
    return folder + QLatin1Char('/') + QLatin1String(name);
}

// "border-<side>:<w>px solid <colour>" for each flag that is set, in the order left, right, top,
// bottom.
QString BorderStyle(const QString& flagsText, int width, const QString& colorText)
{
    // A flag the parser leaves untouched stays 0, and that side gets no piece of style.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    ParseFourInts(flagsText, left, top, right, bottom);
    QString style;
    const struct {
        int flag;
        const char* pattern;
    } pieces[] = {
        {left, "border-left:%1px solid %2"},
        {right, "border-right:%1px solid %2"},
        {top, "border-top:%1px solid %2"},
        {bottom, "border-bottom:%1px solid %2"},
    };
    // With only the left flag set, width 2 and colour text "rgb(1,2,3)", the result is
    // "border-left:2px solid rgb(1,2,3)". With all four flags 0 it is empty, which leaves the
    // border unstyled.
    for (const auto& piece : pieces) {
        if (piece.flag != 0)
            style += QString::fromLatin1(piece.pattern).arg(width).arg(colorText);
    }
    return style;
}

// Four-part text into margins kept as left, right, top, bottom.
void ReadMargins(const QString& text, CONTENT_MARGINS& margins)
{
    // The parser gets the members by name in the order left, top, right, bottom, so the order in
    // which the structure declares them has no effect.
    ParseFourInts(text, margins.left, margins.top, margins.right, margins.bottom);
}

}  // namespace

// Needs the folder paths to be set already. The loaders do not read each other's values, only the
// folders and their files.
void CAppContext::LoadSkin()
{
    LoadTreeIcons();
    LoadFontColors();
    LoadBorderStyles();
    LoadMainLayout();
    LoadPtzDirectionSize();
    LoadSysButtonSize();
}

void CAppContext::LoadTreeIcons()
{
    // An icon is appended for each key even when its picture cannot be found. The positions must
    // match kTreeIconKeys, because kTreeIconIndex refers to them by number; a key inserted in the
    // middle would shift the icons after it.
    m_skin.treeIcons.clear();
    for (const char* key : kTreeIconKeys)
        m_skin.treeIcons.append(QIcon(GetIconPath(QLatin1String(key), QStringLiteral("MainWnd"))));
}

void CAppContext::LoadFontColors()
{
    const QSettings style(FilePath(m_folders.resources, kOemStyleFile), QSettings::IniFormat);
    const QString mainColor = SkinText(style, QStringLiteral("FONT/maincolor"));
    // The main colour is kept in two forms: the tool-box button builder takes the QColor, while
    // the tool button builder puts the text into a style sheet.
    m_skin.mainColor = ParseColor(mainColor);
    m_skin.mainColorText = ColorToCssText(mainColor);
    m_skin.sideItemColor = ParseColor(SkinText(style, QStringLiteral("FONT/sideitem_color")));
    m_skin.sideItemSelColor = ParseColor(SkinText(style, QStringLiteral("FONT/sideitem_selColor")));
    m_skin.subSideItemColor = ParseColor(SkinText(style, QStringLiteral("FONT/subsideitem_color")));
    m_skin.subSideItemSelColor = ParseColor(SkinText(style, QStringLiteral("FONT/subsideitem_selcolor")));
}

void CAppContext::LoadBorderStyles()
{
    const QSettings style(FilePath(m_folders.resources, kOemStyleFile), QSettings::IniFormat);
    // Read before the BorderStyle calls below, which use this one width for both the side and the
    // sub-side border. A missing or non-numeric value gives 0.
    m_skin.sideBorderWidth = style.value(QStringLiteral("BOLDER/sidewidth")).toInt();
    const QString borderColor = SkinText(style, QStringLiteral("BOLDER/bordercolor"));
    m_skin.borderColor = ParseColor(borderColor);
    m_skin.borderColorText = ColorToCssText(borderColor);
    // The sub-item border has a width key of its own but shares the general border colour.
    m_skin.subItemBorderColor = m_skin.borderColor;
    const QString sideColorText = ColorToCssText(SkinText(style, QStringLiteral("BOLDER/sideborder_color")));
    m_skin.sideBorderStyle = BorderStyle(SkinText(style, QStringLiteral("BOLDER/sideborder")),
                                         m_skin.sideBorderWidth, sideColorText);
    m_skin.subSideBorderStyle = BorderStyle(SkinText(style, QStringLiteral("BOLDER/subsideborder")),
                                            m_skin.sideBorderWidth, sideColorText);
    m_skin.subItemBorderWidth = style.value(QStringLiteral("BOLDER/subsideitemborder")).toInt();
}

void CAppContext::LoadMainLayout()
{
    const QSettings style(FilePath(m_folders.resources, kOemStyleFile), QSettings::IniFormat);
    // Adds the group name to the key. A missing key gives 0, so an incomplete style file yields
    // zero margins and widths, not an error.
    auto number = [&style](const char* key) {
        return style.value(QStringLiteral("MAININTERFACR_SEG/") + QLatin1String(key)).toInt();
    };
    m_skin.mainMarginLeft = number("marginleft");
    m_skin.mainMarginTop = number("margintop");
    m_skin.mainMarginRight = number("marginright");
    m_skin.mainMarginBottom = number("marginbottom");
    m_skin.mainSpacing = number("space");
    m_skin.sidePanelPlacement = number("leftright");
    m_skin.mainSideWidth = number("mainSideWidth");
    ReadMargins(SkinText(style, QStringLiteral("MAININTERFACR_SEG/mainSideContentMargin")), m_skin.mainSideMargins);
    m_skin.playbackSideWidth = number("playbackSideWidth");
    ReadMargins(SkinText(style, QStringLiteral("MAININTERFACR_SEG/playbackSideContentMargin")),
                m_skin.playbackSideMargins);
}

void CAppContext::LoadPtzDirectionSize()
{
    // The wheel's measures sit in the picture file beside the button images, not in the style file
    // that the other size loaders read.
    const QSettings pictures(FilePath(m_folders.buttons, kPictureFile), QSettings::IniFormat);
    ParseSizeText(SkinText(pictures, QStringLiteral("PTZ_DIRECTION/size")), m_skin.ptzWheelWidth,
                  m_skin.ptzWheelHeight);
    // The key text must match the file letter for letter; correcting the spelling here alone would
    // make the radius 0.
    m_skin.ptzOutRadius = pictures.value(QStringLiteral("PTZ_DIRECTION/outRadious")).toInt();
    m_skin.ptzInRadius = pictures.value(QStringLiteral("PTZ_DIRECTION/inRadious")).toInt();
}

void CAppContext::LoadSysButtonSize()
{
    const QSettings style(FilePath(m_folders.resources, kOemStyleFile), QSettings::IniFormat);
    // Two sizes are kept apart, one from "size" and one from "singlesize", while the spacing is a
    // single number.
    ParseSizeText(SkinText(style, QStringLiteral("SYS_BUTTON/size")), m_skin.sysButtonWidth,
                  m_skin.sysButtonHeight);
    ParseSizeText(SkinText(style, QStringLiteral("SYS_BUTTON/singlesize")), m_skin.sysSingleButtonWidth,
                  m_skin.sysSingleButtonHeight);
    m_skin.sysButtonSpacing = style.value(QStringLiteral("SYS_BUTTON/space")).toInt();
}

QIcon CAppContext::GetTreeIcon(int kind, int state) const
{
    // Both values index the table directly, so they are checked first. An empty icon stands for
    // out-of-range input.
    if (kind < 0 || kind >= kTreeIconKinds || state < 0 || state >= kTreeIconStates)
        return QIcon();
    // For kind 2, state 1 the table gives 4, the icon loaded for "CamearDisconnected". Kind 4 has
    // its two icons in reverse order: state 0 gives 12, "alarm_open", and state 1 gives 11,
    // "alarm_norm". A cell of -1 ends in an empty icon below.
    const int index = kTreeIconIndex[kind][state];
    if (index < 0 || index >= m_skin.treeIcons.size())
        return QIcon();
    return m_skin.treeIcons.at(index);
}

QString CAppContext::GetIconPath(const QString& name, const QString& group) const
{
    const QSettings icons(FilePath(m_folders.icons, kIconFile), QSettings::IniFormat);
    // Name "Area" in group "MainWnd" becomes the key "MainWnd/Area". The last argument of
    // PicturePath then reads "IconSetting.Conf MainWnd/Area", which names the file and key the
    // picture came from.
    const QString key = group + QLatin1Char('/') + name;
    return skin::PicturePath(m_folders.icons, SkinText(icons, key), QLatin1String(kIconFile) + QLatin1Char(' ') + key);
}

QString CAppContext::GetStyleValue(const QString& key, const QString& fileName) const
{
    // fileName is relative to the resources folder, and key includes its group, as in
    // "FONT/maincolor". The value is not kept in m_skin.
    const QSettings file(m_folders.resources + QLatin1Char('/') + fileName, QSettings::IniFormat);
    return SkinText(file, key);
}

void CAppContext::GetMainMargins(int& left, int& top, int& right, int& bottom) const
{
    left = m_skin.mainMarginLeft;
    top = m_skin.mainMarginTop;
    right = m_skin.mainMarginRight;
    bottom = m_skin.mainMarginBottom;
}

void CAppContext::GetMainSpacing(int& spacing) const
{
    spacing = m_skin.mainSpacing;
}

QString CAppContext::GetSideBorderStyle(int which) const
{
    // 0 selects the side border and 1 the sub-side border; any other number gives an empty style.
    // Both texts were built by LoadBorderStyles.
    if (which == 0)
        return m_skin.sideBorderStyle;
    if (which == 1)
        return m_skin.subSideBorderStyle;
    return QString();
}

void CAppContext::GetButtonImages(const QString& group, QString& normal, QString& hover,
                                  QString& checked, QString& disabled, const QString& fileName) const
{
    // Only the folder comes from this object, so the call does not depend on the loaded skin
    // values.
    BuildButtonImages(m_folders.buttons, group, normal, hover, checked, disabled, fileName);
}

QString CAppContext::GetToolButtonStyle(const QString& group, int& width, int& height,
                                        bool checkable, bool border, const QString& fileName) const
{
    // Passes the colours as style-sheet text, which LoadFontColors and LoadBorderStyles must have
    // stored before.
    return BuildToolButtonStyle(m_folders.buttons, m_skin.mainColorText, m_skin.borderColorText,
                                group, width, height, checkable, border, fileName);
}

QString CAppContext::GetToolBoxButtonStyle(const QString& group, int& fontSize, QColor& normalColor,
                                           QColor& checkedColor, const QString& fileName) const
{
    // Unlike GetToolButtonStyle, this hands over the main colour as a QColor and no border colour.
    return BuildToolBoxButtonStyle(m_folders.buttons, m_skin.mainColor, group, fontSize, normalColor,
                                   checkedColor, fileName);
}
