#pragma once
// The small modal box that shows the file versions of the program and its companions.
#include "app/widgets/TitleDialog.h"

class QLabel;
class QToolButton;
class QWidget;

class VersionDlg : public CTitleDialog {
    Q_OBJECT
public:
    explicit VersionDlg(QWidget* parent = nullptr);
    ~VersionDlg() override;

    // Shows the text, runs the box modally and returns its result.
    int ShowVersion(const QString& text);

    QLabel* versionLabel() const { return m_versionInfo; }
    QToolButton* okButton() const { return m_OKBtn; }

public slots:
    void onOkClicked();

private:
    QWidget* m_form = nullptr;
    QLabel* m_versionInfo = nullptr;
    QToolButton* m_OKBtn = nullptr;
};
