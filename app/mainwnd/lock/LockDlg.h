#pragma once
// The lock screen: stays until the logged-in user's password is typed. Escape is swallowed, Cancel
// and the close button are hidden, and a request to close the window is refused.
#include "app/widgets/TitleDialog.h"

class QLineEdit;
class QToolButton;

class LockDlg : public CTitleDialog {
    Q_OBJECT
public:
    explicit LockDlg(QWidget* parent = nullptr);
    ~LockDlg() override;

    QLineEdit* input() const { return m_input; }
    QToolButton* okButton() const { return m_OKBtn; }
    QToolButton* cancelButton() const { return m_CancelBtn; }

public slots:
    void onOkClicked();
    void onCancelClicked();
    // Only the right password leaves the lock screen.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* m_form = nullptr;
    QLineEdit* m_input = nullptr;
    QToolButton* m_OKBtn = nullptr;
    QToolButton* m_CancelBtn = nullptr;
};
