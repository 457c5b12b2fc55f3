/*
 * Edits one tour task at a time: its name, its window count and a channel table per window.
 * changeCurrentTask selects the task, and SetTask brings tabs, cards and tables to its window
 * count. A drop or removal in a table is written into m_task at once, and a table reads its rows
 * back from m_task when shown, so m_task is the state that counts. SaveCurrentTask copies m_task
 * into the scheme and writes the file, undoing the copy if that fails. Tab 0 shows all windows;
 * tab n belongs to m_tables[n - 1] and m_cards[n - 1].
 */
#include "app/plans/MonitorPlanWidget.h"

#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/plans/MonitorPlanTable.h"
#include "app/plans/MonitorTaskList.h"
#include "app/plans/PlanConstants.h"
#include "app/plans/PlanPrompt.h"
#include "app/plans/PlanRules.h"
#include "app/store/MonitorScheme.h"
#include "app/store/MonitorTask.h"
#include "app/store/MonitorWindow.h"
#include "app/widgets/buttons/PictureButton.h"
#include "app/widgets/lists/MyTableItem.h"
#include "app/widgets/models/MyDeviceListModel.h"
#include "app/widgets/models/MyFilterTreeView.h"

#include <QComboBox>
#include <QBoxLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTabBar>

#include <memory>

using plans::Tr;

namespace {

QStringList WindowHeader()
{
    return {Tr("ID"), Tr("Device Name"), Tr("Channel No."), Tr("Stayed Time"), Tr("Stream Type")};
}

QString WindowTitle(int number)
{
    return QStringLiteral("%1 %2").arg(Tr("Monitor.Window")).arg(number);
}

QString Style(const char* pattern, const char* key)
{
    return QString::fromLatin1(pattern).arg(
        CAppContext::GetInstance()->GetStyleValue(QLatin1String(key), QStringLiteral("OEMStyle.conf")));
}

}  // namespace

CMonitorPlanWidget::CMonitorPlanWidget(QWidget* parent) : QWidget(parent)
{
    // BuildForm comes first because InitWindowViews fills the combo box and layouts it makes, and
    // the style sheets below match the object names it sets.
    BuildForm();
    InitWindowViews();
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setDynamicSortFilter(false);
    m_proxy->setSourceModel(CMyDeviceListModel::GetInstance());
    treeView->setModel(m_proxy);
    treeView->setFixedWidth(180);
    treeView->setDragEnabled(true);
    treeView->setAcceptDrops(false);
    treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeView->setTextElideMode(Qt::ElideNone);
    treeView->header()->setVisible(true);
    // Columns as wide as their contents, with no stretched last one, let the fixed-width tree
    // scroll sideways to long names, which are not elided.
    treeView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    treeView->header()->setStretchLastSection(false);
    top->setStyleSheet(Style("QWidget#top{%1}", "/MultiView/TITLE_BKGround"));
    right->setStyleSheet(Style("QWidget#right{%1}", "/MultiView/MAIN_BKGround"));
    bottom->setStyleSheet(Style("QWidget#bottom{%1}", "/MultiView/TAIL_BKGround"));
    setEnabled(false);
    connect(hourSpin, &QSpinBox::editingFinished, this, &CMonitorPlanWidget::onHourMinSpanEdited);
    connect(minSpin, &QSpinBox::editingFinished, this, &CMonitorPlanWidget::onHourMinSpanEdited);
}

CMonitorPlanWidget::~CMonitorPlanWidget() = default;

