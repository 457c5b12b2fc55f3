/*
 * Applies the search text to device rows alone, using the node record to tell which rows skip the
 * match.
 */
#include "app/widgets/models/MyFilterProxyModel.h"

#include "app/widgets/models/TreeNodeInfo.h"

#include <QRegularExpression>

CMyFilterProxyModel::CMyFilterProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {}

QRegularExpression CMyFilterProxyModel::SearchExpression(const QString& text)
{
    QString pattern = text;
    // "cam.1" becomes "cam\.1" and so no longer matches "cam01".
    pattern.replace(QLatin1Char('.'), QLatin1String("\\."));
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

bool CMyFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const TREE_NODE_INFO* node = treenode::RecordOf(index);
    // A row without a live record is matched against the text like a device.
    if (node != nullptr && node->type != treenode::kNodeDevice)
        return true;
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}
