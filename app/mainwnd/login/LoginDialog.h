#pragma once
// The first window of the program: asks for user name and password, logs the user in through the
// data center and remembers the choices in the global Config.ini. With automatic login switched on
// it logs in without being shown.
#include "app/mainwnd/login/LoginDialogForm.h"

#include <QDialog>
#include <QPoint>

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(QWidget* parent = nullptr);
    ~LoginDialog() override;

    // 1 when a user is logged in, 0 otherwise.
    int exec() override;

    const login::LoginDialogForm& form() const { return m_ui; }

public slots:
    void onOkClicked();
    void onCancelClicked();
    void onSaveClicked(bool checked);
    void onAutologinClicked(bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void LoadStartValues();
    void CentreOnScreen();

    login::LoginDialogForm m_ui;
    bool m_drag = false;
    QPoint m_windowPos;
    QPoint m_cursorPos;
};
