/*
 * Builds a temporary folder that looks like the staged tree and replaces the running process with
 * the same program started from there. Read-only folders are linked, while User is copied so that
 * writes stay out of the stage. The tree variable tells the second run where it is.
 */
#include "bench/live/WallTree.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/live/WallConstants.h"

namespace fs = std::filesystem;

namespace livewall {

namespace {

std::string StageDir() {
  const char* stage = std::getenv("TAVREN_STAGE_DIR");
  return stage != nullptr ? stage : TAVREN_STAGE_DIR_DEFAULT;
}

void LinkOrCopy(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::create_hard_link(from, to, error);
  if (error) fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

}  // namespace

int RunFromScratchTree(char** argv) {
  char pattern[] = "/tmp/live-wall-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path tree = pattern;
  const fs::path stage = StageDir();
  fs::create_directories(tree / "bin");
  for (const char* folder : {"SDK", "Resources", "Language", "lib"})
    fs::create_directory_symlink(stage / folder, tree / folder);
  fs::copy(stage / "User", tree / "User", fs::copy_options::recursive);
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const fs::path program = tree / "bin" / self.filename();
  // A hard link keeps the program's own path inside the tree, where a symbolic link would resolve
  // back to the original; the copy serves when the tree is on another file system.
  LinkOrCopy(self, program);
  LinkOrCopy(stage / "bin" / "Halcor3", tree / "bin" / "Halcor3");
  setenv(kTreeVariable, tree.c_str(), 1);
  setenv("TAVREN_STAGE_DIR", stage.c_str(), 1);
  execv(program.c_str(), argv);
  std::perror("execv");
  fs::remove_all(tree);
  return 1;
}

}  // namespace livewall
