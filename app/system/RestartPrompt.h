#pragma once
// The restart question after a save of the settings: one numbered item per change that takes
// effect only when the client starts again.
#include <QString>

#include <functional>

namespace sys {

using Translator = std::function<QString(const char* key)>;

// The numbered items ("\n  1.<language>", then "\n N.<item>" for each server change); empty when
// nothing needs a restart. The language item alone has two spaces before its number.
QString RestartItems(const Translator& tr, bool language, bool arsp, bool p2p);

// The whole question: the header, the items, a line break and the question itself.
QString RestartQuestion(const Translator& tr, const QString& items);

}  // namespace sys
