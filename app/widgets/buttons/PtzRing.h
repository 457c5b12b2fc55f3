#pragma once
// The geometry of the round direction pad: two rings of 16 points around (R, R) and the
// six-point sector shapes cut from them.
#include <QPolygon>

namespace ptzring {

// Point k (0..15) at angle k x 22.5 degrees clockwise from 12 o'clock on a ring of `radius`
// centred at (outerRadius, outerRadius).
QPolygon RingPoints(int outerRadius, int radius);
// Sector 0..7 centred on sector x 45 degrees: outer(c-22.5), outer(c), outer(c+22.5),
// inner(c+22.5), inner(c), inner(c-22.5).
QPolygon SectorPolygon(const QPolygon& outer, const QPolygon& inner, int sector);

}  // namespace ptzring
