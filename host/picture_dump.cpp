/*
 * Saves the machine's screen as PPM files while a program runs, and reads such files back. Open
 * must come before the callbacks, because Write builds its paths from the directory kept there.
 * Once a failure is recorded, later writes do nothing, so the first error is the one Failure
 * returns.
 */
#include "host/picture_dump.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "host/file_sink.h"

bool PictureDump::Open(const std::string& dir, std::string& error) {
  dir_ = dir;
  // An existing directory is reused; mkdir makes only the last level, so the parent must exist.
  if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
    error = "cannot create " + dir + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void PictureDump::Write(const Machine& m, const std::string& name) {
  if (!failure_.empty()) return;
  CapturePicture(m, picture_);
  RgbImage rgb;
  ToRgb(picture_, rgb);
  std::string bytes = "P6\n" + std::to_string(rgb.width) + " " + std::to_string(rgb.height) + "\n255\n";
  for (uint32_t c : rgb.pixels) {
    // Each cast keeps the low byte: 0x123456 is written as 0x12, 0x34, 0x56.
    bytes += static_cast<char>(c >> 16);
    bytes += static_cast<char>(c >> 8);
    bytes += static_cast<char>(c);
  }
  FileSink sink;
  std::string error;
  if (!sink.Open(dir_ + "/" + name, error) || !sink.Write(bytes.data(), bytes.size()) || !sink.Commit(error)) {
    // Open and Commit fill error themselves; after a failed Write it is still empty and the sink
    // has the reason.
    failure_ = error.empty() ? sink.Error() : error;
  }
}

void PictureDump::OnAdvance(const Machine& m, int64_t from, int32_t ms, AdvanceKind kind) {
  if (kind != AdvanceKind::Pause) return;
  char name[64];
  std::snprintf(name, sizeof name, "%04d-%08lldms-%06dms.ppm", ++count_, static_cast<long long>(from), ms);
  Write(m, name);
}

void PictureDump::OnExit(const Machine& m, int) { Write(m, "final.ppm"); }

bool ReadPpm(const std::string& path, RgbImage& out) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, maxval = 0;
  if (!(in >> magic >> w >> h >> maxval) || magic != "P6" || maxval != 255 || w <= 0 || h <= 0) return false;
  // Exactly one byte separates the header from the pixels; skipping all whitespace could swallow
  // pixel bytes.
  in.get();
  std::string bytes(static_cast<size_t>(w) * h * 3, '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
  out.width = w;
  out.height = h;
  out.pixels.resize(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    // Without the step through uint8_t, a signed char above 0x7f would spread into the other
    // channels.
    auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[i * 3 + k])); };
    out.pixels[i] = (b(0) << 16) | (b(1) << 8) | b(2);
  }
  return true;
}
