/*
 * Builds the widget of one camera entry, with picture, bold name and close button side by side,
 * and handles the click on that button. The click first announces the removal through both
 * removeItem signals, then takes the widget out of the list and deletes the list item. The widget
 * keeps plain pointers to the item and the list, so both must still exist when the button is
 * clicked.
 */
#include "app/plans/CameraItem.h"

#include "app/core/AppContext.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPixmapCache>
#include <QPushButton>

namespace {

// Every camera entry shows the same two pictures: the skin file is read and each picture loaded
// once, not per entry.
QPixmap SkinPicture(const QString& name)
{
    // Maps a picture name to its path, so the skin lookup runs once per name. The pixmap may be
    // evicted when QPixmapCache fills up; the load below then runs again.
    static QHash<QString, QString> paths;
    auto found = paths.find(name);
    if (found == paths.end())
        found = paths.insert(name, CAppContext::GetInstance()->GetIconPath(name, QStringLiteral("MainWnd")));
    QPixmap picture;
    if (!QPixmapCache::find(found.value(), &picture)) {
        picture.load(found.value());
        QPixmapCache::insert(found.value(), picture);
    }
    return picture;
}

}  // namespace

CCameraItem::CCameraItem(QListWidgetItem* item, QListWidget* list) : m_list(list), m_item(item)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(layout->contentsMargins().left(), 0, layout->contentsMargins().right(), 0);
    label = new QLabel(this);
    label->setMinimumWidth(16);
    label->setPixmap(SkinPicture(QStringLiteral("camera_gray")));
    name = new QLabel(this);
    name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QFont font(QStringLiteral("Arial"), 8);
    font.setBold(true);
    name->setFont(font);
    name->setObjectName(QStringLiteral("name"));
    closeBtn = new QPushButton(this);
    closeBtn->setMaximumSize(16, 16);
    closeBtn->setFocusPolicy(Qt::NoFocus);
    closeBtn->setIcon(QIcon(SkinPicture(QStringLiteral("close_gray"))));
    closeBtn->setObjectName(QStringLiteral("closeBtn"));
    layout->addWidget(label);
    layout->addWidget(name);
    layout->addWidget(closeBtn);
    connect(closeBtn, &QPushButton::clicked, this, &CCameraItem::on_closeBtn_clicked);
}

QString CCameraItem::ListStyle()
{
    return QStringLiteral("QLabel#name{color:rgb(90,90,90);}QPushButton#closeBtn{border:0px;}"
                          "QPushButton#closeBtn:pressed{border:1px inset rgb(176,176,176);}");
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
    // Local copies carry both pointers past the signals, so the last steps read no member of this
    // widget. Deleting the item has to stay last, since removeItemWidget still needs it.
    QListWidgetItem* item = m_item;
    QListWidget* list = m_list;
    emit removeItem(item);
    emit removeItem(this);
    // The list disposes of this widget later; the item goes now.
    list->removeItemWidget(item);
    delete item;
}
