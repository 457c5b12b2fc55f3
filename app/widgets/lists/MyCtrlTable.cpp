/*
 * Stacks row widgets under a splitter whose sections set the column widths. Dragging a handle,
 * resizing or showing the header ends in moveSplitter, which trims the sizes and passes them to
 * the rows through the table's own splitterMoved signal. Rows are found by an id given out in
 * addItem, and a row's released signal leads to remove. The header labels must be set before rows
 * are added, since a row takes its column count from them.
 */
#include "app/widgets/lists/MyCtrlTable.h"

#include "app/core/AppContext.h"
#include "app/widgets/WidgetConstants.h"
#include "app/widgets/containers/Splitter.h"
#include "app/widgets/lists/MyTableItem.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

CMyCtrlTable::CMyCtrlTable(QWidget* parent) : QFrame(parent)
{
    const CAppContext* context = CAppContext::GetInstance();
    const bool oem = context->GetOEMType() != 0;
    setObjectName(QStringLiteral("table"));
    if (oem)
        setStyleSheet(QString::fromLatin1(widgets::kTableStyleOem)
                          .arg(context->GetStyleValue(QLatin1String(widgets::kSubBackgroundKey),
                                                      QLatin1String(widgets::kOemStyleFile))));
    else
        setStyleSheet(QLatin1String(widgets::kTableStyle));
    setMinimumHeight(widgets::kTableMinHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

    m_header = new CSplitter(this);
    m_header->setMinimumHeight(widgets::kTableHeaderHeight);
    m_header->setMaximumHeight(widgets::kTableHeaderHeight);
    m_header->setHandleWidth(1);
    m_header->setStyleSheet(context->GetStyleValue(QLatin1String(widgets::kListHeadSplitKey),
                                                   QLatin1String(widgets::kOemStyleFile)));
    // Both signals are needed: this one reports handle drags, the CSplitter one below reports
    // resizing and showing.
    connect(m_header, qOverload<int, int>(&QSplitter::splitterMoved), this,
            qOverload<int, int>(&CMyCtrlTable::moveSplitter));
    connect(m_header, qOverload<QList<int>&>(&CSplitter::splitterMoved), this,
            qOverload<QList<int>&>(&CMyCtrlTable::moveSplitter));

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(1, 1, 1, 1);
    m_mainLayout->setSpacing(1);
    m_mainLayout->addWidget(m_header);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_mainLayout->addWidget(m_scroll);

    m_rowsWidget = new QWidget(m_scroll);
    m_rowsWidget->setObjectName(QStringLiteral("center"));
    if (!oem)
        m_rowsWidget->setStyleSheet(QLatin1String(widgets::kTableRowsStyle));
    m_rowsLayout = new QVBoxLayout(m_rowsWidget);
    m_rowsLayout->setContentsMargins(3, 3, 3, 3);
    m_rowsLayout->setSpacing(3);
    m_rowsLayout->setAlignment(Qt::AlignTop);
    m_scroll->setWidget(m_rowsWidget);
}

QList<int> CMyCtrlTable::RowWidths(QList<int> widths)
{
    // Works on a copy, so the header's sizes stay untouched. With a trim of 4, {100, 80, 120}
    // becomes {96, 80, 116}; a list of fewer than two widths comes back unchanged.
    if (widths.size() >= 2) {
        widths.first() -= widgets::kTableEdgeTrim;
        widths.last() -= widgets::kTableEdgeTrim;
    }
    return widths;
}

void CMyCtrlTable::setHeaderLabels(const QStringList& labels)
{
    for (const QString& text : labels) {
        auto* label = new QLabel(text, m_header);
        label->setStyleSheet(QLatin1String(widgets::kTableHeaderLabelStyle));
        // Each label becomes one splitter section. A second call appends further columns, and rows
        // added earlier keep the count they were given.
        m_header->addWidget(label);
        m_headerLabels.append(label);
    }
}

int CMyCtrlTable::addItem(CMyTableItem* row)
{
    // Ids only grow until clear(), so the id of a removed row is not given to another one in
    // between.
    const int id = m_nextId++;
    row->setId(id);
    row->setColumnCount(m_headerLabels.size());
    QList<int> widths = RowWidths(m_header->sizes());
    // Gives the row the present widths at once; later changes reach it through the connection
    // below.
    row->setSizes(widths);
    m_rows.insert(id, row);
    m_rowsLayout->addWidget(row);
    connect(this, &CMyCtrlTable::splitterMoved, row, &CMyTableItem::setSizes);
    connect(row, &CMyTableItem::released, this, &CMyCtrlTable::remove);
    return id;
}

void CMyCtrlTable::setItemVisible(int id, bool visible)
{
    if (CMyTableItem* row = m_rows.value(id, nullptr))
        row->setVisible(visible);
}

void CMyCtrlTable::setEditing(bool editing)
{
    for (CMyTableItem* row : std::as_const(m_rows))
        row->setEditing(editing);
}

void CMyCtrlTable::clear()
{
    // Deletes the rows immediately, unlike remove(), so this must not be called from a row's own
    // event handling. Ids start again at 0, which makes ids kept from before meaningless.
    qDeleteAll(m_rows);
    m_rows.clear();
    m_nextId = 0;
}

QStringList CMyCtrlTable::mimeTypes() const
{
    return {QLatin1String(widgets::kItemModelMimeType)};
}

void CMyCtrlTable::moveSplitter(QList<int>& sizes)
{
    if (sizes.size() < 2)
        return;
    QList<int> widths = RowWidths(sizes);
    emit splitterMoved(widths);
}

void CMyCtrlTable::moveSplitter(int, int)
{
    // The handle position and index are not needed: the sizes of all sections are read afresh.
    QList<int> sizes = m_header->sizes();
    moveSplitter(sizes);
}

bool CMyCtrlTable::remove(int id, bool& ok)
{
    // Only ids that were never given out since the last clear() are refused. An id whose row is
    // already gone still sets ok and returns true, so a repeated request does no harm.
    if (id < 0 || id >= m_nextId) {
        ok = false;
        return false;
    }
    // The request may come from the row's own event handling.
    if (CMyTableItem* row = m_rows.take(id)) {
        // The row leaves the layout's visible widgets at once, while its deletion waits for the
        // event loop.
        row->hide();
        row->deleteLater();
    }
    ok = true;
    return true;
}

void CMyCtrlTable::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // Rows may have been added before the header was laid out, so the widths are sent again once
    // the table is shown.
    moveSplitter(0, 0);
}
