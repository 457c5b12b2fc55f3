#pragma once
#include <QString>

// The speed text of a playback speed code; empty for a code outside the table.
QString SpeedCodeText(int code);
