// Shared by the test tools that compare what a person saw with the emulated screen: the
// snapshots a run writes when each of its pauses begins (--snapshots DIR), each paired with the
// length of its pause as a trace of the same script gives it (--trace FILE; the timeline does not
// depend on how the run is shown, so a headless run's trace serves a windowed one), and the
// tools' error line.
//
// Usage:
//   std::map<long long, long long> lengths;
//   if (!ReadPauseLengths(trace, lengths)) ...;
//   for (const PauseSnapshot& s : ListPauseSnapshots(dir, lengths)) ... s.from, s.length, s.path ...
//   RgbImage screen;  if (!ReadSnapshot(path, screen)) ...;   // the picture, exactly
//   return ToolFail("gif_check", "frame %d has no colours", f);   // one line on stderr, returns 1
#pragma once

#include <dirent.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "host/picture/picture_scaling.h"
#include "tests/host/host_test_files.h"

struct PauseSnapshot {
  long long from = 0;     // virtual time when the pause began
  long long length = -1;  // its milliseconds; -1 when the trace has no pause there
  std::string name;       // NNNN-TTTTTTms.png
  std::string path;       // dir/name
};

// The pauses of a trace that show something (a positive length), by the time they begin.
inline bool ReadPauseLengths(const std::string& trace, std::map<long long, long long>& out) {
  std::ifstream in(trace);
  if (!in) return false;
  for (std::string line; std::getline(in, line);) {
    long long t = 0, ms = 0;
    if (std::sscanf(line.c_str(), "{\"t\": %lld, \"op\": \"Pause\", \"args\": [%lld]}", &t, &ms) == 2 && ms > 0) {
      out.emplace(t, ms);
    }
  }
  return true;
}

// The finished pause snapshots of a directory in timeline order (the names begin with a
// zero-padded count); a file still being written does not end in .png yet and is left out, and
// so is the final picture.
inline std::vector<PauseSnapshot> ListPauseSnapshots(const std::string& dir,
                                                     const std::map<long long, long long>& lengths) {
  std::vector<PauseSnapshot> out;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      int n = 0, used = 0;
      PauseSnapshot s;
      if (std::sscanf(e->d_name, "%d-%lldms.png%n", &n, &s.from, &used) == 2 && e->d_name[used] == '\0') {
        s.name = e->d_name;
        s.path = dir + "/" + e->d_name;
        if (auto it = lengths.find(s.from); it != lengths.end()) s.length = it->second;
        out.push_back(s);
      }
    }
    closedir(d);
  }
  std::sort(out.begin(), out.end(), [](const PauseSnapshot& a, const PauseSnapshot& b) { return a.name < b.name; });
  return out;
}

// The picture written on the way out (NNNN-TTTTTTms-final.png), or "" while there is none.
inline std::string FinalSnapshot(const std::string& dir) {
  std::string found;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const size_t n = std::strlen(e->d_name);
      if (n > 10 && std::strcmp(e->d_name + n - 10, "-final.png") == 0) found = dir + "/" + e->d_name;
    }
    closedir(d);
  }
  return found;
}

// A snapshot as 0x00RRGGBB pixels: each index looked up in the file's own palette, nothing else
// (the files carry no gamma), so it equals the screen as the window and the recording show it.
inline bool ReadSnapshot(const std::string& path, RgbImage& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const DecodedPng png = DecodePng(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  if (!png.ok || png.palette.empty()) return false;
  out.width = png.width;
  out.height = png.height;
  out.pixels.resize(png.pixels.size());
  for (size_t i = 0; i < png.pixels.size(); ++i) {
    if (png.pixels[i] >= png.palette.size()) return false;
    out.pixels[i] = PackRgb(png.palette[png.pixels[i]]);
  }
  return true;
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
