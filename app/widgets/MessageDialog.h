#pragma once
// A small text box on the dialog base, kept open while the program waits for something.
#include "app/widgets/TitleDialog.h"

class QLabel;

class CMessageDialog : public CTitleDialog {
    Q_OBJECT
public:
    explicit CMessageDialog(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

private:
    QLabel* m_labelText = nullptr;
};