void CMonitorPlanWidget::BuildForm()
{
    resize(963, 538);
    m_columns = new QHBoxLayout(this);
    m_columns->setContentsMargins(0, 0, 0, 0);
    m_columns->setSpacing(0);
    m_editorColumn = new QWidget(this);
    auto* column = new QVBoxLayout(m_editorColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    top = new QWidget(m_editorColumn);
    top->setObjectName(QStringLiteral("top"));
    top->setMinimumHeight(45);
    auto* topLayout = new QHBoxLayout(top);
    m_lbPlanName = new QLabel(top);
    TaskNameEdit = new QLineEdit(top);
    TaskNameEdit->setObjectName(QStringLiteral("TaskNameEdit"));
    TaskNameEdit->setFixedWidth(150);
    TaskNameEdit->setContextMenuPolicy(Qt::NoContextMenu);
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(10);
    grid->setContentsMargins(2, 0, 2, 0);
    m_lbWndNum = new QLabel(top);
    WndNumComboBox = new QComboBox(top);
    WndNumComboBox->setMaximumWidth(50);
    m_lbStreamType = new QLabel(top);
    StreamTypeComboBox = new QComboBox(top);
    StreamTypeComboBox->setMaximumWidth(80);
    m_lbStayTime = new QLabel(top);
    hourSpin = new QSpinBox(top);
    hourSpin->setRange(0, 23);
    hourSpin->setMaximumWidth(40);
    m_lbHour = new QLabel(top);
    minSpin = new QSpinBox(top);
    minSpin->setRange(0, 59);
    minSpin->setMaximumWidth(40);
    m_lbMinute = new QLabel(top);
    secSpin = new QSpinBox(top);
    secSpin->setRange(plans::kMinStaySeconds, 59);
    secSpin->setMaximumWidth(40);
    m_lbSecond = new QLabel(top);
    grid->addWidget(m_lbWndNum, 0, 0);
    grid->addWidget(WndNumComboBox, 0, 1);
    grid->addWidget(m_lbStreamType, 0, 2, 1, 2);
    grid->addWidget(StreamTypeComboBox, 0, 4, 1, 3);
    grid->addWidget(m_lbStayTime, 1, 0);
    grid->addWidget(hourSpin, 1, 1);
    grid->addWidget(m_lbHour, 1, 2);
    grid->addWidget(minSpin, 1, 3);
    grid->addWidget(m_lbMinute, 1, 4);
    grid->addWidget(secSpin, 1, 5);
    grid->addWidget(m_lbSecond, 1, 6);
    topLayout->addWidget(m_lbPlanName);
    topLayout->addWidget(TaskNameEdit);
    topLayout->addLayout(grid);
    topLayout->addStretch();
    column->addWidget(top);

    widget = new QWidget(m_editorColumn);
    tabbarLayout = new QHBoxLayout(widget);
    tabbarLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(widget);
    m_centerWidget = new QWidget(m_editorColumn);
    m_centerWidget->setObjectName(QStringLiteral("center"));
    m_centerWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_centerWidget->setStyleSheet(QStringLiteral("QWidget#center{border-right:1px solid rgb(176, 176, 176);}"));
    centerLayout = new QVBoxLayout(m_centerWidget);
    centerLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_centerWidget, 1);

    right = new QWidget(this);
    right->setObjectName(QStringLiteral("right"));
    right->setMaximumWidth(180);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    treeView = new CMyFilterTreeView(right);
    rightLayout->addWidget(treeView);

    bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("bottom"));
    bottom->setMinimumHeight(35);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setSpacing(6);
    bottomLayout->setContentsMargins(9, 0, 9, 0);
    bottomLayout->addStretch();
    saveAllBtn = new CPictureButton(bottom);
    OKBtn = new CPictureButton(bottom);
    clearBtn = new CPictureButton(bottom);
    for (CPictureButton* button : {saveAllBtn, OKBtn, clearBtn}) {
        button->setFixedSize(100, 24);
        bottomLayout->addWidget(button);
    }
    column->addWidget(bottom);
    connect(OKBtn, &QAbstractButton::clicked, this, &CMonitorPlanWidget::on_OKBtn_clicked);
    connect(clearBtn, &QAbstractButton::clicked, this, &CMonitorPlanWidget::on_clearBtn_clicked);
    connect(saveAllBtn, &QAbstractButton::clicked, this, &CMonitorPlanWidget::on_saveAllBtn_clicked);
}

