#include "Mosaro/SpeedText.h"

#include "Mosaro/include/MosaroValues.h"

#include <QObject>

QString SpeedCodeText(int code)
{
    switch (code) {
    case SPEED_NORMAL_0:
    case SPEED_1:
        return QObject::tr("1X");
    case SPEED_1_8:
        return QObject::tr("1/8X");
    case SPEED_1_4:
        return QObject::tr("1/4X");
    case SPEED_1_2:
        return QObject::tr("1/2X");
    case SPEED_2:
        return QObject::tr("2X");
    case SPEED_4:
        return QObject::tr("4X");
    case SPEED_8:
        return QObject::tr("8X");
    default:
        return QString();
    }
}
