#pragma once
// What ffprobe reads of a file's streams: one "codec,width,height,sample_rate" line per stream.
#include <cstdio>
#include <string>

inline std::string ProbeStreams(const std::string& path) {
  FILE* p = popen(("ffprobe -v quiet -show_entries stream=codec_name,width,height,sample_rate -of csv=p=0 '" +
                   path + "'").c_str(), "r");
  if (!p) return std::string();
  std::string out;
  char line[256];
  while (fgets(line, sizeof(line), p)) out += line;
  pclose(p);
  return out;
}
