/*
 * Builds the linkage page's widget tree in code: a type bar on top, two panes in the middle and a
 * save bar at the bottom. Small helpers create, name and place the widgets, and setupUi stores
 * those the page needs in its members. Captions, list entries and colours are not set here, so the
 * form is blank until the page fills it. Qt's parent links own every widget and layout.
 */
#include "app/alarm/AlarmLinkageForm.h"

#include "app/widgets/buttons/PictureButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace {

// Returns the same pointer with its concrete type, so a widget can be created, named and stored in
// one expression. The object names matter beyond debugging: the page's style sheets select widgets
// by them, such as #frame and #m_widgetLink.
template <typename W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel* BoldLabel(QWidget* parent, const char* name)
{
    auto* label = Named(new QLabel(parent), name);
    // font() gives a copy, so the change takes effect only through setFont.
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// A box's grid: its bold title on top, then one row a (label, field) pair; a pair without a
// field spans both columns.
void PlaceFields(QWidget* box, const char* gridName, QLabel* title,
                 std::initializer_list<std::pair<QWidget*, QWidget*>> rows)
{
    // Constructing the grid with the box as parent installs it as the box's layout, so the box
    // must not have one yet.
    auto* grid = Named(new QGridLayout(box), gridName);
    grid->setAlignment(Qt::AlignLeft);
    grid->addWidget(title, 0, 0, 1, 2);
    // Row 0 holds the title. For linkbase the window number lands in row 1, the stay time in row 2
    // and the preset in row 3.
    int row = 1;
    for (const auto& [label, field] : rows) {
        // The lone widget is passed in the label's place, as the recording check box and the row
        // of reaction buttons are.
        if (field == nullptr) {
            grid->addWidget(label, row++, 0, 1, 2);
            continue;
        }
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row++, 1);
    }
}

}  // namespace

