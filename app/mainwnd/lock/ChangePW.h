#pragma once
// The logged-in user's password change: the current password, the new one twice. The new stored
// form goes to userinfo.xml, and the remembered login password is forgotten.
#include "app/widgets/TitleDialog.h"

class QLineEdit;
class QToolButton;

class ChangePW : public CTitleDialog {
    Q_OBJECT
public:
    explicit ChangePW(QWidget* parent = nullptr);
    ~ChangePW() override;

    QLineEdit* originField() const { return m_originPW; }
    QLineEdit* newField() const { return m_newPW; }
    QLineEdit* confirmField() const { return m_newPW2; }
    QToolButton* okButton() const { return m_OKBtn; }
    QToolButton* cancelButton() const { return m_CancelBtn; }

public slots:
    void onOkClicked();
    void onCancelClicked();

private:
    QWidget* m_form = nullptr;
    QLineEdit* m_originPW = nullptr;
    QLineEdit* m_newPW = nullptr;
    QLineEdit* m_newPW2 = nullptr;
    QToolButton* m_OKBtn = nullptr;
    QToolButton* m_CancelBtn = nullptr;
};
