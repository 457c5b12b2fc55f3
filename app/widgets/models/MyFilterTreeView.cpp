/*
 * Shows a tree through a search proxy it owns and puts the search box in the header. Each edit of
 * the text rebuilds the proxy's expression, then opens the top-level rows so that matching devices
 * below them come into view. Mouse presses and double clicks are turned into signals for the page,
 * in part ahead of the standard handling.
 */
#include "app/widgets/models/MyFilterTreeView.h"

#include "app/core/AppContext.h"
#include "app/core/util/DebugPrint.h"
#include "app/widgets/WidgetConstants.h"
#include "app/widgets/models/MyFilterProxyModel.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>

CMyFilterTreeView::CMyFilterTreeView(QWidget* parent) : QTreeView(parent)
{
    m_edit = new QLineEdit(this);
    m_button = new QToolButton(this);
    m_proxy = new CMyFilterProxyModel(this);

    auto* layout = new QHBoxLayout(header());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    layout->addWidget(m_edit);
    layout->addWidget(m_button);

    // The call names the base class because this class's own setModel would make the proxy its own
    // source.
    QTreeView::setModel(m_proxy);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    const QString icon = CAppContext::GetInstance()->GetIconPath(QLatin1String(models::kSearchIconName),
                                                                 QLatin1String(models::kSearchIconGroup));
    m_button->setStyleSheet(QString::fromLatin1(models::kSearchButtonStyle).arg(icon));
    m_edit->setStyleSheet(QLatin1String(models::kSearchEditStyle));
    connect(m_edit, &QLineEdit::textChanged, this, &CMyFilterTreeView::searchActived);
}

void CMyFilterTreeView::setModel(QAbstractItemModel* model)
{
    m_proxy->setSourceModel(model);
}

void CMyFilterTreeView::patternChanged(const QString& text)
{
    m_proxy->setFilterRegularExpression(CMyFilterProxyModel::SearchExpression(text));
}

void CMyFilterTreeView::searchActived(const QString& text)
{
    patternChanged(text);
    // The rows are counted after the new filter is set. Only top-level rows are opened; deeper
    // ones keep their state.
    for (int row = 0; row < m_proxy->rowCount(); ++row) {
        const QModelIndex index = m_proxy->index(row, 0);
        if (!isExpanded(index))
            expand(index);
    }
}

void CMyFilterTreeView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // The base handles the press first, so the current index is already the row under the
        // cursor when the signal goes out.
        QTreeView::mousePressEvent(event);
        // A press on empty space reports the row that was current before.
        if (currentIndex().isValid())
            emit rightClicked(currentIndex());
        return;
    }
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        // Sent before the base handles the press, so receivers still see the earlier selection.
        // The event belongs to the caller and must not be kept after the slot returns.
        if (index.isValid())
            emit leftClicked(index, event);
    }
    QTreeView::mousePressEvent(event);
}

void CMyFilterTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_defaultDoubleClick) {
        QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    // The index is invalid when the tree has no current row, so receivers must check it.
    emit doubleClicked(currentIndex());
}

void CMyFilterTreeView::mouseMoveEvent(QMouseEvent* event)
{
    QTreeView::mouseMoveEvent(event);
}

void CMyFilterTreeView::dropEvent(QDropEvent* event)
{
    // The view inserts nothing itself.
    const QList<QUrl> urls = event->mimeData()->urls();
    for (const QUrl& url : urls)
        DebugPrint("%s", url.toString().toLocal8Bit().constData());
    DebugPrint("%d", static_cast<int>(urls.size()));
}
