#pragma once
// The round trip of a reader that also writes: what one load read, saved and loaded again, must
// read the same. A difference ends the run like a crash, so the runner keeps the input.
#include <tinyxml.h>

#include <string>

namespace fuzz {

// The document as text (TinyXML's own printer).
std::string PrintDocument(const TiXmlDocument& doc);

// Aborts, showing both texts, when `afterReload` differs from `afterLoad`.
void RequireSame(const std::string& afterLoad, const std::string& afterReload, const char* what);

// Aborts with the message when `ok` is false.
void Require(bool ok, const char* what);

// What a store holds, printed through its own writer.
template <typename Store>
std::string Written(Store& store)
{
    TiXmlDocument doc;
    store.WriteXml(doc);
    return PrintDocument(doc);
}

}  // namespace fuzz
