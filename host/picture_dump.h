// A test hook: with DEMO_PICTURE_DUMP=DIR in the environment, the screen as a person should see it
// (the emulated screen in its own pixels and colours, before any scaling) is written to DIR as a
// binary PPM whenever a pause begins, named <n>-<from>ms-<length>ms.ppm, and as final.ppm at the
// end. End-to-end tests scale these the documented way and compare them with what the window and
// the recording show. Each file appears complete (written under a temporary name, then renamed).
//
// Usage:  PictureDump dump;  if (dump.Open(dir, error)) AttachObserver(&dump);
#pragma once

#include <string>

#include "displaykit/graphics/observer.h"
#include "host/picture_scaling.h"

inline constexpr const char* kPictureDumpVariable = "DEMO_PICTURE_DUMP";

class PictureDump : public MachineObserver {
 public:
  bool Open(const std::string& dir, std::string& error);
  void OnAdvance(const Machine& m, int64_t from, int32_t ms, AdvanceKind kind) override;
  void OnExit(const Machine& m, int code) override;
  const std::string& Failure() const { return failure_; }

 private:
  void Write(const Machine& m, const std::string& name);
  std::string dir_;
  int count_ = 0;
  Picture picture_;
  std::string failure_;
};

// Reads a binary PPM as written above (tests); false if it is not one.
bool ReadPpm(const std::string& path, RgbImage& out);
