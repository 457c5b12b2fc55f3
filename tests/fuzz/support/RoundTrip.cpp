/*
 * Prints XML documents as text and ends the process when a check fails, writing the reason to
 * standard error first.
 */
#include "tests/fuzz/support/RoundTrip.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

std::string PrintDocument(const TiXmlDocument& doc)
{
    TiXmlPrinter printer;
    doc.Accept(&printer);
    return printer.CStr();
}

void RequireSame(const std::string& afterLoad, const std::string& afterReload, const char* what)
{
    if (afterLoad == afterReload)
        return;
    std::fprintf(stderr, "fuzz: %s changed in a save and reload\n--- read\n%s\n--- read again\n%s\n", what,
                 afterLoad.c_str(), afterReload.c_str());
    // Raises SIGABRT, which the handler in CorpusRunner catches to save the input before the
    // process dies.
    std::abort();
}

void Require(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

}  // namespace fuzz
