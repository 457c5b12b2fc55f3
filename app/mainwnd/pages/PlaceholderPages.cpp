/*
 * Builds a bare page whose single centred label is the translation of the key it is given.
 */
#include "app/mainwnd/pages/PlaceholderPages.h"

#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/live/DeviceTreeWidget.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

}  // namespace

CPlaceholderPage::CPlaceholderPage(const char* nameKey, QWidget* parent) : QFrame(parent)
{
    // The object is named by the untranslated key, so its name stays the same in every language.
    setObjectName(QLatin1String(nameKey));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(Tr(nameKey), this);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
}

