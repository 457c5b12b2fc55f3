#pragma once
// The stream-parser library as the AVI writer uses it: loaded once per process by absolute path
// from the adapter's own folder (never by changing the current folder), its calls looked up by
// name.
#include "sim/Ustrel/Ustrel.h"

namespace dunmar {

struct StreamParserCalls {
  PFN_STREAM_PARSER_Create create = nullptr;
  PFN_STREAM_PARSER_Destroy destroy = nullptr;
  PFN_STREAM_PARSER_InputData input = nullptr;
  PFN_STREAM_PARSER_GetNextFrame next = nullptr;
};

// Loads the library unless it is loaded; true when its four calls are available. A failure is
// reported on the debug output and tried again by the next call.
bool LoadStreamParser();
// The calls; meaningful only after LoadStreamParser returned true.
const StreamParserCalls& ParserCalls();

}  // namespace dunmar
