// The device list page: its form, texts, protocol options, styles and connections.
#include "app/devices/DeviceAddPage.h"

#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/records/ProtocolIds.h"
#include "app/devices/DevicesConstants.h"
#include "app/devices/DeviceTexts.h"
#include "app/devices/PageKit.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/containers/EladticTitle.h"
#include "app/widgets/WidgetConstants.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace devices;

namespace {

// Period in milliseconds at which the page's timer calls CheckSearchTime.
constexpr int kSearchCheckMs = 1000;

QWidget* MakeBox(QWidget* parent, const char* name)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QHBoxLayout* ButtonRow(QWidget* box)
{
    auto* row = new QHBoxLayout(box);
    row->setSpacing(12);
    row->setContentsMargins(4, 0, 0, 0);
    return row;
}

}  // namespace

CDeviceAddPage::CDeviceAddPage(QWidget* parent) : QWidget(parent), m_center(*CDataCenter::GetInstance())
{
    // Wall-clock time is the default source; SetClock can replace it afterwards.
    m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    // The order matters: SetupTables and ApplyStyles work on the tables, labels, radio buttons and
    // boxes that BuildForm creates.
    BuildForm();
    SetupTables();
    ApplyStyles();
    // Checking a button in code does not raise the group's buttonClicked, so slot_tabChange does
    // not run and m_selectProtocol is set by hand below.
    radio_All->setChecked(true);
    widget_radio->hide();
    m_selectProtocol = kAllProtocols;
    // ChangeDevInfoResult emits both types from the dispatch thread, and a queued delivery to this
    // page needs them registered.
    qRegisterMetaType<KD_NET_CONFIGURE>("KD_NET_CONFIGURE");
    qRegisterMetaType<LOGININFO>("LOGININFO");
    MakeConnections();
    // Created stopped; SetSearchControls starts it when the search controls are locked.
    m_searchTimer = new QTimer(this);
    m_searchTimer->setInterval(kSearchCheckMs);
    connect(m_searchTimer, &QTimer::timeout, this, &CDeviceAddPage::CheckSearchTime);
}

CDeviceAddPage::~CDeviceAddPage() = default;

