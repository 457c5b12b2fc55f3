#pragma once
// SIGTERM and SIGINT (a desktop session's end, a Ctrl+C) ask for the program's normal close: the
// handler only writes a byte into a pipe, and the GUI thread turns it into sig_CloseAsked, so
// the close runs where every other close runs, with the modules stopped, the files saved and the
// backup program ended.
#include <QObject>

#include <memory>

class QSocketNotifier;

class CCloseSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one object per process. Without a pipe the signals keep their
    // default effect.
    explicit CCloseSignals(QObject* parent = nullptr);
    ~CCloseSignals() override;

    bool IsInstalled() const { return m_notifier != nullptr; }

signals:
    // The number of the signal that arrived; emitted on the GUI thread.
    void sig_CloseAsked(int signalNumber);

private:
    void Drain();

    QSocketNotifier* m_notifier = nullptr;
};
