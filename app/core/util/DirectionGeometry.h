#pragma once
// Geometry of a circular eight-direction control: eight points on a circle of radius r and the
// four quarter sectors between them.
#include <QPoint>

void GetDirectionPoints(int radius, QPoint points[8]);
void GetUpSector(int offset, const QPoint points[8], QPoint out[4]);
void GetRightSector(int offset, const QPoint points[8], QPoint out[4]);
void GetDownSector(int offset, const QPoint points[8], QPoint out[4]);
void GetLeftSector(int offset, const QPoint points[8], QPoint out[4]);