// Stacks two bordered boxes with a 5 pixel gap between them: the managed devices above, the search
// tools and result table below. Object names matter here, because ApplyStyles selects widget_2 and
// m_btnWidget by name.
void CDeviceAddPage::BuildForm()
{
    setObjectName(QStringLiteral("CDeviceAddPage"));
    resize(799, 572);
    auto* vertical = new QVBoxLayout(this);
    vertical->setSpacing(0);
    vertical->setContentsMargins(5, 0, 0, 0);

    widget_2 = MakeBox(this, "widget_2");
    widget_2->setMinimumHeight(340);
    auto* upper = new QVBoxLayout(widget_2);
    upper->setSpacing(1);
    upper->setContentsMargins(0, 0, 0, 0);
    labelup = new QLabel(widget_2);
    labelup->setObjectName(QStringLiteral("labelup"));
    labelup->setMinimumHeight(20);
    labelup->setIndent(5);
    upper->addWidget(labelup);
    QWidget* managedButtons = MakeBox(widget_2, "widget_3");
    managedButtons->setMinimumHeight(30);
    QHBoxLayout* managedRow = ButtonRow(managedButtons);
    m_btnAdd = MakeButton(managedButtons, "m_btnAdd", "Dev.Add");
    m_btnEdit = MakeButton(managedButtons, "m_btnEdit", "Dev.Modify");
    m_btnDel = MakeButton(managedButtons, "m_btnDel", "Dev.Delete");
    for (CPictureButton* button : {m_btnAdd, m_btnEdit, m_btnDel}) {
        button->setFixedSize(100, 24);
        managedRow->addWidget(button);
    }
    managedRow->addStretch();
    upper->addWidget(managedButtons);
    m_tableWidget = new QTableWidget(widget_2);
    m_tableWidget->setObjectName(QStringLiteral("m_tableWidget"));
    upper->addWidget(m_tableWidget);
    vertical->addWidget(widget_2);

    QWidget* gap = MakeBox(this, "widget_6");
    gap->setFixedHeight(5);
    vertical->addWidget(gap);

    m_btnWidget = MakeBox(this, "m_btnWidget");
    m_btnWidget->setMinimumHeight(200);
    m_btnWidget->setMaximumHeight(300);
    auto* lower = new QVBoxLayout(m_btnWidget);
    lower->setSpacing(0);
    lower->setContentsMargins(0, 0, 0, 0);
    labdown = new QLabel(m_btnWidget);
    labdown->setObjectName(QStringLiteral("labdown"));
    labdown->setMinimumHeight(20);
    labdown->setIndent(5);
    lower->addWidget(labdown);
    QWidget* resultBox = MakeBox(m_btnWidget, "widget_4");
    auto* resultGrid = new QGridLayout(resultBox);
    resultGrid->setSpacing(0);
    resultGrid->setContentsMargins(0, 0, 0, 0);
    QWidget* tools = MakeBox(resultBox, "widget");
    auto* toolsColumn = new QVBoxLayout(tools);
    toolsColumn->setSpacing(0);
    toolsColumn->setContentsMargins(0, 0, 0, 0);
    QWidget* searchButtons = MakeBox(tools, "widget_5");
    searchButtons->setMinimumHeight(30);
    QHBoxLayout* searchRow = ButtonRow(searchButtons);
    m_btnsearch = MakeButton(searchButtons, "m_btnsearch", "Dev.AutoSearch");
    m_btnadd_all = MakeButton(searchButtons, "m_btnadd_all", "Dev.Add");
    m_btnchgDevNet = MakeButton(searchButtons, "m_btnchgDevNet", "Dev.Modify");
    for (CPictureButton* button : {m_btnsearch, m_btnadd_all, m_btnchgDevNet}) {
        button->setFixedSize(100, 24);
        searchRow->addWidget(button);
    }
    // The stretch sits between the buttons and the check boxes, which pushes the latter to the
    // right edge.
    searchRow->addStretch();
    QWidget* checks = MakeBox(searchButtons, "widget_7");
    checks->setMinimumHeight(33);
    auto* checksRow = new QHBoxLayout(checks);
    checksRow->setSpacing(1);
    checksRow->setContentsMargins(0, 0, 0, 0);
    m_ckAll = new QCheckBox(checks);
    m_ckAll->setObjectName(QStringLiteral("m_ckAll"));
    m_senior = new CEladticTitle(checks);
    m_senior->setObjectName(QStringLiteral("m_senior"));
    m_senior->setFixedHeight(20);
    // The font is copied and only its weight changed, so family and size stay as they were.
    QFont bold = m_senior->font();
    bold.setWeight(QFont::Bold);
    m_senior->setFont(bold);
    checksRow->addWidget(m_ckAll);
    checksRow->addWidget(m_senior);
    searchRow->addWidget(checks);
    toolsColumn->addWidget(searchButtons);
    widget_radio = MakeBox(tools, "widget_radio");
    auto* radios = new QGridLayout(widget_radio);
    radios->setContentsMargins(0, 0, 0, 0);
    // The protocol id is the index into both kProtocolOptions and m_options. m_options has 15
    // slots, so kCount must not exceed 15. The loop variable shares its name with the namespace,
    // but a name in front of :: is not looked up as a variable, so protocol::kCount still
    // resolves.
    for (int protocol = 0; protocol < protocol::kCount; ++protocol) {
        const PROTOCOL_OPTION& option = kProtocolOptions[protocol];
        // A protocol without an option gets no button and its slot stays null, which is why
        // SetupRadios and Option have to deal with null.
        if (option.column == kNoOption)
            continue;
        auto* radio = new QRadioButton(widget_radio);
        radio->setObjectName(QLatin1String(option.objectName));
        radio->setFixedHeight(16);
        radios->addWidget(radio, 0, option.column);
        m_options[protocol] = radio;
    }
    radio_All = new QRadioButton(QStringLiteral("ALL"), widget_radio);
    radio_All->setObjectName(QStringLiteral("radio_All"));
    radio_All->setFixedHeight(16);
    radios->addWidget(radio_All, 0, kAllOptionColumn);
    toolsColumn->addWidget(widget_radio);
    resultGrid->addWidget(tools, 0, 0);
    m_searchtableWidget = new QTableWidget(resultBox);
    m_searchtableWidget->setObjectName(QStringLiteral("m_searchtableWidget"));
    resultGrid->addWidget(m_searchtableWidget, 1, 0);
    lower->addWidget(resultBox);
    vertical->addWidget(m_btnWidget);
}

