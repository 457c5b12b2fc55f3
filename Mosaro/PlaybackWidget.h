#pragma once
// A playback cell: hidden title bar, a speed text and a configuration button.
#include "Mosaro/VideoWidget.h"

class CPictureIcon;

class CPlaybackWidget : public CVideoWidget {
    Q_OBJECT
public:
    CPlaybackWidget(QWidget* parent, int index);

    CPictureIcon* ConfigButton() const { return m_configButton; }

public slots:
    void slot_wndMesInfo(WndMessage_type kind, int number, QString text) override;
    void slot_configClicked();

private:
    CPictureIcon* m_configButton;
};
