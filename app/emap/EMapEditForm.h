#pragma once
// The widgets of the e-map editor page: the map area with the open map's name, the device tree,
// the picture list with its title row, and the Save, Clear and Recover buttons.
#include <QWidget>

class CListWidgetWithDrag;
class CMyFilterTreeView;
class CPictureButton;
class QGridLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

struct CEMapEditForm {
    void setupUi(QWidget* page);

    QGridLayout* gridLayout = nullptr;
    QWidget* widget = nullptr;
    QVBoxLayout* mapviewLayout = nullptr;
    QWidget* title = nullptr;
    QLabel* label_3 = nullptr;
    QLineEdit* m_leMapName = nullptr;
    QLabel* label_4 = nullptr;
    CMyFilterTreeView* m_deviceTreeView = nullptr;
    QWidget* mid = nullptr;
    QLabel* label = nullptr;
    QLabel* label_2 = nullptr;
    CPictureButton* newMapSource = nullptr;
    CListWidgetWithDrag* mapSourceList = nullptr;
    QWidget* bottom = nullptr;
    CPictureButton* saveBtn = nullptr;
    CPictureButton* clearBtn = nullptr;
    CPictureButton* backBtn = nullptr;
};
