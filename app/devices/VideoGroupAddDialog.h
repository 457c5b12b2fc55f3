#pragma once
// Asks the name of a video group: one of the existing video groups or a new name.
#include "app/widgets/TitleDialog.h"

class CPictureButton;
class QComboBox;

class CVideoGroupAddDialog : public CTitleDialog {
    Q_OBJECT
public:
    explicit CVideoGroupAddDialog(QWidget* parent = nullptr);
    QString GroupName() const { return m_groupName; }

    QComboBox* m_cmb = nullptr;
    CPictureButton* m_btnOK = nullptr;
    CPictureButton* m_btnCancel = nullptr;

public slots:
    void slot_btnOk();
    void slot_btnCancel();

private:
    QString m_groupName;
};
