/*
 * Loads the skin from INI files in folders found relative to the program folder and keeps one
 * shared instance of it. The constructor resolves the folders, fills in defaults and then lets the
 * style file override them, so the public members are complete once it returns. Style sheets,
 * button pictures and cursors are not cached: each lookup opens its file again. Texts pass through
 * MosaroSkinText, which undoes Qt's splitting at commas.
 */
#include "Mosaro/UiStyleConfig.h"

#include "app/core/util/SkinPicture.h"
#include "Mosaro/MosaroConstants.h"
#include "Mosaro/SkinFolders.h"
#include "Mosaro/SkinNames.h"

#include <QCoreApplication>
#include <QSettings>

#include <memory>

namespace {

using mosaro::EnterFolder;
using mosaro::InFolder;

// Owns the shared skin. Releasing or replacing it destroys the object, so a pointer from
// GetInstance must not be kept across either call.
std::unique_ptr<CUiStyleConfig> g_styleConfig;

const QString kOemStyleFile = QLatin1String(mosaro::kOemStyleFile);
const QString kIconFile = QLatin1String(mosaro::kIconFile);

// A present key replaces the value; a missing one keeps it.
void ReadInt(const QSettings& file, const char* key, int& value)
{
    // A present key whose text is not a number still counts as valid and gives 0, not the default.
    const QVariant v = file.value(QLatin1String(key));
    if (v.isValid())
        value = v.toInt();
}

}  // namespace

CUiStyleConfig* CUiStyleConfig::GetInstance()
{
    if (!g_styleConfig)
        g_styleConfig = std::make_unique<CUiStyleConfig>(QCoreApplication::applicationDirPath());
    return g_styleConfig.get();
}

void CUiStyleConfig::ReleaseInstance()
{
    g_styleConfig.reset();
}

CUiStyleConfig* CUiStyleConfig::ReplaceInstance(const QString& programFolder)
{
    // The new skin is read completely before the assignment destroys the old one.
    g_styleConfig = std::make_unique<CUiStyleConfig>(programFolder);
    return g_styleConfig.get();
}

CUiStyleConfig::CUiStyleConfig(const QString& programFolder)
{
    m_iconsPath = EnterFolder(programFolder, QStringLiteral("../Resources/icons/"));
    m_resourcePath = EnterFolder(programFolder, QStringLiteral("../Resources/"));
    m_buttonsPath = EnterFolder(programFolder, QStringLiteral("../Resources/buttons/"));

    const QString userFolder = EnterFolder(programFolder, QStringLiteral("../User"));
    // Without a user folder m_oemType keeps its initial 0. With one, only an exact match of the
    // text, case included, gives 1.
    if (!userFolder.isEmpty()) {
        const QSettings config(InFolder(userFolder, QStringLiteral("Config.ini")), QSettings::IniFormat);
        m_oemType = MosaroSkinText(config, QStringLiteral("UIStyle/OEMType")) == QLatin1String(mosaro::kOemMorvik)
                        ? 1
                        : 0;
    }

    // These members have no initialisers, and ReadInt leaves a value alone when its key is
    // missing. The defaults must therefore be set before the two Read calls below, or a missing
    // key would leave a member undefined.
    m_barPlace = mosaro::kDefaultBarPlace;
    m_barHeight = mosaro::kDefaultBarHeight;
    m_contentSpace = mosaro::kDefaultContentSpace;
    m_stopBtnHeight = mosaro::kDefaultStopButtonHeight;
    m_stopBtnMaxWidth = mosaro::kDefaultStopButtonMaxWidth;
    m_stopBtnMinWidth = mosaro::kDefaultStopButtonMinWidth;
    m_oneScreenBtnHeight = mosaro::kDefaultCountButtonHeight;
    m_oneScreenBtnWidth = mosaro::kDefaultCountButtonWidth;
    m_flushColor = QColor(mosaro::kDefaultFlushGray, mosaro::kDefaultFlushGray, mosaro::kDefaultFlushGray, 255);

    ReadBarValues();
    ReadWidgetValues();
}

