/*
 * Builds a fixed-size notification record from a text and a time, and pushes it to the application
 * context stamped with the current time.
 */
#include "app/devices/OperatorEvent.h"

#include "app/core/AppContext.h"
#include "app/core/util/FixedText.h"
#include "app/devices/DevicesConstants.h"

#include <QDateTime>

#include <cstring>

namespace devices {

COMMAND_MSG MakeOperatorEvent(const QString& text, int64_t now)
{
    COMMAND_MSG msg;
    std::memset(&msg, 0, sizeof msg);
    msg.Code = kEventCode;
    msg.Kind = kEventKind;
    msg.SubType = kEventSubType;
    msg.Param5 = static_cast<int32_t>(now);
    const QByteArray utf8 = text.toUtf8();
    // The length is in UTF-8 bytes, not characters, since a character outside ASCII takes several.
    CopyFixedText(msg.Text1, sizeof msg.Text1, utf8.constData(), static_cast<size_t>(utf8.size()));
    return msg;
}

void LogOperatorEvent(CAppContext& context, const QString& text)
{
    const COMMAND_MSG msg = MakeOperatorEvent(text, QDateTime::currentSecsSinceEpoch());
    context.PushGuiMessage(&msg);
}

}  // namespace devices
