/*
 * Splits Qt's messages by type: debug and info go to DebugOutput, the rest to the handler that was
 * installed before.
 */
#include "platform/QtDebugOutput.h"

#include "platform/DebugOutput.h"

#include <QString>
#include <QtGlobal>

#include <atomic>

namespace platform {
namespace {

std::atomic<QtMessageHandler> g_qtHandler{nullptr};

void RouteMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg) {
        DebugOutput(message.toUtf8().constData());
        return;
    }
    if (const QtMessageHandler qt = g_qtHandler.load())
        qt(type, context, message);
}

}  // namespace

void RouteQtDebugToDebugOutput()
{
    const QtMessageHandler previous = qInstallMessageHandler(RouteMessage);
    // On a repeated call the previous handler is RouteMessage itself; storing it would make
    // warnings recurse endlessly.
    if (previous != RouteMessage)
        g_qtHandler.store(previous);
}

}  // namespace platform
