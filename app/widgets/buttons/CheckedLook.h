#pragma once
// The look the kit's checkable buttons share: bold text while checked, and a companion widget
// (an attached widget or a page) shown only while checked.
#include <QFont>
#include <QWidget>

namespace widgets {

inline void SetBold(QWidget* widget, bool bold)
{
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
}

inline void ApplyCheckedLook(QWidget* button, QWidget* companion, bool checked)
{
    if (companion != nullptr)
        companion->setVisible(checked);
    SetBold(button, checked);
}

}  // namespace widgets
