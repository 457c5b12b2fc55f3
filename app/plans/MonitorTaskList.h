#pragma once
// The list of tour plans: one entry per stored task plus the new ones not yet saved. Each entry
// carries its working copy, which the list owns.
#include "app/widgets/lists/ListManageBase.h"

class XMLTask;

class CMonitorTaskList : public CListManageBase {
    Q_OBJECT
public:
    explicit CMonitorTaskList(QWidget* parent = nullptr);
    ~CMonitorTaskList() override;

    CMyListItem* createItem(const QString& text) override;
    // Stores every working copy; 0 or the store's negative error code.
    int SaveTasks();

    // The working copy an entry carries; null for none.
    static XMLTask* TaskOf(const CMyListItem* item);

public slots:
    void setCurrentItemText(QString text);
    void removeItem(CMyListItem* item) override;
    void onSaveTasks();

private:
    void LoadTasks();
    static void Attach(CMyListItem* item, XMLTask* task);
};
