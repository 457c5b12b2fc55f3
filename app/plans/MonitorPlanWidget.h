#pragma once
// The tour-plan editor: name, window count, default stay time and stream type of the task
// selected in the task list, one channel table per window (on its own tab or in its card on the
// All-windows tab), the device tree to drag channels from, and the save buttons.
#include <QList>
#include <functional>
#include <QWidget>

class CMonitorPlanTable;
class CMyCtrlTable;
class CMyFilterTreeView;
class CMyListItem;
class CMyTableItem;
class CPictureButton;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QSpinBox;
class QTabBar;
class QVBoxLayout;
class XMLTask;

class CMonitorPlanWidget : public QWidget {
    Q_OBJECT
public:
    explicit CMonitorPlanWidget(QWidget* parent = nullptr);
    ~CMonitorPlanWidget() override;

    QString GetStayTimeText() const;
    int GetStreamType() const;

    void SetTask(bool isNew, XMLTask* task);
    bool SaveCurrentTask();
    bool UpdateTaskFromTables(XMLTask* task, int windowCount);
    // Window `index` of the task becomes the rows of its table.
    void UpdateWindowFromTable(XMLTask* task, int index);
    void LoadTables(int windowCount);
    void ClearTables();

    // What tests and the business page look at.
    XMLTask* editedTask() const { return m_task; }
    int windowCount() const { return m_windowCount; }
    bool isEditable() const { return m_editable; }
    bool isNewTask() const { return m_isNew; }
    QTabBar* tabBar() const { return m_tabBar; }
    CMyCtrlTable* allWindowsTable() const { return m_allTable; }
    QWidget* shownTable() const { return m_shown; }
    CMonitorPlanTable* windowTable(int index) const { return m_tables.value(index); }
    CMyTableItem* card(int index) const { return m_cards.value(index); }
    QLineEdit* nameEdit() const { return TaskNameEdit; }
    QComboBox* windowCountBox() const { return WndNumComboBox; }
    QComboBox* streamTypeBox() const { return StreamTypeComboBox; }
    QSpinBox* hourBox() const { return hourSpin; }
    QSpinBox* minuteBox() const { return minSpin; }
    QSpinBox* secondBox() const { return secSpin; }
    CMyFilterTreeView* deviceTree() const { return treeView; }

public slots:
    void newTaskCreated();
    void changeCurrentTask(CMyListItem* item);
    void changeWndNum(QString text);
    void changeCurrentWnd(int index);
    void onHourMinSpanEdited();
    void on_OKBtn_clicked();
    void on_clearBtn_clicked();
    void on_saveAllBtn_clicked();
    void slot_tableWndShow(CMonitorPlanTable* table);
    void slot_updateTempTask();
    void RefreshAllPlanTable();

signals:
    void taskNameChanged(QString name);
    void saveAll();

private:
    void BuildForm();
    void InitWindowViews();
    void ApplyTexts();
    void PlaceDevicePane();
    CMonitorPlanTable* MakeWindowTable(int number);
    void AddCard(int number);
    void ShowView(QWidget* view);
    // The windows a rebuild from the tables reaches: those that have a tab and a table.
    int TableWindows(int windowCount) const;
    // Writes the store's file; on failure puts `undo` into effect and tells the operator.
    bool WriteStore(const std::function<void()>& undo);

    // Form.
    QWidget* top = nullptr;
    QLabel* m_lbPlanName = nullptr;
    QLineEdit* TaskNameEdit = nullptr;
    QLabel* m_lbWndNum = nullptr;
    QComboBox* WndNumComboBox = nullptr;
    QLabel* m_lbStreamType = nullptr;
    QComboBox* StreamTypeComboBox = nullptr;
    QLabel* m_lbStayTime = nullptr;
    QSpinBox* hourSpin = nullptr;
    QLabel* m_lbHour = nullptr;
    QSpinBox* minSpin = nullptr;
    QLabel* m_lbMinute = nullptr;
    QSpinBox* secSpin = nullptr;
    QLabel* m_lbSecond = nullptr;
    QWidget* widget = nullptr;
    QHBoxLayout* tabbarLayout = nullptr;
    QWidget* m_centerWidget = nullptr;
    QVBoxLayout* centerLayout = nullptr;
    QWidget* right = nullptr;
    CMyFilterTreeView* treeView = nullptr;
    QWidget* bottom = nullptr;
    CPictureButton* saveAllBtn = nullptr;
    CPictureButton* OKBtn = nullptr;
    CPictureButton* clearBtn = nullptr;
    QHBoxLayout* m_columns = nullptr;
    QWidget* m_editorColumn = nullptr;

    QTabBar* m_tabBar = nullptr;
    QWidget* m_shown = nullptr;
    CMyCtrlTable* m_allTable = nullptr;
    QList<CMonitorPlanTable*> m_tables;
    QList<CMyTableItem*> m_cards;
    QSortFilterProxyModel* m_proxy = nullptr;
    XMLTask* m_task = nullptr;
    bool m_isNew = false;
    int m_windowCount = 1;
    bool m_editable = true;
};
