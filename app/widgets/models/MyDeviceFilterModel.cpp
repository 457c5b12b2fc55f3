/*
 * Narrows the process-wide device tree to rows whose type letter is in a chosen set. SetTypeFilter
 * turns flag bits into a bracket expression that the base proxy matches against column 0. The
 * shared filter is made on first use; after a release the next request makes a new one.
 */
#include "app/widgets/models/MyDeviceFilterModel.h"

#include "app/widgets/WidgetConstants.h"
#include "app/widgets/models/MyDeviceListModel.h"

#include <QRegularExpression>

namespace {

CMyDeviceFilterModel* g_filter = nullptr;

}  // namespace

CMyDeviceFilterModel* CMyDeviceFilterModel::GetInstance()
{
    if (g_filter == nullptr)
        g_filter = new CMyDeviceFilterModel();
    return g_filter;
}

void CMyDeviceFilterModel::ReleaseInstance()
{
    delete g_filter;
    g_filter = nullptr;
}

CMyDeviceFilterModel::CMyDeviceFilterModel() : QSortFilterProxyModel(nullptr)
{
    setSourceModel(CMyDeviceListModel::GetInstance());
    setFilterRole(treenode::kTypeLetterRole);
    setFilterKeyColumn(0);
}

QString CMyDeviceFilterModel::TypeFilterPattern(int flags)
{
    const char* letters[] = {treenode::kLetterGroup, treenode::kLetterDevice, treenode::kLetterDecoder,
                             treenode::kLetterChannel};
    QString set;
    for (int bit = 0; bit < 4; ++bit) {
        // Flags 5, bits 0 and 2, append R and D and give "[RD]".
        if ((flags & (1 << bit)) != 0)
            set += QLatin1String(letters[bit]);
    }
    // An empty bracket set is not a valid expression in Qt 6: say "nothing" in a valid form.
    if (set.isEmpty())
        return QLatin1String(models::kMatchNothing);
    return QLatin1Char('[') + set + QLatin1Char(']');
}

void CMyDeviceFilterModel::SetTypeFilter(int flags)
{
    // The base proxy hides the children of a rejected row unless recursive filtering is on, so
    // channels also need the bits of their parents.
    setFilterRegularExpression(QRegularExpression(TypeFilterPattern(flags)));
}