void CMonitorPlanWidget::InitWindowViews()
{
    // Filled before the index signal is connected: the first addItem already moves the index to 0,
    // and changeWndNum would then run before m_tabBar is created.
    for (int count : plans::kWindowCounts)
        WndNumComboBox->addItem(QString::number(count));
    m_tabBar = new QTabBar(widget);
    m_tabBar->setFixedHeight(24);
    m_tabBar->setExpanding(false);
    m_tabBar->setUsesScrollButtons(true);
    tabbarLayout->addWidget(m_tabBar);
    tabbarLayout->addStretch();
    m_allTable = new CMyCtrlTable(m_centerWidget);
    m_allTable->setAcceptDrops(false);
    m_allTable->setHeaderLabels({Tr("Monitor.Window")});
    // The table must exist before its card, because AddCard takes it from m_tables.
    MakeWindowTable(1)->hide();
    AddCard(1);
    centerLayout->addWidget(m_allTable);
    m_shown = m_allTable;
    m_tabBar->addTab(Tr("Monitor.AllWindows"));
    m_tabBar->addTab(WindowTitle(1));
    ApplyTexts();
    PlaceDevicePane();
    // The index signal also fires on programmatic changes, so SetTask's count reaches the page.
    connect(WndNumComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { changeWndNum(WndNumComboBox->itemText(index)); });
    // Connected after both tabs are in, since the first addTab already emits currentChanged.
    connect(m_tabBar, &QTabBar::currentChanged, this, &CMonitorPlanWidget::changeCurrentWnd);
}

void CMonitorPlanWidget::ApplyTexts()
{
    m_lbPlanName->setText(Tr("Monitor.TaskName:"));
    m_lbWndNum->setText(Tr("Monitor.WindowsCount:"));
    m_lbStreamType->setText(Tr("Monitor.StreamType:"));
    m_lbStayTime->setText(Tr("Monitor.StayTime:"));
    m_lbHour->setText(Tr("Monitor.Hour"));
    m_lbMinute->setText(Tr("Monitor.Minute"));
    m_lbSecond->setText(Tr("Monitor.Second"));
    // GetStreamType relies on this order of entries. A second call of this method would append
    // both again.
    StreamTypeComboBox->addItem(Tr("Monitor.MainStram"));
    StreamTypeComboBox->addItem(Tr("Monitor.SubStram"));
    const std::pair<CPictureButton*, const char*> buttons[] = {
        {saveAllBtn, "Monitor.SaveAll"}, {OKBtn, "Monitor.SaveCurrent"}, {clearBtn, "Monitor.Clear"}};
    for (const auto& [button, key] : buttons) {
        button->setText(Tr(key));
        CAppContext::GetInstance()->SkinPictureButton(button, QStringLiteral("MainWig_Operate_Btn"),
                                                      QStringLiteral("PicSetting.Conf"));
    }
}

void CMonitorPlanWidget::PlaceDevicePane()
{
    const bool editorRight = CAppContext::GetInstance()->m_skin.sidePanelPlacement != 0;
    // With a placement other than 0 the device pane is added first and the editor second, so the
    // widget named right then comes before the editor. The editor column has the stretch of 1 in
    // both cases and takes the spare width.
    m_columns->addWidget(editorRight ? right : m_editorColumn, editorRight ? 0 : 1);
    m_columns->addWidget(editorRight ? m_editorColumn : right, editorRight ? 1 : 0);
}

CMonitorPlanTable* CMonitorPlanWidget::MakeWindowTable(int number)
{
    auto* table = new CMonitorPlanTable(this);
    table->setHeaderLabels(WindowHeader());
    m_tables.append(table);
    table->setWindowNumber(number);
    // A table made while a running task is shown starts locked; RefreshAllPlanTable reaches only
    // tables that already exist.
    table->setEditable(m_editable);
    connect(table, &CMonitorPlanTable::sig_show, this, &CMonitorPlanWidget::slot_tableWndShow);
    connect(table, &CMonitorPlanTable::sig_itemChanged, this, &CMonitorPlanWidget::slot_updateTempTask);
    return table;
}

void CMonitorPlanWidget::AddCard(int number)
{
    const QString title = number == 1 ? QStringLiteral("%1%2").arg(Tr("Monitor.Windows")).arg(1) : WindowTitle(number);
    auto* card = new CMyTableItem(m_tables.at(number - 1), m_allTable);
    m_allTable->addItem(card);
    card->setDeleteButtonVisible(false);
    card->setTexts({title});
    card->nameLabel()->setText(title);
    m_cards.append(card);
}

QString CMonitorPlanWidget::GetStayTimeText() const
{
    return QString::number(plans::StayTimeSeconds(hourSpin->value(), minSpin->value(), secSpin->value()));
}

int CMonitorPlanWidget::GetStreamType() const
{
    // The first entry, the main stream, gives 1 and the second gives 2.
    return StreamTypeComboBox->currentIndex() + 1;
}

