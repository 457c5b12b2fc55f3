/*
 * Builds the pad by stacking nine full-size buttons at one origin and masking each to its own
 * polygon, so mask coordinates are also pad coordinates. The skin, read from the application
 * context or passed by the caller, gives the size, the radii and the pictures. Build puts the
 * pictures in a style sheet on the pad, then cuts eight sectors and a centre from two rings that
 * share one middle point.
 */
#include "app/widgets/buttons/PTZButtons.h"

#include "app/core/AppContext.h"
#include "app/widgets/WidgetConstants.h"
#include "app/widgets/buttons/PtzRing.h"
#include "app/widgets/buttons/PushButton.h"

#include <QRegion>

CPTZButtons::CPTZButtons(QWidget* parent) : CPTZButtons(SkinFromContext(), parent) {}

CPTZButtons::CPTZButtons(const PTZ_PAD_SKIN& skin, QWidget* parent) : QWidget(parent)
{
    Build(skin);
}

PTZ_PAD_SKIN CPTZButtons::SkinFromContext()
{
    const CAppContext* context = CAppContext::GetInstance();
    PTZ_PAD_SKIN skin;
    skin.size = QSize(context->m_skin.ptzWheelWidth, context->m_skin.ptzWheelHeight);
    skin.outRadius = context->m_skin.ptzOutRadius;
    skin.inRadius = context->m_skin.ptzInRadius;
    QString disabled;  // read with the others, never shown
    context->GetButtonImages(QLatin1String(widgets::kPtzSkinGroup), skin.normal, skin.hover, skin.checked, disabled,
                             QLatin1String(widgets::kPicSettingFile));
    return skin;
}

void CPTZButtons::Build(const PTZ_PAD_SKIN& skin)
{
    setStyleSheet(QString::fromLatin1(widgets::kPtzPadStyle).arg(skin.normal, skin.hover, skin.checked));
    m_padSize = skin.size;
    setFixedSize(m_padSize);

    const QPolygon outer = ptzring::RingPoints(skin.outRadius, skin.outRadius);
    const QPolygon inner = ptzring::RingPoints(skin.outRadius, skin.inRadius);
    // The order matters: index i goes to SectorPolygon, which counts clockwise from the top in
    // 45-degree steps, so index 2 lies at 90 degrees and must be the right button.
    CPushButton** sectors[widgets::kPtzSectors] = {&m_btnUp,   &m_btnUpRight,  &m_btnRight, &m_btnDownRight,
                                                   &m_btnDown, &m_btnDownLeft, &m_btnLeft,  &m_btnUpLeft};
    for (int i = 0; i < widgets::kPtzSectors; ++i)
        *sectors[i] = MakePart(ptzring::SectorPolygon(outer, inner, i));
    m_btnCenter = MakePart(inner);
    // Toggle mode reads isChecked() on release, so the centre has to be checkable as well.
    m_btnCenter->setCheckable(true);
    m_btnCenter->setToggleMode(true);
}

CPushButton* CPTZButtons::MakePart(const QPolygon& shape)
{
    auto* part = new CPushButton(this);
    // With an inner radius of 0 the inner ring shrinks to one point, and the centre's region is
    // empty.
    const QRegion region(shape, Qt::OddEvenFill);
    if (region.isEmpty()) {
        // An empty mask would mean "no mask" to Qt: a part without a shape takes no input at all.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    } else {
        part->setMask(region);
    }
    part->setFixedSize(m_padSize);
    part->move(0, 0);
    part->setFocusPolicy(Qt::NoFocus);
    part->setStyleSheet(QLatin1String(widgets::kPtzPartStyle));
    return part;
}
