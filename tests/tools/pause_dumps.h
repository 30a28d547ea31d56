// Shared by the test tools that compare what a person saw with the emulated screen: the pictures
// a run dumps at its pauses (DEMO_PICTURE_DUMP, host/picture_dump.h) and the tools' error line.
//
// Usage:
//   for (const PauseDump& d : ListPauseDumps(dir)) ... d.from, d.length, d.path ...
//   return ToolFail("gif_check", "frame %d has no colours", f);   // one line on stderr, returns 1
#pragma once

#include <dirent.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

struct PauseDump {
  long long from = 0;    // virtual time when the pause began
  long long length = 0;  // its milliseconds
  std::string name;      // NNNN-FFFFFFFFms-LLLLLLms.ppm
  std::string path;      // dir/name
};

// The finished dumps of a directory in timeline order (the names begin with a zero-padded count);
// a file still being written does not end in .ppm yet and is left out.
inline std::vector<PauseDump> ListPauseDumps(const std::string& dir) {
  std::vector<PauseDump> out;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      int n = 0;
      PauseDump dump;
      char tail[8] = {};
      if (std::sscanf(e->d_name, "%d-%lldms-%lldms.pp%1s", &n, &dump.from, &dump.length, tail) == 4 &&
          std::strcmp(std::strrchr(e->d_name, '.'), ".ppm") == 0) {
        dump.name = e->d_name;
        dump.path = dir + "/" + e->d_name;
        out.push_back(dump);
      }
    }
    closedir(d);
  }
  std::sort(out.begin(), out.end(), [](const PauseDump& a, const PauseDump& b) { return a.name < b.name; });
  return out;
}

__attribute__((format(printf, 2, 3))) inline int ToolFail(const char* tool, const char* fmt, ...) {
  std::fprintf(stderr, "%s: ", tool);
  va_list args;
  va_start(args, fmt);
  std::vfprintf(stderr, fmt, args);
  va_end(args);
  std::fprintf(stderr, "\n");
  return 1;
}