void CMonitorPlanWidget::newTaskCreated()
{
    m_isNew = true;
}

void CMonitorPlanWidget::changeCurrentTask(CMyListItem* item)
{
    if (item == nullptr) {
        // SetTask must run first: it sets m_task to null, so ClearTables empties only tables and
        // not the windows of the task shown before. It also enables the page, so disabling comes
        // last.
        SetTask(true, nullptr);
        ClearTables();
        setEnabled(false);
        return;
    }
    XMLTask* task = CMonitorTaskList::TaskOf(item);
    if (task == nullptr)
        return;
    const bool editable = !plans::IsTaskRunning(task->name);
    if (editable != m_editable) {
        m_editable = editable;
        RefreshAllPlanTable();
    }
    // An ID of -1 marks a task that has not been stored in the scheme yet.
    SetTask(task->GetID() == -1, task);
    LoadTables(m_windowCount);
    changeCurrentWnd(0);
    m_allTable->setEditing(false);
}

void CMonitorPlanWidget::SetTask(bool isNew, XMLTask* task)
{
    setEnabled(true);
    // Set before the combo box is touched: its index signal runs changeWndNum, which loads the
    // tables from m_task. Only the pointer is kept, so the task must live as long as it is
    // selected.
    m_task = task;
    m_isNew = isNew;
    if (isNew) {
        m_windowCount = 1;
        TaskNameEdit->setText(Tr(plans::kNewTaskBoxName));
        TaskNameEdit->setEnabled(true);
        WndNumComboBox->setCurrentIndex(0);
    } else {
        m_windowCount = task->windowCount;
        TaskNameEdit->setText(QString::fromUtf8(task->name));
        TaskNameEdit->setEnabled(false);
        const int found = WndNumComboBox->findText(QString::number(task->windowCount));
        if (found >= 0)
            WndNumComboBox->setCurrentIndex(found);
    }
    // A count the box does not offer (or one the box already shows for another task's tabs)
    // still gets its windows.
    if (m_tabBar->count() - 1 != qMin(m_windowCount, store::kMaxTaskWindows))
        changeWndNum(QString::number(m_windowCount));
}

void CMonitorPlanWidget::changeWndNum(QString text)
{
    bool ok = false;
    const int count = text.toInt(&ok);
    if (!ok || count <= 0)
        return;
    m_windowCount = count;
    // Tables and tabs only exist for the counts the box offers; a stranger count read from a file
    // is kept as the task's count but shown with the windows that exist.
    const int shownCount = qMin(count, store::kMaxTaskWindows);
    // Growing from 1 window to 4 for the first time, the first loop makes tables and cards 2 to 4
    // and the second adds tabs 2 to 4. The loops start separately because shrinking removes tabs
    // but keeps the tables, so a later return to 4 only adds tabs and shows the cards again.
    if (m_tabBar->count() - 1 < shownCount) {
        for (int number = m_tables.size() + 1; number <= shownCount; ++number) {
            MakeWindowTable(number)->hide();
            AddCard(number);
        }
        for (int number = m_tabBar->count(); number <= shownCount; ++number) {
            m_tabBar->addTab(WindowTitle(number));
            m_allTable->setItemVisible(m_cards.at(number - 1)->id(), true);
        }
    } else {
        // Shrinks from the end so that the remaining tabs keep their numbers: from 4 windows to 2
        // the tab count falls from 5 to 3, removing tabs 4 and 3 and hiding the cards at index 3
        // and 2. If the selected tab goes, the bar selects another and changeCurrentWnd follows.
        while (m_tabBar->count() > shownCount + 1) {
            const int number = m_tabBar->count() - 1;
            m_tabBar->removeTab(number);
            m_allTable->setItemVisible(m_cards.at(number - 1)->id(), false);
        }
    }
    if (count <= store::kMaxTaskWindows)
        LoadTables(count);
}

void CMonitorPlanWidget::ShowView(QWidget* view)
{
    // This also runs when the view is the one already shown; on a visible page a window table then
    // gets a new show event and loads its rows again.
    if (m_shown != nullptr) {
        m_shown->hide();
        centerLayout->removeWidget(m_shown);
    }
    m_shown = view;
    centerLayout->addWidget(view);
    view->show();
}