// Gives both tables the same columns and behaviour, so the column constants hold for either one.
// It then fills in the texts and the protocol options.
void CDeviceAddPage::SetupTables()
{
    for (QTableWidget* table : {m_tableWidget, m_searchtableWidget}) {
        table->setColumnCount(kColumnCount);
        table->setRowCount(0);
        for (int column = 0; column < kColumnCount; ++column)
            table->setColumnWidth(column, kColumnWidths[column]);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        // With editing in place off, a double click is left to the slots that MakeConnections
        // attaches to it.
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setFocusPolicy(Qt::NoFocus);
        table->horizontalHeader()->setHighlightSections(false);
        table->horizontalHeader()->setMinimumSectionSize(kMinSectionSize);
        // The last column fills the remaining width, which overrides the width set for it above.
        table->horizontalHeader()->setStretchLastSection(true);
        table->verticalHeader()->setDefaultSectionSize(kRowHeight);
        table->verticalHeader()->setHighlightSections(false);
    }
    m_tableWidget->setAlternatingRowColors(true);
    SetTexts();
    SetupRadios();
}

void CDeviceAddPage::SetTexts()
{
    m_ckAll->setText(Tr("Dev.SelAll"));
    m_senior->setText(Tr("Dev.sort select"));
    labelup->setText(Tr("Dev.Managed devices"));
    labdown->setText(Tr("Dev.Devices in the net"));
    // Both tables share one header list, in the order of kColumnKeys, so that order has to match
    // the column constants.
    QStringList headers;
    for (const char* key : kColumnKeys)
        headers << Tr(key);
    m_tableWidget->setHorizontalHeaderLabels(headers);
    m_searchtableWidget->setHorizontalHeaderLabels(headers);
}

// Hides every protocol button, then shows only those whose protocol the data center lists. A
// protocol that is not listed can therefore not be picked by the user, though its button still
// exists.
void CDeviceAddPage::SetupRadios()
{
    for (QRadioButton* option : m_options) {
        if (option != nullptr)
            option->hide();
    }
    m_pBtnGroup = new QButtonGroup(this);
    NET_SDK_INFO info;
    // Zero means that info holds an entry; the first other value ends the walk, so an empty list
    // leaves only the ALL button.
    for (int more = m_center.FirstSdkInfo(&info); more == 0; more = m_center.NextSdkInfo(&info)) {
        // The range tests must stand before the array access: an id of -1 or kCount is dropped
        // without indexing m_options. The last test drops protocols that BuildForm gave no button.
        if (info.ProtocolId < 0 || info.ProtocolId >= protocol::kCount || m_options[info.ProtocolId] == nullptr)
            continue;
        QRadioButton* option = m_options[info.ProtocolId];
        option->show();
        m_pBtnGroup->addButton(option);
        option->setText(ModelText(m_center, info.ProtocolId));
    }
    // Membership in the same group makes ALL and the single protocols exclude each other, and
    // sends their clicks to the one slot.
    m_pBtnGroup->addButton(radio_All);
    connect(m_pBtnGroup, &QButtonGroup::buttonClicked, this, &CDeviceAddPage::slot_tabChange);
}

