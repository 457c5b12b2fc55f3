/*
 * Maps the mouse, enabled and checked states of a button to a state number and shows the picture
 * and text colour of that number. Event handlers pick a base state from 0 to 3, Row adds 4 when
 * the button is checked, and applyState does the showing. Depending on m_styleSheetMode the
 * picture goes into a style sheet or, scaled, into the palette. The handlers update m_hover and
 * m_pressed first, so that later events can choose the right picture.
 */
#include "Mosaro/VideoPicButton.h"

#include "app/core/util/SkinPicture.h"
#include "Mosaro/SkinFolders.h"
#include "Mosaro/UiStyleConfig.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QSettings>

namespace {

// Unchecked states 0-3; the checked states 4-7 share the colour keys.
constexpr const char* kPictureKeys[] = {"/Normal", "/Hover", "/Click", "/Disable",
                                        "/CheckNormal", "/CheckHover", "/CheckClick", "/CheckDisable"};
constexpr const char* kColorKeys[] = {"/FontNormal", "/FontHover", "/FontClick", "/FontDisable"};
// These values index kPictureKeys and kColorKeys, so their order and that of the keys must change
// together.
constexpr int kStateNormal = 0;
constexpr int kStateHover = 1;
constexpr int kStatePressed = 2;
constexpr int kStateDisabled = 3;

}  // namespace

CVideoPicButton::CVideoPicButton(QWidget* parent)
    : QToolButton(parent)
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    m_buttonsFolder = mosaro::EnterFolder(programFolder, QStringLiteral("../Resources/buttons/"));
    // EnterFolder can return an empty path; the program folder then serves as the base for the
    // files.
    if (m_buttonsFolder.isEmpty())
        m_buttonsFolder = programFolder;
}

// Call setCheckable before this, since isCheckable decides whether four or eight pictures are
// read.
void CVideoPicButton::loadPictures(const QString& group, bool styleSheetMode, const QString& fileName)
{
    const QSettings file(mosaro::InFolder(m_buttonsFolder, fileName), QSettings::IniFormat);
    const int count = isCheckable() ? 8 : 4;
    QStringList pictures;
    for (int i = 0; i < count; ++i)
        pictures << skin::PicturePath(m_buttonsFolder, MosaroSkinText(file, group + QLatin1String(kPictureKeys[i])),
                                      fileName + QLatin1Char(' ') + group + QLatin1String(kPictureKeys[i]));
    setPictures(pictures);

    // The normal colour decides for the whole set: without it the other colour keys are not read
    // and earlier colours stay.
    if (!MosaroSkinText(file, group + QLatin1String(kColorKeys[0])).isEmpty()) {
        QStringList colors;
        for (const char* key : kColorKeys)
            colors << MosaroSkinText(file, group + QLatin1String(key));
        setFontColors(colors);
    }
    m_styleSheetMode = styleSheetMode;
}

void CVideoPicButton::setPictures(const QStringList& pictures)
{
    m_pictures = pictures;
    m_checkable = isCheckable();
    // A unique connection keeps repeated calls from running on_clicked several times per toggle.
    if (m_checkable)
        connect(this, &QToolButton::toggled, this, &CVideoPicButton::on_clicked, Qt::UniqueConnection);
    applyState(Row(kStateNormal));
}

void CVideoPicButton::setFontColors(const QStringList& colors)
{
    m_fontColors = colors;
    m_colored = true;
}

// This hides QWidget::setEnabled, which is not virtual, so a call through a QWidget pointer does
// not change the picture.
void CVideoPicButton::setEnabled(bool enabled)
{
    applyState(Row(enabled ? kStateNormal : kStateDisabled));
    QToolButton::setEnabled(enabled);
}

void CVideoPicButton::applyState(int state)
{
    // A list of 4 has no checked pictures: states 4-7 would read past it.
    if (m_pictures.size() < 4 || state < 0 || state > 7 || state >= m_pictures.size())
        return;
    m_shownState = state;
    const QString& picture = m_pictures.at(state);
    // Checked states share the unchecked colours: state 6 uses colour 2. value() gives an empty
    // text when the list is too short.
    const QString color = m_fontColors.value(state % 4);
    if (m_styleSheetMode) {
        if (m_colored)
            setStyleSheet(QStringLiteral("QToolButton{ color:") + color + QStringLiteral(";background-image:url(") +
                          picture + QStringLiteral(")}"));
        else
            setStyleSheet(QStringLiteral("QToolButton{background-image:url(") + picture + QStringLiteral(")}"));
        return;
    }
    if (m_colored)
        setStyleSheet(QStringLiteral("QToolButton{ color:") + color + QStringLiteral("}"));
    ShowPicture(picture);
}

void CVideoPicButton::ShowPicture(const QString& picture)
{
    QPixmap pixmap;
    // A picture that cannot be loaded leaves the previous one showing.
    if (!pixmap.load(picture))
        return;
    QPalette shown = palette();
    shown.setBrush(backgroundRole(), QBrush(pixmap.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    setPalette(shown);
    setAutoFillBackground(true);
}

// Runs on each toggle, also one made by setChecked. In a click it comes after the hover picture
// set on release, because the base class toggles later, so a newly checked button shows 2 + 4 = 6
// until the next event.
void CVideoPicButton::on_clicked(bool checked)
{
    applyState(checked ? kStatePressed + 4 : kStatePressed);
}

void CVideoPicButton::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    applyState(Row(kStatePressed));
    QToolButton::mousePressEvent(event);
}

void CVideoPicButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    if (isEnabled())
        applyState(Row(m_hover ? kStateHover : kStateNormal));
    QToolButton::mouseReleaseEvent(event);
}

void CVideoPicButton::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    // Qt also sends enter and leave events to a disabled widget; the check keeps the disabled
    // picture in place.
    if (isEnabled())
        applyState(Row(kStateHover));
    QToolButton::enterEvent(event);
}

void CVideoPicButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    if (isEnabled())
        applyState(Row(m_pressed ? kStatePressed : kStateNormal));
    QToolButton::leaveEvent(event);
}

void CVideoPicButton::resizeEvent(QResizeEvent* event)
{
    // The palette picture is scaled to the size it was shown at, so a resize must show the state
    // again. Disabled outranks pressed, and pressed outranks hover.
    int base = kStateNormal;
    if (!isEnabled())
        base = kStateDisabled;
    else if (m_pressed)
        base = kStatePressed;
    else if (m_hover)
        base = kStateHover;
    applyState(Row(base));
    QToolButton::resizeEvent(event);
}
