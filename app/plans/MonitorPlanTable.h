#pragma once
// The channel table of one window of the edited tour plan: one row per channel in tour order,
// filled by channels dragged from the device tree, refused while the edited task runs.
#include "app/widgets/lists/MyCtrlTable.h"

#include <functional>

class CMonitorPlanWidget;
class XMLTask;
class XMLWindow;

class CMonitorPlanTable : public CMyCtrlTable {
    Q_OBJECT
public:
    explicit CMonitorPlanTable(QWidget* parent = nullptr);

    // Where a drop came from: the drag's source widget of this process, null for a foreign drag.
    // Tests that send synthetic drops (which have no drag behind them) name a source here; empty
    // restores the drag's own.
    using DropSource = std::function<const void*(const QDropEvent*)>;
    static void SetDropSource(DropSource source);

    void LoadTask(XMLTask* task);
    void LoadWindow(XMLWindow* window);

    int windowNumber() const { return m_windowNumber; }
    void setWindowNumber(int number) { m_windowNumber = number; }
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }

public slots:
    bool remove(int id, bool& ok) override;

signals:
    void sig_show(CMonitorPlanTable* table);
    void sig_itemChanged();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Adds a row for the channel when its device exists; false otherwise.
    bool AddChannelRow(int deviceId, int channelNo, int timeSpan, int subStream);
    CMonitorPlanWidget* Editor() const;

    int m_windowNumber = 0;
    bool m_editable = true;
};