void CDeviceAddPage::ApplyStyles()
{
    CAppContext* context = CAppContext::GetInstance();
    const QString skin = QLatin1String(widgets::kOemStyleFile);
    const QString border = context->m_skin.borderColorText;
    const QString sub = context->GetStyleValue(QStringLiteral("/MultiView/SUB_BKGround"), skin);
    // Both values go into one arg call, which replaces the two markers in a single pass, so a
    // percent sign within the border text is not taken for a marker. The name selector keeps the
    // border off the child widgets.
    m_btnWidget->setStyleSheet(
        QStringLiteral("QWidget#m_btnWidget{border:1px solid %1;border-radius:3px;%2}").arg(border, sub));
    widget_2->setStyleSheet(QStringLiteral("QWidget#widget_2{border:1px solid %1;border-radius:3px;%2}").arg(border, sub));
    const QString title = context->GetStyleValue(QStringLiteral("/MultiView/TITLE_POPBKGround"), skin);
    labelup->setStyleSheet(title);
    labdown->setStyleSheet(title);
}

void CDeviceAddPage::MakeConnections()
{
    connect(m_btnadd_all, &QToolButton::clicked, this, &CDeviceAddPage::slot_OnaddSelected);
    connect(m_btnAdd, &QToolButton::clicked, this, &CDeviceAddPage::slot_Onaddnew);
    connect(m_btnDel, &QToolButton::clicked, this, &CDeviceAddPage::slot_Ondel);
    connect(m_btnEdit, &QToolButton::clicked, this, &CDeviceAddPage::slot_Onedit);
    connect(m_btnsearch, &QToolButton::clicked, this, &CDeviceAddPage::slot_Onsearch);
    // Opening or closing the title shows or hides the protocol options directly, without a slot of
    // this page.
    connect(m_senior, &CEladticTitle::checked, widget_radio, &QWidget::setVisible);
    connect(m_btnchgDevNet, &QToolButton::clicked, this, &CDeviceAddPage::slot_ChangeDevNetInfo);
    // One click on a result cell runs both slots, in the order in which they are connected here.
    connect(m_searchtableWidget, &QTableWidget::cellClicked, this, &CDeviceAddPage::slot_OnListSelected);
    connect(m_searchtableWidget, &QTableWidget::cellClicked, this, &CDeviceAddPage::slot_OnSearchItemSel);
    // Uses clicked rather than toggled, so setting the box in code does not run slot_SelectAll.
    connect(m_ckAll, &QCheckBox::clicked, this, &CDeviceAddPage::slot_SelectAll);
    connect(m_searchtableWidget, &QTableWidget::itemDoubleClicked, this, &CDeviceAddPage::slot_SearchItemDbClicked);
    connect(m_tableWidget, &QTableWidget::itemDoubleClicked, this, &CDeviceAddPage::slot_ItemDbClicked);
    // The signal may be emitted on the dispatch thread; the default connection type then queues
    // the call, so the slot touches the tables on the page's own thread.
    connect(this, &CDeviceAddPage::sig_ChangeDevInfoResult, this, &CDeviceAddPage::slot_ChangeDevInfoResult);
}

// Gives null for an id out of range and for a protocol without a button, so callers have to check
// the result.
QRadioButton* CDeviceAddPage::Option(int protocol) const
{
    if (protocol == kAllProtocols)
        return radio_All;
    return protocol >= 0 && protocol < protocol::kCount ? m_options[protocol] : nullptr;
}

// Ties the timer to the lock: while the search button, options and select-all box are disabled,
// the time-limit check runs, and enabling them stops it. Starting a timer that already runs only
// begins its one-second interval anew.
void CDeviceAddPage::SetSearchControls(bool enabled)
{
    m_btnsearch->setEnabled(enabled);
    widget_radio->setEnabled(enabled);
    m_ckAll->setEnabled(enabled);
    if (enabled)
        m_searchTimer->stop();
    else
        m_searchTimer->start();
}

void CDeviceAddPage::SwitchPage(int index)
{
    // Index 1 hides Delete and Edit and any other index shows them, but only index 0 goes on to
    // reload the tables. Index 2, for instance, shows the buttons and leaves the rows alone.
    m_btnDel->setVisible(index != 1);
    m_btnEdit->setVisible(index != 1);
    if (index != 0)
        return;
    RefreshDeviceTable();
    RefreshSearchTable(-1);
    // Brings the controls back in line with the search: still locked, with the timer running, if a
    // search is under way when the page is shown again.
    SetSearchControls(!m_search.Running());
}
