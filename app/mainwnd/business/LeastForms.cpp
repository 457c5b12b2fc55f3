#include "app/mainwnd/business/LeastForms.h"

#include "app/widgets/lists/MyListItem.h"
