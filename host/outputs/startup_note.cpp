/*
 * Records how a program's attempts to open graphics went and, at exit, turns a failure into one
 * line on standard error. OnCall and OnConsoleLine only set the fields; Reason combines them
 * without changing anything, and OnExit prints its result unless it is empty. The observer must
 * therefore be attached before the opens it is to explain.
 */
#include "host/outputs/startup_note.h"

#include <cstdio>
#include <cstring>

#include "displaykit/graphics/adapters.h"
#include "displaykit/graphics/machine.h"

namespace {

// The adapter kinds as a person knows them.
std::string KindName(int16_t kind) {
  switch (kind) {
    case AdapterKind::Cga:
      return "CGA";
    case AdapterKind::Mcga:
      return "MCGA";
    case AdapterKind::Ega:
      return "EGA";
    case AdapterKind::Ega64:
      return "EGA with 64 KB";
    case AdapterKind::Hercules:
      return "Hercules";
    case AdapterKind::Vga:
      return "VGA";
    default:
      return "kind " + std::to_string(kind);
  }
}

// Why an open of (kind, mode) gave this error.
std::string OpenError(int16_t kind, int16_t mode, int16_t error) {
  switch (error) {
    case GraphicsErrorCode::InvalidMode:
      return "the " + KindName(kind) + " driver has no mode " + std::to_string(mode);
    case GraphicsErrorCode::NoAdapter:
      return "no adapter that shows the " + KindName(kind) + " modes is installed";
    case GraphicsErrorCode::DriverNotRegistered:
      return "the " + KindName(kind) + " driver was not registered";
    case GraphicsErrorCode::UnknownKind:
      return std::to_string(kind) + " is not an adapter kind";
    default:
      return "error " + std::to_string(error);
  }
}

// A single object behind every reference that RunStartUpNote returns, so a second call there also
// resets what earlier callers hold.
StartUpNote runNote;

}  // namespace

void StartUpNote::OnCall(const Machine&, const CallRecord& call) {
  // Only the registrations and the opens matter, among thousands of drawing calls.
  if (call.op[0] != 'R' && call.op[0] != 'O') return;
  if (std::strcmp(call.op, "RegisterLinkedDriver") == 0 || std::strcmp(call.op, "RegisterLinkedFont") == 0) {
    // A negative first result marks a refused registration; this silences Reason for the rest of
    // the run.
    if (call.retCount > 0 && call.ret[0] < 0) programSpoke_ = true;
    return;
  }
  if (std::strcmp(call.op, "OpenGraphics") != 0 || call.argCount < 2 || call.retCount < 2) return;
  const auto askedKind = static_cast<int16_t>(call.args[0]);
  const auto askedMode = static_cast<int16_t>(call.args[1]);
  const auto gotKind = static_cast<int16_t>(call.ret[0]);
  const auto gotMode = static_cast<int16_t>(call.ret[1]);
  // There is no return here: a detection also counts as an open below, so a negative answer is
  // stored both as detectedKind_ and as failedError_.
  if (askedKind == AdapterKind::Detect) {
    detected_ = true;
    detectedKind_ = gotKind;
    detectedMode_ = gotMode;
  }
  if (gotKind >= 0) {
    opened_ = true;
    return;
  }
  // A failure after a success clears the flag, so Reason judges by the last open and not by
  // whether one ever worked.
  opened_ = false;
  failed_ = true;
  // Detection that finds nothing has asked for no kind of its own: the error is all there is.
  failedKind_ = askedKind;
  failedMode_ = askedMode;
  failedError_ = gotKind;
}

void StartUpNote::OnConsoleLine(const Machine&, std::string_view, bool) {
  programSpoke_ = true;
}

std::string StartUpNote::Reason(int code) const {
  if (code != 1 || programSpoke_ || !failed_ || opened_) return "";
  std::string why;
  if (detected_ && detectedKind_ < 0) {
    why = "detection found no graphics adapter";
  } else if (detected_) {
    why = "detection found the " + KindName(detectedKind_) + " (best mode " + std::to_string(detectedMode_) +
          ")";
  }
  // Detection was itself the failed open, so the text already holds the whole reason. Otherwise a
  // failed explicit open is appended, as in "detection found the VGA (best mode 2), then opening
  // CGA mode 2 failed: ...".
  if (failedKind_ == AdapterKind::Detect) return why;
  if (!why.empty()) why += ", then ";
  why += "opening " + KindName(failedKind_) + " mode " + std::to_string(failedMode_) +
         " failed: " + OpenError(failedKind_, failedMode_, failedError_);
  return why;
}

void StartUpNote::OnExit(const Machine&, int code) {
  const std::string why = Reason(code);
  if (!why.empty()) std::fprintf(stderr, "%s: graphics could not be started: %s\n", program, why.c_str());
}

StartUpNote& RunStartUpNote(const char* program) {
  runNote = StartUpNote{};
  // Only the pointer is kept, so the name must outlive the note's last use in OnExit.
  runNote.program = program;
  return runNote;
}
