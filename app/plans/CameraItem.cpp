#include "app/plans/CameraItem.h"

#include "app/core/AppContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

CCameraItem::CCameraItem(QListWidgetItem* item, QListWidget* list) : m_list(list), m_item(item)
{
    CAppContext* context = CAppContext::GetInstance();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(layout->contentsMargins().left(), 0, layout->contentsMargins().right(), 0);
    label = new QLabel(this);
    label->setMinimumWidth(16);
    label->setPixmap(QPixmap(context->GetIconPath(QStringLiteral("camera_gray"), QStringLiteral("MainWnd"))));
    name = new QLabel(this);
    name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QFont font(QStringLiteral("Arial"), 8);
    font.setBold(true);
    name->setFont(font);
    name->setStyleSheet(QStringLiteral("color:rgb(90,90,90);"));
    closeBtn = new QPushButton(this);
    closeBtn->setMaximumSize(16, 16);
    closeBtn->setFocusPolicy(Qt::NoFocus);
    closeBtn->setIcon(QIcon(context->GetIconPath(QStringLiteral("close_gray"), QStringLiteral("MainWnd"))));
    closeBtn->setStyleSheet(QStringLiteral(
        "QPushButton{border:0px;}QPushButton:pressed{border:1px inset rgb(176,176,176);}"));
    layout->addWidget(label);
    layout->addWidget(name);
    layout->addWidget(closeBtn);
    connect(closeBtn, &QPushButton::clicked, this, &CCameraItem::on_closeBtn_clicked);
}

void CCameraItem::SetText(const QString& text)
{
    name->setText(text);
    setToolTip(text);
}

QString CCameraItem::Text() const
{
    return name->text();
}

void CCameraItem::on_closeBtn_clicked()
{
    QListWidgetItem* item = m_item;
    QListWidget* list = m_list;
    emit removeItem(item);
    emit removeItem(this);
    // The list disposes of this widget later; the item goes now.
    list->removeItemWidget(item);
    delete item;
}
