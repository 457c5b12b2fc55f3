#pragma once
// The floating control panel of the map view: four arrows, a zoom slider and two zoom buttons.
#include <QWidget>

class QSlider;
class QToolButton;

class CMapControlPanel : public QWidget {
public:
    explicit CMapControlPanel(QWidget* parent);

    QToolButton* up;
    QToolButton* down;
    QToolButton* left;
    QToolButton* right;
    QSlider* slider;
    QToolButton* smaller;
    QToolButton* larger;
};
