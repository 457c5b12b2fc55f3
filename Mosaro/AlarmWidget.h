#pragma once
// An alarm cell: the common cell with a stop button in its title bar.
#include "Mosaro/VideoWidget.h"

class CVideoPicButton;

class CAlarmWidget : public CVideoWidget {
    Q_OBJECT
public:
    CAlarmWidget(QWidget* parent, int index);

    CVideoPicButton* StopButton() const { return m_stopButton; }

public slots:
    void slot_onStopClick();

private:
    CVideoPicButton* m_stopButton;
};
