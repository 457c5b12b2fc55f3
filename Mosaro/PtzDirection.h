#pragma once
// Which PTZ command the pointer's place on a cell's surface points at: the centre dead zone, or
// one of eight sectors around it.
namespace mosaro {

// tan(pi/8) and tan(3pi/8) with pi taken as 3.1415926.
extern const double kTanPiOver8;
extern const double kTan3PiOver8;

// The PtzMouse_type (1-8) of an offset from the centre (dy grows downwards); 0 for (0, 0).
int PtzDirectionOf(int dx, int dy);

// The cursor code at (x, y) of a surface with the given halves and dead zones: 0 inside the dead
// zone, else the direction.
int PtzPointerCode(int x, int y, int halfWidth, int halfHeight, int deadZoneX, int deadZoneY);

}  // namespace mosaro
