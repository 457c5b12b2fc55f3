/*
 * Builds the static widget tree of the editor page in a grid of four rows: map area and device
 * tree side by side, the title row of the picture list, the list itself, and the buttons. The map
 * view is not created here; the page adds it to mapviewLayout below the title bar. Labels and
 * buttons are left without text and skin, which the page sets after setupUi has run.
 */
#include "app/emap/EMapEditForm.h"

#include "app/emap/ListWidgetWithDrag.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/models/MyFilterTreeView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// The size given here is a default: the page replaces it for the Save, Clear and Recover buttons
// when the skin supplies both a width and a height.
CPictureButton* Button(QWidget* parent, const char* name, int w, int h)
{
    auto* button = new CPictureButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(w, h);
    return button;
}

}  // namespace

void CEMapEditForm::setupUi(QWidget* page)
{
    gridLayout = new QGridLayout(page);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    widget = new QWidget(page);
    widget->setObjectName(QStringLiteral("widget"));
    // Expanding in both directions gives the map area the spare space, since the tree has a fixed
    // width and the picture list a fixed height.
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    mapviewLayout = new QVBoxLayout(widget);
    mapviewLayout->setObjectName(QStringLiteral("mapviewLayout"));
    mapviewLayout->setSpacing(0);
    mapviewLayout->setContentsMargins(0, 0, 0, 0);
    title = new QWidget(widget);
    // The page's style sheets select this widget, mid and bottom by object name, so a renamed
    // object loses its background.
    title->setObjectName(QStringLiteral("title"));
    title->setFixedHeight(30);
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    titleRow->setSpacing(10);
    titleRow->setContentsMargins(12, 0, 12, 0);
    label_3 = new QLabel(title);
    label_3->setObjectName(QStringLiteral("label_3"));
    m_leMapName = new QLineEdit(title);
    m_leMapName->setObjectName(QStringLiteral("m_leMapName"));
    // The name is for display only; the page fills it in when a map is opened.
    m_leMapName->setEnabled(false);
    label_4 = new QLabel(title);
    label_4->setObjectName(QStringLiteral("label_4"));
    // The label takes up the rest of the row, which keeps the name field at the left.
    label_4->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    titleRow->addWidget(label_3);
    titleRow->addWidget(m_leMapName);
    titleRow->addWidget(label_4);
    mapviewLayout->addWidget(title);
    gridLayout->addWidget(widget, 0, 0);

    m_deviceTreeView = new CMyFilterTreeView(page);
    m_deviceTreeView->setObjectName(QStringLiteral("m_deviceTreeView"));
    // Fixed, not only capped: a reload gives the tree a new, collapsed model, and the layout would
    // otherwise shrink the column to the width of the root row.
    m_deviceTreeView->setFixedWidth(180);
    m_deviceTreeView->setDragEnabled(true);
    // Devices can be dragged out of the tree, but nothing can be dropped into it.
    m_deviceTreeView->setDragDropMode(QAbstractItemView::DragOnly);
    m_deviceTreeView->header()->setVisible(false);
    gridLayout->addWidget(m_deviceTreeView, 0, 1);

    mid = new QWidget(page);
    mid->setObjectName(QStringLiteral("mid"));
    mid->setMinimumHeight(30);
    auto* midRow = new QHBoxLayout(mid);
    midRow->setObjectName(QStringLiteral("horizontalLayout"));
    label = new QLabel(mid);
    label->setObjectName(QStringLiteral("label"));
    // The font is a copy, so changes to it have no effect until it is set back on the label.
    QFont bold = label->font();
    bold.setPointSize(10);
    bold.setBold(true);
    label->setFont(bold);
    label_2 = new QLabel(mid);
    label_2->setObjectName(QStringLiteral("label_2"));
    QFont small = label_2->font();
    small.setPointSize(9);
    label_2->setFont(small);
    newMapSource = Button(mid, "newMapSource", 76, 20);
    midRow->addWidget(label);
    midRow->addWidget(label_2);
    midRow->addWidget(newMapSource);
    gridLayout->addWidget(mid, 1, 0, 1, 3);

    mapSourceList = new CListWidgetWithDrag(page);
    mapSourceList->setObjectName(QStringLiteral("mapSourceList"));
    mapSourceList->setFixedHeight(140);
    mapSourceList->setViewMode(QListView::IconMode);
    // Static keeps the user from moving pictures about, and Adjust lays them out again when the
    // list is resized.
    mapSourceList->setMovement(QListView::Static);
    mapSourceList->setResizeMode(QListView::Adjust);
    mapSourceList->setSpacing(12);
    // The page scales its icons to this same size, so the two places have to change together.
    mapSourceList->setIconSize(QSize(130, 90));
    mapSourceList->setDragEnabled(false);
    gridLayout->addWidget(mapSourceList, 2, 0, 1, 3);

    bottom = new QWidget(page);
    bottom->setObjectName(QStringLiteral("bottom"));
    bottom->setMinimumHeight(35);
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    bottomRow->setSpacing(6);
    bottomRow->setContentsMargins(9, 0, 9, 0);
    // The expanding spacer pushes the three buttons to the right edge.
    bottomRow->addItem(new QSpacerItem(396, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    saveBtn = Button(bottom, "saveBtn", 100, 24);
    clearBtn = Button(bottom, "clearBtn", 100, 24);
    backBtn = Button(bottom, "backBtn", 100, 24);
    bottomRow->addWidget(saveBtn);
    bottomRow->addWidget(clearBtn);
    bottomRow->addWidget(backBtn);
    gridLayout->addWidget(bottom, 3, 0, 1, 3);
}
