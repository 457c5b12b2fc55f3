#include "SDK/Dunmar/StreamParserLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "SDK/Dunmar/DunmarConstants.h"
#include "platform/DebugOutput.h"
#include "platform/DynamicLibrary.h"

namespace dunmar {
namespace {

std::mutex g_loadMutex;
bool g_loaded = false;
StreamParserCalls g_calls;

// The folder this adapter was loaded from.
std::string OwnFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&LoadStreamParser), &info) || !info.dli_fname) return std::string();
  const std::string path = info.dli_fname;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

bool LoadStreamParser() {
  std::lock_guard<std::mutex> lock(g_loadMutex);
  if (g_loaded) return true;
  const std::string path = OwnFolder() + "/" + kParserLibraryName;
  std::string error;
  void* library = platform::LoadLibraryAbsolute(path, &error);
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
