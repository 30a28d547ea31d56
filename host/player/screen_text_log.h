// Where the program drew texts in the 8x8 bitmap font, the latest at each place, for
// LegibleText (host/picture/screen_text.h): an observer that only reads the machine.
//
// Usage:
//   ScreenTextLog log;  AttachObserver(&log);      // log.Clear() when a replay starts afresh
//   overlay.texts = LegibleText(picture, log.Runs());
#pragma once

#include <vector>

#include "displaykit/graphics/observer.h"
#include "host/picture/screen_text.h"

class ScreenTextLog : public MachineObserver {
 public:
  void OnCall(const Machine& m, const CallRecord& c) override;
  void OnScreenChanged(const Machine&) override { runs_.clear(); }
  void Clear() { runs_.clear(); }
  const std::vector<ScreenText>& Runs() const { return runs_; }

 private:
  std::vector<ScreenText> runs_;  // the latest text drawn at each place, oldest first
};
