#pragma once
// What the backup client needs from the main window.
class QWidget;

class IBackupClientHost {
public:
    virtual ~IBackupClientHost() = default;
    // The backup state changed; the main window tells its pages.
    virtual void OnBackupStateChanged() = 0;
    // The backup program ended during a shutdown: finish it without asking again.
    virtual void FinishShutdown(bool restart) = 0;
    // Parent of the wait box shown while the backup program quits.
    virtual QWidget* WaitBoxParent() = 0;
};