void CMonitorPlanWidget::changeCurrentWnd(int index)
{
    if (index < 0 || index > m_tables.size())
        return;
    QWidget* view = index == 0 ? static_cast<QWidget*>(m_allTable) : m_tables.at(index - 1);
    if (index == 0) {
        // The window tables go back into their cards.
        for (int i = 0; i < m_tables.size(); ++i) {
            // A table shown on a tab of its own was taken out of its card by setParent below;
            // tables still in their cards are skipped.
            if (m_tables.at(i)->parentWidget() != m_cards.at(i)->body()) {
                m_tables.at(i)->hide();
                m_cards.at(i)->body()->layout()->addWidget(m_tables.at(i));
            }
        }
    } else {
        view->setParent(m_centerWidget);
    }
    ShowView(view);
    // Moving the tab bar would emit currentChanged and enter this method again. The move itself is
    // needed for the call from changeCurrentTask, which does not come from the bar.
    const QSignalBlocker quiet(m_tabBar);
    m_tabBar->setCurrentIndex(index);
}

void CMonitorPlanWidget::onHourMinSpanEdited()
{
    // The least number of seconds depends on the hours and minutes. setRange also corrects the
    // value already entered: with a new minimum of 5, a box showing 2 would move to 5.
    const int least = plans::MinimumSeconds(hourSpin->value(), minSpin->value());
    secSpin->setRange(least, 59);
}

void CMonitorPlanWidget::slot_tableWndShow(CMonitorPlanTable* table)
{
    // Rows not yet written to m_task would be lost here, which is why slot_updateTempTask runs on
    // each reported change.
    table->LoadTask(m_task);
}

void CMonitorPlanWidget::slot_updateTempTask()
{
    if (m_task == nullptr)
        return;
    m_task->SetWindowCount(m_windowCount);
    // A drop or a removal changes one table: only its window is built again from the rows, and the
    // other windows only lose the channels of devices deleted since, as a rebuild of all would do.
    const int changed = m_tables.indexOf(qobject_cast<CMonitorPlanTable*>(sender()));
    if (changed < 0) {
        UpdateTaskFromTables(m_task, m_windowCount);
        return;
    }
    const int windows = TableWindows(m_windowCount);
    if (changed < windows)
        UpdateWindowFromTable(m_task, changed);
    plans::DropChannelsOfGoneDevices(m_task, windows, changed);
}

int CMonitorPlanWidget::TableWindows(int windowCount) const
{
    // The first tab is the view of all windows and does not count. With 5 tabs, a count of 4 and 6
    // tables made so far, the result is 4.
    return qMin(qMin(m_tabBar->count() - 1, windowCount), static_cast<int>(m_tables.size()));
}

bool CMonitorPlanWidget::UpdateTaskFromTables(XMLTask* task, int windowCount)
{
    if (task == nullptr)
        return false;
    const int windows = TableWindows(windowCount);
    for (int k = 0; k < windows; ++k)
        UpdateWindowFromTable(task, k);
    return true;
}

void CMonitorPlanWidget::UpdateWindowFromTable(XMLTask* task, int index)
{
    XMLWindow* window = task->GetWindow(index);
    if (window == nullptr)
        return;
    // The window is emptied first, then filled in row order, which is the tour order. The
    // unique_ptr frees a channel whose row cannot be converted; release hands a good one to the
    // window.
    window->ClearChannels();
    for (CMyTableItem* row : m_tables.at(index)->items()) {
        auto channel = std::make_unique<XMLChannel>();
        if (plans::ChannelFromRow(row->texts(), channel.get()))
            window->AddChannelObject(channel.release());
    }
}

void CMonitorPlanWidget::LoadTables(int windowCount)
{
    for (int k = 0; k < windowCount && k < m_tables.size(); ++k)
        m_tables.at(k)->LoadTask(m_task);
}

void CMonitorPlanWidget::ClearTables()
{
    // On tab 0 the windows within the current count are emptied, on tab 3 only m_tables[2] and
    // window 2 of the task. The task is emptied along with the table, as the rows would otherwise
    // come back at the next show.
    const int tab = m_tabBar->currentIndex();
    if (tab <= 0) {
        for (int k = 0; k < m_windowCount && k < m_tables.size(); ++k) {
            m_tables.at(k)->clear();
            if (m_task != nullptr) {
                if (XMLWindow* window = m_task->GetWindow(k))
                    window->ClearChannels();
            }
        }
        return;
    }
    if (tab - 1 < m_tables.size())
        m_tables.at(tab - 1)->clear();
    if (m_task != nullptr) {
        if (XMLWindow* window = m_task->GetWindow(tab - 1))
            window->ClearChannels();
    }
}

