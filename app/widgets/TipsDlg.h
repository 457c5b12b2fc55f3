#pragma once
// The program-wide message box: a text, an optional warning picture, OK and Cancel. Callers build
// it on their stack, call ShowTips once and go on when it returns 1.
#include "app/widgets/TitleDialog.h"

#include <functional>

class QLabel;
class QToolButton;
class QWidget;

class TipsDlg : public CTitleDialog {
    Q_OBJECT
public:
    // Answers a filled prompt in place of the modal loop and returns what ShowTips returns.
    // Tests set one (answers can press the box's own buttons); empty restores the modal loop.
    using Answerer = std::function<int(TipsDlg& prompt)>;
    static void SetAnswerer(Answerer answerer);

    explicit TipsDlg(QWidget* parent = nullptr);
    ~TipsDlg() override;

    // Fills the box and runs it modally: 1 after OK, 0 after Cancel or the close button.
    int ShowTips(const QString& text, const QString& title, bool hideCancel, int iconType);

    QString Text() const;
    bool HasPicture() const;
    QToolButton* OkButton() const { return m_OKBtn; }
    QToolButton* CancelButton() const { return m_CancelBtn; }

public slots:
    void onOkClicked();
    void onCancelClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* m_form = nullptr;
    QLabel* m_lbPic = nullptr;
    QLabel* m_Tips = nullptr;
    QToolButton* m_OKBtn = nullptr;
    QToolButton* m_CancelBtn = nullptr;
};
