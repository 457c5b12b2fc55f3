/*
 * Loads the parser library from the adapter's folder and keeps its four entry points in a
 * process-wide table. LoadStreamParser runs under a mutex, so threads that arrive together load it
 * once. ParserCalls reads the table without that mutex, which works because the table is filled
 * before the first success is returned and is not written again.
 */
#include "SDK/Dunmar/StreamParserLibrary.h"

#include <mutex>
#include <string>

#include "SDK/Dunmar/DunmarConstants.h"
#include "SDK/Dunmar/ModuleFolder.h"
#include "platform/DebugOutput.h"
#include "platform/DynamicLibrary.h"

namespace dunmar {
namespace {

std::mutex g_loadMutex;
bool g_loaded = false;
StreamParserCalls g_calls;

}  // namespace

bool LoadStreamParser() {
  std::lock_guard<std::mutex> lock(g_loadMutex);
  if (g_loaded) return true;
  const std::string path = ModuleFolder() + "/" + kParserLibraryName;
  std::string error;
  void* library = platform::LoadLibraryAbsolute(path, &error);
  // Collected in a local first, so a library that lacks one of the symbols leaves the shared table
  // untouched.
  StreamParserCalls calls;
  if (library) {
    calls.create = reinterpret_cast<PFN_STREAM_PARSER_Create>(platform::ResolveSymbol(library, "STREAM_PARSER_Create"));
    calls.destroy =
        reinterpret_cast<PFN_STREAM_PARSER_Destroy>(platform::ResolveSymbol(library, "STREAM_PARSER_Destroy"));
    calls.input =
        reinterpret_cast<PFN_STREAM_PARSER_InputData>(platform::ResolveSymbol(library, "STREAM_PARSER_InputData"));
    calls.next = reinterpret_cast<PFN_STREAM_PARSER_GetNextFrame>(
        platform::ResolveSymbol(library, "STREAM_PARSER_GetNextFrame"));
  }
  if (!library || !calls.create || !calls.destroy || !calls.input || !calls.next) {
    const std::string line = "Dunmar----load stream parser failed: " + path + " " + error;
    platform::DebugOutput(line.c_str());
    return false;
  }
  g_calls = calls;
  g_loaded = true;
  return true;
}

const StreamParserCalls& ParserCalls() { return g_calls; }

}  // namespace dunmar