void CMonitorPlanWidget::RefreshAllPlanTable()
{
    for (CMonitorPlanTable* table : std::as_const(m_tables))
        table->setEditable(m_editable);
}

void CMonitorPlanWidget::on_clearBtn_clicked()
{
    ClearTables();
}

bool CMonitorPlanWidget::WriteStore(const std::function<void()>& undo)
{
    // SaveFile reports success with 0. On failure undo runs before the prompt, so the scheme in
    // memory is already back to its earlier state while the message is open. The scheme must
    // exist; SaveCurrentTask checks that before calling.
    if (CDataCenter::GetInstance()->GetMonitorScheme()->SaveFile() == 0)
        return true;
    undo();
    plans::ShowPrompt(this, plans::kSaveFailed, plans::kPromptTitle, true);
    return false;
}

bool CMonitorPlanWidget::SaveCurrentTask()
{
    if (m_task == nullptr)
        return false;
    const QString name = TaskNameEdit->text();
    if (!plans::IsTaskNameAcceptable(name)) {
        plans::ShowPrompt(this, plans::kBadTaskName, plans::kPromptTitle, true);
        return false;
    }
    XMLMonitorScheme* store = CDataCenter::GetInstance()->GetMonitorScheme();
    if (store == nullptr)
        return false;
    const QByteArray utf8 = name.toUtf8();
    // Any change of the saved name is checked: a rename could otherwise give two tasks one name.
    XMLTask* namesake = store->FindTask(utf8.constData());
    // A task may keep its own name: saving task 7 unchanged finds task 7 itself and goes on, while
    // renaming it to the name of task 3 is refused. A new task has no entry of its own in the
    // scheme, so any match refuses it.
    if (namesake != nullptr && (m_isNew || namesake->GetID() != m_task->GetID())) {
        plans::ShowPrompt(this, plans::kTaskExists, plans::kPromptTitle, true);
        return false;
    }
    if (plans::IsTaskRunning(utf8.constData())) {
        plans::ShowPrompt(this, plans::kStopTaskFirst, plans::kPromptTitle, true);
        return false;
    }
    emit taskNameChanged(name);
    m_task->SetName(utf8.constData());
    m_task->SetWindowCount(m_windowCount);
    const char* logKey = plans::kEditTaskLog;
    if (m_isNew) {
        // The scheme gets a separate task object filled from m_task, which stays the one being
        // edited. When AddTaskObject refuses with a negative result, the new object still belongs
        // to this method and is deleted.
        auto* added = new XMLTask(0, "", 0);
        added->CopyFrom(m_task);
        if (store->AddTaskObject(added) < 0) {
            delete added;
            plans::ShowPrompt(this, plans::kCreateTaskFailed, plans::kPromptTitle, true);
            return false;
        }
        const int id = added->GetID();
        if (!WriteStore([store, id] { store->RemoveTaskById(id); }))
            return false;
        // With the stored ID in m_task, the next save finds the stored task by it and takes the
        // other branch.
        m_task->SetID(id);
        logKey = plans::kAddTaskLog;
    } else {
        XMLTask* stored = store->FindTaskById(m_task->GetID());
        if (stored == nullptr)
            return false;
        // A shared_ptr, because WriteStore takes a std::function, which needs a copyable callable;
        // a lambda holding a unique_ptr would not compile. The clone is the state put back if the
        // file cannot be written.
        std::shared_ptr<XMLTask> before(stored->Clone());
        stored->CopyFrom(m_task);
        if (!WriteStore([stored, before] { stored->CopyFrom(before.get()); }))
            return false;
    }
    plans::PostLog(plans::TaskLogText(logKey, name));
    m_isNew = false;
    return true;
}

void CMonitorPlanWidget::on_OKBtn_clicked()
{
    SaveCurrentTask();
}

void CMonitorPlanWidget::on_saveAllBtn_clicked()
{
    // The signal goes out only when the current task was stored, so a refused name or a failed
    // write ends the whole action here.
    if (SaveCurrentTask())
        emit saveAll();
}
