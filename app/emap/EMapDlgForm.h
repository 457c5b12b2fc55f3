#pragma once
// The widgets of the e-map viewer dialog: a title bar with its three buttons, the tree of maps,
// the area that receives the map view and a status bar.
#include <QWidget>

class CPictureButton;
class CTopMoveWiget;
class QGridLayout;
class QHBoxLayout;
class QTabWidget;
class QTreeWidget;

struct CEMapDlgForm {
    void setupUi(QWidget* dialog);

    QGridLayout* gridLayout_2 = nullptr;
    QWidget* topWiget = nullptr;
    CTopMoveWiget* TextLogoWidget = nullptr;
    QWidget* m_topWidget = nullptr;
    QWidget* sysButton = nullptr;
    QHBoxLayout* m_sysbtnLayout = nullptr;
    CPictureButton* Minibtn = nullptr;
    CPictureButton* maxBtn = nullptr;
    CPictureButton* closeBtn = nullptr;
    QTreeWidget* m_structureTree = nullptr;
    QWidget* m_mapWidget = nullptr;
    QHBoxLayout* m_mapLayout = nullptr;
    QWidget* statusBar = nullptr;
    QTabWidget* tabWidget_2 = nullptr;
};
