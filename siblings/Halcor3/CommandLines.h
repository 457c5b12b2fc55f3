#pragma once
// How Halcor3 reads its command lines: complete lines come off the front of the bytes received,
// and only the exact command texts this side takes count.
#include <QByteArray>
#include <QList>

namespace halcor {

// Takes every complete line off the front of `buffer` and returns the commands among them in
// order; other lines (and the resume command, which only the client sends) are skipped.
QList<int> TakeCommands(QByteArray& buffer);

// More bytes without a line feed than any command has: the peer does not speak the protocol.
bool IsOverlong(const QByteArray& buffer);

}  // namespace halcor
