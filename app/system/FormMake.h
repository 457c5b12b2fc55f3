#pragma once
// The two steps every form of these pages takes for a widget or layout: make it under its parent
// and give it its object name (which the by-name connections and the style sheets rely on).
#include <QLatin1String>

namespace formmake {

template <typename T, typename P>
T* Make(P* parent, const char* name)
{
    auto* made = new T(parent);
    made->setObjectName(QLatin1String(name));
    return made;
}

}  // namespace formmake
