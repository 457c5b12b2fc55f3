#pragma once
// The hand-over between a later start of the program and the running instance: the later start
// connects to a local endpoint and sends at most one word; the running instance reads it.
#include <QByteArray>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace core {

// The endpoint both starts agree on: $XDG_RUNTIME_DIR/Tavren3.handover, else a per-user name in
// the temp folder (the run-time folder is the user's own; the temp folder is shared).
QString HandOverEndpoint();

// What a later start with `arguments` (program first) writes to a running instance: the last
// argument once for every "-Auto" among them; nothing otherwise.
QByteArray HandOverMessage(const QStringList& arguments);

// Whether a later start ends after the prompt: an instance answered and the first argument is
// not exactly "-Auto".
bool MustStopAsSecondStart(bool instanceAnswered, const QStringList& arguments);

// Connects to `endpoint` within `connectMs`; when it answers, writes HandOverMessage and closes.
// Returns whether an instance answered.
bool SendHandOver(const QString& endpoint, const QStringList& arguments, int connectMs);

// Listens on `endpoint` for this user only; a stale endpoint file left by a crash is removed and
// listening tried once more.
bool ListenForHandOver(QLocalServer& server, const QString& endpoint);

struct HandOverWord {
    QString word;      // empty when nothing came before the sender closed or the wait ended
    bool valid = true; // false for a word longer than kHandOverMaxWord bytes
};

// Reads the first whitespace-delimited word from `socket`, waiting at most `waitMs` in all.
HandOverWord ReadHandOverWord(QLocalSocket& socket, int waitMs);

}  // namespace core