// To be called once, on a form that has no layout yet; a second call would create a second set of
// widgets and overwrite the pointers to the first.
void Ui_CAlarmLinkagePage::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("CAlarmLinkagePage"));
    form->resize(862, 771);
    verticalLayout = Named(new QVBoxLayout(form), "verticalLayout");
    // With no spacing or margins the bars and panes meet edge to edge, so their backgrounds show
    // no gaps.
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    m_widgetAlarmType = Named(new QWidget(form), "m_widgetAlarmType");
    m_widgetAlarmType->setFixedHeight(30);
    auto* typeRow = new QHBoxLayout(m_widgetAlarmType);
    m_lbAlarmType = Named(new QLabel(m_widgetAlarmType), "m_lbAlarmType");
    m_cmbAlarmType = Named(new QComboBox(m_widgetAlarmType), "m_cmbAlarmType");
    m_cmbAlarmType->setMinimumWidth(90);
    typeRow->addWidget(m_lbAlarmType);
    typeRow->addWidget(m_cmbAlarmType);
    // The stretch takes the spare width and keeps the label and combo box at the left.
    typeRow->addStretch();
    verticalLayout->addWidget(m_widgetAlarmType);

    auto* panes = new QWidget(form);
    // Kept as a member because the page takes both panes out and puts them back in the other order
    // for some skins.
    paneLayout = Named(new QHBoxLayout(panes), "paneLayout");
    paneLayout->setSpacing(0);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    m_widgetLeft = Named(new QWidget(panes), "m_widgetLeft");
    auto* left = new QVBoxLayout(m_widgetLeft);
    left->setContentsMargins(0, 0, 0, 0);
    m_tableAlarm = Named(new QTableWidget(m_widgetLeft), "m_tableAlarm");
    // The stretch of 1 gives spare height to the table, while the frame below keeps the height its
    // editors need.
    left->addWidget(m_tableAlarm, 1);

    frame = Named(new QFrame(m_widgetLeft), "frame");
    auto* frameLayout = new QVBoxLayout(frame);
    auto* linkChannel = Named(new QWidget(frame), "linkChannel");
    auto* channelRow = new QHBoxLayout(linkChannel);
    m_lbLinkChannle = BoldLabel(linkChannel, "m_lbLinkChannle");
    channelRow->addWidget(m_lbLinkChannle);

    linkbase = Named(new QGroupBox(linkChannel), "linkbase");
    m_lbLinkParam = BoldLabel(linkbase, "m_lbLinkParam");
    m_lbWndNo = Named(new QLabel(linkbase), "m_lbWndNo");
    m_cmbWndNo = Named(new QComboBox(linkbase), "m_cmbWndNo");
    m_lbStayTime = Named(new QLabel(linkbase), "m_lbStayTime");
    m_editStayTime = Named(new QLineEdit(linkbase), "m_editStayTime");
    m_lbPreset = Named(new QLabel(linkbase), "m_lbPreset");
    m_spPreset = Named(new QComboBox(linkbase), "m_spPreset");
    // The order of the pairs is the order of the rows on screen.
    PlaceFields(linkbase, "m_gridBase", m_lbLinkParam,
                {{m_lbWndNo, m_cmbWndNo}, {m_lbStayTime, m_editStayTime}, {m_lbPreset, m_spPreset}});
    channelRow->addWidget(linkbase);

    linkWall = Named(new QGroupBox(linkChannel), "linkWall");
    m_lbLinkWall = BoldLabel(linkWall, "m_lbLinkWall");
    m_lbDecorde = Named(new QLabel(linkWall), "m_lbDecorde");
    m_cmbDecoder = Named(new QComboBox(linkWall), "m_cmbDecoder");
    m_lbDecChannel = Named(new QLabel(linkWall), "m_lbDecChannel");
    m_cmbDecoderChannel = Named(new QComboBox(linkWall), "m_cmbDecoderChannel");
    PlaceFields(linkWall, "m_gridWall", m_lbLinkWall, {{m_lbDecorde, m_cmbDecoder}, {m_lbDecChannel, m_cmbDecoderChannel}});
    channelRow->addWidget(linkWall);
    channelRow->addStretch();
    frameLayout->addWidget(linkChannel);

    auto* widget1 = Named(new QWidget(frame), "widget1");
    auto* boxesRow = new QHBoxLayout(widget1);
    m_groupBoxLinkSave = Named(new QGroupBox(widget1), "m_groupBoxLinkSave");
    m_lbLinkStore = BoldLabel(m_groupBoxLinkSave, "m_lbLinkStore");
    m_ckLinkSave = Named(new QCheckBox(m_groupBoxLinkSave), "m_ckLinkSave");
    m_lbtimeBeforeAlarm = Named(new QLabel(m_groupBoxLinkSave), "m_lbtimeBeforeAlarm");
    m_cmbTimeBefore = Named(new QComboBox(m_groupBoxLinkSave), "m_cmbTimeBefore");
    m_lbTimeAfterAlarm = Named(new QLabel(m_groupBoxLinkSave), "m_lbTimeAfterAlarm");
    m_cmbTimeAfter = Named(new QComboBox(m_groupBoxLinkSave), "m_cmbTimeAfter");
    // The check box carries its own caption and so needs no label beside it.
    PlaceFields(m_groupBoxLinkSave, "m_gridStore", m_lbLinkStore,
                {{m_ckLinkSave, nullptr}, {m_lbtimeBeforeAlarm, m_cmbTimeBefore}, {m_lbTimeAfterAlarm, m_cmbTimeAfter}});
    boxesRow->addWidget(m_groupBoxLinkSave);

    m_groupBoxAlarmReport = Named(new QGroupBox(widget1), "m_groupBoxAlarmReport");
    m_lbAlarmReport = BoldLabel(m_groupBoxAlarmReport, "m_lbAlarmReport");
    m_btnEmap = Named(new CPictureButton(m_groupBoxAlarmReport), "m_btnEmap");
    m_btnAlarmCap = Named(new CPictureButton(m_groupBoxAlarmReport), "m_btnAlarmCap");
    m_btnSound = Named(new CPictureButton(m_groupBoxAlarmReport), "m_btnSound");
    // The three buttons share one plain widget, so that PlaceFields can treat them as a single
    // field across both columns.
    auto* reactions = new QWidget(m_groupBoxAlarmReport);
    auto* reactionRow = new QHBoxLayout(reactions);
    // The box's grid already adds margins; a second set here would indent the buttons against the
    // title.
    reactionRow->setContentsMargins(0, 0, 0, 0);
    for (CPictureButton* button : {m_btnEmap, m_btnAlarmCap, m_btnSound})
        reactionRow->addWidget(button);
    PlaceFields(m_groupBoxAlarmReport, "m_gridNotice", m_lbAlarmReport, {{reactions, nullptr}});
    boxesRow->addWidget(m_groupBoxAlarmReport);
    boxesRow->addStretch();
    frameLayout->addWidget(widget1);
    left->addWidget(frame);

    m_widgetRight = Named(new QWidget(panes), "m_widgetRight");
    // Together with the tree's minimum of 150 this keeps the pane narrow, however wide the page
    // becomes.
    m_widgetRight->setMaximumWidth(200);
    auto* right = new QVBoxLayout(m_widgetRight);
    right->setContentsMargins(0, 0, 0, 0);
    m_treeDevice = Named(new QTreeView(m_widgetRight), "m_treeDevice");
    m_treeDevice->setMinimumWidth(150);
    m_treeDevice->setHeaderHidden(true);
    // Without this bar, a row wider than the pane is cut off at its edge.
    m_treeDevice->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    right->addWidget(m_treeDevice);
    // Only the left pane has a stretch factor, so it takes the width the tree leaves over.
    paneLayout->addWidget(m_widgetLeft, 1);
    paneLayout->addWidget(m_widgetRight);
    // The bars have fixed heights of 30 and 36, so at the initial height of 771 the panes get 705.
    verticalLayout->addWidget(panes, 1);

    m_widgetLink = Named(new QWidget(form), "m_widgetLink");
    m_widgetLink->setFixedHeight(36);
    auto* saveRow = new QHBoxLayout(m_widgetLink);
    // Placed before the buttons, the stretch pushes them to the right end of the bar.
    saveRow->addStretch();
    m_btnSave = Named(new CPictureButton(m_widgetLink), "m_btnSave");
    m_btnCancel = Named(new CPictureButton(m_widgetLink), "m_btnCancel");
    saveRow->addWidget(m_btnSave);
    saveRow->addWidget(m_btnCancel);
    verticalLayout->addWidget(m_widgetLink);
}
