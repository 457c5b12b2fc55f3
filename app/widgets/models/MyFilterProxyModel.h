#pragma once
// The search filter of the device trees: device rows must match the search text; groups and
// channels always pass.
#include <QSortFilterProxyModel>

class CMyFilterProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit CMyFilterProxyModel(QObject* parent = nullptr);

    // Points in the text match only a point; the rest keeps its expression meaning; case-blind.
    static QRegularExpression SearchExpression(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};
