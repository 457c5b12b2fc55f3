#pragma once
// The application object: the Qt application plus the local server through which a later start
// of the program reaches this one.
#include <QApplication>
#include <QString>

class QLocalServer;

class CMyApplication : public QApplication {
    Q_OBJECT
public:
    // Attempts the hand-over to a running instance, then listens for later starts.
    CMyApplication(int& argc, char** argv);
    ~CMyApplication() override;

    // Whether a running instance answered the hand-over during construction.
    bool InstanceAnswered() const { return m_instanceAnswered; }
    // The exit code the hand-over asked for (123 after a start without arguments reached a running
    // instance); 0 when it asked for none.
    int RequestedExitCode() const { return m_requestedExitCode; }
    // Whether this instance accepts hand-overs.
    bool IsListening() const;

signals:
    // A later start connected and sent a word other than "-Auto".
    void resetApp(QString word);

public slots:
    void newLocalSocketConnection();

private:
    QLocalServer* m_localServer = nullptr;
    bool m_instanceAnswered = false;
    int m_requestedExitCode = 0;
};
