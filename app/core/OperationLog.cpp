/*
 * Builds an operation-log record from a line of text and pushes it into the GUI inbox, with the
 * time passed in separately so that the record depends on its arguments alone.
 */
#include "app/core/OperationLog.h"

#include "app/core/AppContext.h"
#include "app/core/util/FixedText.h"

#include <QDateTime>

namespace core {

COMMAND_MSG OperationLogRecord(const QString& text, int64_t now)
{
    // Value-initialised, so fields not set below are zero.
    COMMAND_MSG msg{};
    msg.Code = kOperationLogCode;
    msg.Kind = MSG_KIND_NOTIFY;
    msg.SubType = kOperationLogSubType;
    // The field has 32 bits, so seconds up to 2147483647, in January 2038, fit.
    msg.Param5 = static_cast<int32_t>(now);
    const QByteArray bytes = text.toUtf8();
    CopyFixedText(msg.Text1, sizeof msg.Text1, bytes.constData(), static_cast<size_t>(bytes.size()));
    return msg;
}

int PostOperationLog(const QString& text)
{
    const COMMAND_MSG msg = OperationLogRecord(text, QDateTime::currentSecsSinceEpoch());
    return CAppContext::GetInstance()->PushGuiMessage(&msg);
}

}  // namespace core
