#pragma once
// What the tour runner does to the live windows; the runner knows nothing else of them.
#include <QByteArray>

class XMLChannel;

class IMonitorProjectHandler {
public:
    // The window must not be touched by the tour.
    virtual bool IsWindowBusy(int window) = 0;
    // Closes the videos of windows 0 to count-1.
    virtual void CloseWindows(int count) = 0;
    // "<device id>:<channel>" of the window's video; empty when it shows none.
    virtual QByteArray GetWindowKey(int window) = 0;
    virtual int OpenChannel(const XMLChannel& channel, int window) = 0;
    // Never called by the runner; 0.
    virtual int Reserved(int a, int b, int c, int d) = 0;
    virtual int CloseChannel(int devId, int channel, int window) = 0;

protected:
    ~IMonitorProjectHandler() = default;
};
