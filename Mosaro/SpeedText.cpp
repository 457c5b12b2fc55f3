/*
 * Looks a speed code up in a small table and translates the text found. SPEED_NORMAL_0 and SPEED_1
 * share the text 1X.
 */
#include "Mosaro/SpeedText.h"

#include "Mosaro/include/MosaroValues.h"

#include <QObject>

namespace {

const struct {
    int code;
    const char* text;
} kSpeedTexts[] = {
    {SPEED_NORMAL_0, QT_TR_NOOP("1X")}, {SPEED_1_8, QT_TR_NOOP("1/8X")}, {SPEED_1_4, QT_TR_NOOP("1/4X")},
    {SPEED_1_2, QT_TR_NOOP("1/2X")},    {SPEED_1, QT_TR_NOOP("1X")},     {SPEED_2, QT_TR_NOOP("2X")},
    {SPEED_4, QT_TR_NOOP("4X")},        {SPEED_8, QT_TR_NOOP("8X")},
};

}  // namespace

QString SpeedCodeText(int code)
{
    for (const auto& entry : kSpeedTexts) {
        // Translated at each lookup, so the text follows the translator installed at that moment.
        if (entry.code == code)
            return QObject::tr(entry.text);
    }
    return QString();
}
