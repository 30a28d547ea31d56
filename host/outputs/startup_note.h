// Why graphics could not be started, in one line on standard error. When the start-up opens no
// graphics mode at all (no adapter installed, or a detected best mode that the driver the start-up
// falls back to lacks) the program ends with exit code 1 and prints nothing itself: its standard
// output stays its own, and this line tells a person what happened. A rejected registration is
// not noted: the program names it on standard output.
//
// The reason is read from the calls the program made (detection's answer, the open that failed),
// not from the options, so it says what the emulated machine did.
//
// Usage:
//   gate.Add(&RunStartUpNote("lintarshow"));   // with the other outputs, before the script runs
//
//   StartUpNote note;                  // or as an observer of one's own (tests)
//   AttachObserver(&note); ...; note.Reason(1)   // "detection found no graphics adapter, ..."
#pragma once

#include <cstdint>
#include <string>

#include "displaykit/graphics/observer.h"

class StartUpNote : public MachineObserver {
 public:
  void OnCall(const Machine& m, const CallRecord& call) override;
  void OnConsoleLine(const Machine& m, std::string_view text, bool lowIntensity) override;
  // Prints "<program>: graphics could not be started: <reason>" when Reason(code) has one.
  void OnExit(const Machine& m, int code) override;

  // Why a run that ends with this code never opened graphics; "" when it did, when the program
  // spoke for itself, or when the code is not the start-up's failure.
  std::string Reason(int code) const;

  const char* program = "";

 private:
  bool detected_ = false;     // a detection call was made
  int16_t detectedKind_ = 0;  // what it reported (negative: nothing found)
  int16_t detectedMode_ = 0;
  bool opened_ = false;     // some open succeeded after the last failed one
  bool failed_ = false;     // an open failed
  int16_t failedKind_ = 0;  // what that open asked for, and the error it gave
  int16_t failedMode_ = 0;
  int16_t failedError_ = 0;
  bool programSpoke_ = false;  // a registration was refused or a console line written
};

// The one note of the whole run, for the program so named (fresh on every call).
StartUpNote& RunStartUpNote(const char* program);
