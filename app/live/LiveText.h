#pragma once
// The live view's texts come from the program's language file.
#include "app/core/InitLanguage.h"

#include <QLatin1String>
#include <QString>

namespace live {

inline QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

}  // namespace live
