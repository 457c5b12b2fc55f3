#include "app/mainwnd/business/LeastForms.h"

#include "app/widgets/lists/MyListItem.h"

void CMonitorTaskList::setCurrentItemText(QString text)
{
    if (CMyListItem* current = item(currentIndex()))
        current->setText(text);
}
