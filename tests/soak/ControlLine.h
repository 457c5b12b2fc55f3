#pragma once
// One lasting connection to the simulator's control port: a batch of commands is written at once
// and their answers read in order, so a hundred alarms a second cost no connection each.
#include <QString>
#include <QStringList>
#include <QTcpSocket>

#include <map>

namespace soak {

class ControlLine {
public:
    bool Connect(const QString& ip, quint16 port);
    // The answer of each line ("OK ..." or "ERR ..."; lines before it, as `list` gives, joined in
    // front with newlines); "ERR no answer" for lines the deadline left unanswered.
    QStringList Send(const QStringList& lines);
    QString Send(const QString& line) { return Send(QStringList{line}).value(0); }

private:
    QTcpSocket m_socket;
};

// The counters of a device from its `stats` answer, by name (logins, frames, sessions, streams ...);
// empty for an error answer.
std::map<QString, qint64> ParseStats(const QString& answer);

}  // namespace soak
