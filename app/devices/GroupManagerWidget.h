#pragma once
// The organisation panel of the device management tab: the group tree with buttons and a context
// menu to add, delete and rename groups. Every change goes through the main window's mediator.
#include <QWidget>

class CDataCenter;
class CPictureButton;
class QAction;
class QMyTreeWidget;
class QTreeWidgetItem;
struct ORG_INFO;

class CGroupManagerWidget : public QWidget {
    Q_OBJECT
public:
    explicit CGroupManagerWidget(QWidget* parent = nullptr);
    ~CGroupManagerWidget() override;

    QMyTreeWidget* Tree() const { return m_groupTree; }
    CPictureButton* m_btnAdd = nullptr;
    CPictureButton* m_btnDel = nullptr;

signals:
    void sig_selOrg(ulong lOrgID);

public slots:
    void slot_AddGroup();
    void slot_DelGroup();
    void slot_EditGroup();
    void slot_TreeItemChanged(QTreeWidgetItem* item, int column);
    void slot_rclickTree(QTreeWidgetItem* item, int column);
    void slot_Onmenutriggered(QAction* action);

private:
    void BuildTree();
    void Build(QTreeWidgetItem* parent, const ORG_INFO& group, int depth);
    QTreeWidgetItem* MakeItem(const ORG_INFO& group);
    // Deletes the item's descendants and, with `withSelf`, the item; nodes go with their items.
    void Remove(QTreeWidgetItem* item, bool withSelf);

    CDataCenter& m_center;
    QMyTreeWidget* m_groupTree = nullptr;
};
