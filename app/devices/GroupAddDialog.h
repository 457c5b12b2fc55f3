#pragma once
// The small name dialog of the group manager, for adding a group and for renaming one.
#include "app/widgets/TitleDialog.h"

class CPictureButton;
class QLineEdit;

class CGroupAddDialog : public CTitleDialog {
    Q_OBJECT
public:
    explicit CGroupAddDialog(QWidget* parent = nullptr);
    QString GroupName() const { return m_groupName; }

    QLineEdit* m_edGroupName = nullptr;
    CPictureButton* m_btnOK = nullptr;
    CPictureButton* m_btnCancel = nullptr;

public slots:
    void slot_btnOk();
    void slot_btnCancel();

private:
    QString m_groupName;
};
