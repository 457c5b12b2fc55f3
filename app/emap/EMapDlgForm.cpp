/*
 * Creates the widgets of the e-map window and arranges them in a grid: a title row on top, the
 * tree beside the map area, and a status strip below. The pointers stay in the form for the dialog
 * to skin and connect, while Qt's parent chain owns the widgets. Object names matter, as the
 * dialog's style sheets select some widgets by them. setupUi is meant for one run per dialog,
 * since it installs the dialog's layout.
 */
#include "app/emap/EMapDlgForm.h"

#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/containers/TopMoveWiget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSpacerItem>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// `checkable` decides whether clicked(bool) reports a changing state; maxBtn needs that for its
// toggle, the other two do not.
CPictureButton* TitleButton(QWidget* parent, const char* name, bool checkable)
{
    auto* button = new CPictureButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setCheckable(checkable);
    button->setStyleSheet(QStringLiteral("QToolButton{border:0px;}\n"));
    return button;
}

}  // namespace

void CEMapDlgForm::setupUi(QWidget* dialog)
{
    dialog->resize(830, 516);
    // Set on the dialog, this rule reaches the tool buttons below it and combines with the border
    // rule that TitleButton sets on each button.
    dialog->setStyleSheet(QStringLiteral("QToolButton{background:rgba(255, 255, 255, 0);}"));
    gridLayout_2 = new QGridLayout(dialog);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(0, 0, 0, 0);

    topWiget = new QWidget(dialog);
    topWiget->setObjectName(QStringLiteral("topWiget"));
    topWiget->setMinimumHeight(40);
    topWiget->setMaximumHeight(64);
    auto* gridLayout = new QGridLayout(topWiget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout_7"));
    TextLogoWidget = new CTopMoveWiget(topWiget);
    TextLogoWidget->setObjectName(QStringLiteral("TextLogoWidget"));
    TextLogoWidget->setMinimumSize(400, 20);
    TextLogoWidget->setMaximumSize(400, 40);
    row->addWidget(TextLogoWidget);
    m_topWidget = new QWidget(topWiget);
    m_topWidget->setObjectName(QStringLiteral("m_topWidget"));
    // The expanding policy lets this widget take the width that the logo widget leaves in the row.
    m_topWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_topWidget->setMinimumHeight(20);
    m_topWidget->setMaximumHeight(40);
    row->addWidget(m_topWidget);
    gridLayout->addLayout(row, 0, 0);

    // A child of m_topWidget but in none of its layouts; the dialog's event filter moves it to the
    // right edge on each resize.
    sysButton = new QWidget(m_topWidget);
    sysButton->setObjectName(QStringLiteral("sysButton"));
    m_sysbtnLayout = new QHBoxLayout(sysButton);
    m_sysbtnLayout->setObjectName(QStringLiteral("m_sysbtnLayout"));
    m_sysbtnLayout->setContentsMargins(0, 0, 0, 0);
    // The spacer takes up spare width, so the buttons stay at the right end when sysButton is
    // wider than they need.
    m_sysbtnLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    Minibtn = TitleButton(sysButton, "Minibtn", false);
    maxBtn = TitleButton(sysButton, "maxBtn", true);
    closeBtn = TitleButton(sysButton, "closeBtn", false);
    m_sysbtnLayout->addWidget(Minibtn);
    m_sysbtnLayout->addWidget(maxBtn);
    m_sysbtnLayout->addWidget(closeBtn);
    // The title row and the status strip span both columns; only row 1 is split.
    gridLayout_2->addWidget(topWiget, 0, 0, 1, 2);

    m_structureTree = new QTreeWidget(dialog);
    m_structureTree->setObjectName(QStringLiteral("m_structureTree"));
    // With the tree's width fixed, extra window width goes to the map area.
    m_structureTree->setFixedWidth(210);
    m_structureTree->setColumnCount(1);
    m_structureTree->header()->setVisible(false);
    gridLayout_2->addWidget(m_structureTree, 1, 0);

    m_mapWidget = new QWidget(dialog);
    m_mapWidget->setObjectName(QStringLiteral("m_mapWidget"));
    m_mapWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Left empty here: the dialog adds the map view when it first loads the maps.
    m_mapLayout = new QHBoxLayout(m_mapWidget);
    m_mapLayout->setObjectName(QStringLiteral("m_mapLayout"));
    m_mapLayout->setSpacing(0);
    m_mapLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout_2->addWidget(m_mapWidget, 1, 1);

    statusBar = new QWidget(dialog);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->setFixedHeight(25);
    gridLayout_2->addWidget(statusBar, 2, 0, 1, 2);

    // Given to no grid cell and hidden, so it takes no space in the window.
    tabWidget_2 = new QTabWidget(dialog);
    tabWidget_2->setObjectName(QStringLiteral("tabWidget_2"));
    tabWidget_2->hide();
}