void CUiStyleConfig::ReadBarValues()
{
    QSettings file(InFolder(m_resourcePath, kOemStyleFile), QSettings::IniFormat);
    // The group prefixes each key read below. If the file is missing, no key is found and the
    // defaults stand.
    file.beginGroup(QStringLiteral("Mosaro_MonitoBar"));
    ReadInt(file, "BarPlace", m_barPlace);
    ReadInt(file, "BarHeight", m_barHeight);
    ReadInt(file, "ContentSpace", m_contentSpace);
    ReadInt(file, "stopbtnMinWidth", m_stopBtnMinWidth);
    ReadInt(file, "stopbtnMaxWidth", m_stopBtnMaxWidth);
    ReadInt(file, "stopbtnHeight", m_stopBtnHeight);
    ReadInt(file, "OneScreenbtnWidth", m_oneScreenBtnWidth);
    ReadInt(file, "OneScreenbtnHeight", m_oneScreenBtnHeight);
    m_barStyle = MosaroSkinText(file, QStringLiteral("style"));
}

void CUiStyleConfig::ReadWidgetValues()
{
    QSettings file(InFolder(m_resourcePath, kOemStyleFile), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Mosaro_Widget"));
    // A missing key gives an empty text, which leaves the default grey in place.
    ParseColorString(MosaroSkinText(file, QStringLiteral("flushColor")), m_flushColor);
    m_titleStyle = MosaroSkinText(file, QStringLiteral("titleStyle"));
    m_widgetStyle = MosaroSkinText(file, QStringLiteral("style"));
}

// No group is opened here, so a key inside a section must be passed as "section/key".
QString CUiStyleConfig::GetStyleValue(const QString& key, const QString& fileName) const
{
    const QSettings file(InFolder(m_resourcePath, fileName), QSettings::IniFormat);
    return MosaroSkinText(file, key);
}

QString CUiStyleConfig::GetButtonStyleSheet(const QString& group, bool hideMenuIndicator,
                                            const QString& fileName) const
{
    const QSettings file(InFolder(m_buttonsPath, fileName), QSettings::IniFormat);
    QString sheet = QStringLiteral(
        "QToolButton{background-image:url(%1);}QToolButton:hover{background-image:url(%2);}"
        "QToolButton:checked{background-image:url(%3);}QToolButton:disabled{background-image:url(%4);}");
    QStringList paths;
    // The order must match %1 to %4 in the sheet: normal, hover, checked, disabled.
    for (const char* key : {"/Normal", "/Hover", "/Check", "/Disable"})
        paths << skin::PicturePath(m_buttonsPath, MosaroSkinText(file, group + QLatin1String(key)), fileName + QLatin1Char(' ') + group + QLatin1String(key));
    // The four paths go in with one call, because chained arg calls would also replace a "%2" that
    // happened to be part of an earlier path.
    sheet = sheet.arg(paths[0], paths[1], paths[2], paths[3]);
    if (hideMenuIndicator)
        sheet += QStringLiteral("QToolButton::menu-indicator {image: None;}");
    return sheet;
}

QString CUiStyleConfig::GetPtzCursorPath(const QString& name) const
{
    if (name.isEmpty())
        return m_iconsPath;
    const QSettings file(InFolder(m_iconsPath, kIconFile), QSettings::IniFormat);
    return skin::PicturePath(m_iconsPath, MosaroSkinText(file, QStringLiteral("PTZ/") + name),
                             kIconFile + QStringLiteral(" PTZ/") + name);
}

// "10:20:30" splits at the first colon into red 10 and the rest "20:30", which splits again into
// green 20 and blue 30. With a single colon the rest serves twice, so "10:20" gives 10, 20, 20. A
// part that is not a number counts as 0.
void ParseColorString(const QString& text, QColor& color)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (text.isEmpty() || colon <= 0)
        return;
    const int red = text.left(colon).toInt();
    const QString rest = text.mid(colon + 1);
    const qsizetype second = rest.indexOf(QLatin1Char(':'));
    const int green = (second < 0 ? rest : rest.left(second)).toInt();
    const int blue = (second < 0 ? rest : rest.mid(second + 1)).toInt();
    // Qt would turn an out-of-range part into an invalid (black) colour; keep the old one instead.
    const auto inRange = [](int part) { return part >= 0 && part <= 255; };
    // The parts are checked together, so a bad one never leaves the colour half changed:
    // "10:300:30" changes nothing.
    if (inRange(red) && inRange(green) && inRange(blue))
        color.setRgb(red, green, blue, color.alpha());
}

QString MosaroSkinText(const QSettings& file, const QString& key)
{
    // A missing key gives an invalid variant, which becomes an empty text, so callers cannot tell
    // it from a key with no value.
    const QVariant value = file.value(key);
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(',')) : value.toString();
}
