// The one contract between the emulated machine and whatever watches it (trace, snapshots,
// recorder, window, terminal). The machine calls these; observers never draw into the machine.
//
// Usage:
//   struct MyPresenter : MachineObserver { void OnAdvance(...) override { ... } };
//   MyPresenter p; AttachObserver(&p);   ...   DetachObserver(&p);
//
// Every event has a default that does nothing, so an observer overrides only what it needs.
// Headless is simply "no presenter attached": nobody waits, and time passes at once.
#pragma once

#include <cstdint>
#include <string_view>

struct Machine;

// One call of the graphics library or of the console, as the trace records it.
struct CallRecord {
  const char* op = "";        // the operation's name ("DrawLine", "Pause", ...)
  int32_t args[6] = {};       // numeric arguments in call order
  uint8_t argCount = 0;
  std::string_view text;      // the text argument, if any
  int8_t textIndex = -1;      // its position among the arguments (-1: none)
  int32_t ret[2] = {};        // results, for calls that have them
  uint8_t retCount = 0;
};

// Why the timeline advances.
enum class AdvanceKind : uint8_t {
  Pause,        // the program's own Pause(ms)
  CursorDelay,  // the fixed delay of one cursor step, so a glide is visible
  Resumed,      // the rest of an advance that began before the observer started to look
                // (a run that starts part-way, --start-at 41.5s): the screen as it stands
};

class MachineObserver {
 public:
  virtual ~MachineObserver() = default;

  // A call was made; fired after the call took effect, so results are filled in. Calls come by
  // the thousand, so this one runs outside a host section, with the programs' arithmetic traps
  // armed: it must do no floating-point arithmetic (formatting integers and texts, counting,
  // writing files are fine). The other events run in a host section and may do anything.
  virtual void OnCall(const Machine&, const CallRecord&) {}

  // Graphics was opened in a mode (the screen is cleared), or closed, or the text screen was set.
  virtual void OnScreenChanged(const Machine&) {}

  // Time is about to advance from `from` to `from + ms`: the screen as it stands now is what a
  // person sees for the next `ms` milliseconds of the timeline.
  virtual void OnAdvance(const Machine&, int64_t /*from*/, int32_t /*ms*/, AdvanceKind) {}

  // A scene of the script begins here (MarkScene); it is also reported as a call.
  virtual void OnScene(const Machine&, int /*number*/, std::string_view /*title*/) {}

  // A console line was written (it is also on standard output and, with graphics open, on the screen).
  virtual void OnConsoleLine(const Machine&, std::string_view /*text*/, bool /*lowIntensity*/) {}

  // The program is ending with this exit code; finish every file now.
  virtual void OnExit(const Machine&, int /*code*/) {}
};
