// Registration, opening and closing, the error, colours, the pen and the timeline.
#include <algorithm>
#include <utility>
#include <vector>

#include "displaykit/graphics/call_trace.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "displaykit/graphics/runtime.h"

namespace {

// Keeps the graphics state in the shared machine record and moves its timeline. Drivers must be
// registered before opening, because an open is refused when the driver for its kind is not. A
// successful open sets up a blank framebuffer and a fresh drawing state; the outcome of any open
// stays in the record until the error is read. Both kinds of delay go through one timeline step,
// which is also where a requested stop ends the program.
int16_t Register(Registration which, const char* op, std::initializer_list<int32_t> args) {
  int idx = static_cast<int>(which);
  int16_t status = machine.rejects[idx] ? int16_t{-1} : int16_t{0};
  if (status >= 0) machine.registered[idx] = true;
  TraceCall(op, args, {status});
  return status;
}

// MCGA shares the CGA driver. The default would also take unknown kinds, so OpenScreen rejects
// those before calling this.
Registration DriverRegistration(int16_t kind) {
  switch (kind) {
    case AdapterKind::Hercules: return Registration::HercDriver;
    case AdapterKind::Cga:
    case AdapterKind::Mcga: return Registration::CgaDriver;
    default: return Registration::EgaVgaDriver;
  }
}

// Opens (kind, mode) on the installed adapter; returns an error code (0 = opened).
int16_t OpenScreen(int16_t kind, int16_t mode) {
  // The order of the checks decides which error is reported when several apply. Nothing in the
  // machine is changed until all have passed.
  if (!IsKnownKind(kind)) return GraphicsErrorCode::UnknownKind;
  if (!machine.registered[static_cast<int>(DriverRegistration(kind))]) {
    return GraphicsErrorCode::DriverNotRegistered;
  }
  if (!InstalledAdapterShows(machine.installed, kind)) return GraphicsErrorCode::NoAdapter;
  const ModeInfo* info = FindMode(kind, mode);
  if (!info) return GraphicsErrorCode::InvalidMode;

  machine.graphicsOpen = true;
  machine.openKind = kind;
  machine.openMode = mode;
  machine.screen.mode = info;
  machine.screen.width = info->width;
  machine.screen.height = info->height;
  // One zero byte per pixel, so 640 x 350 takes 224000 bytes; capacity kept by CloseScreen is
  // reused.
  machine.screen.pixels.assign(static_cast<size_t>(info->width) * info->height, 0);
  machine.draw = DrawState{};
  // Must follow the reset above, which sets colour 0. A 16-colour mode starts with colour 15.
  machine.draw.colour = static_cast<int16_t>(info->colours - 1);
  machine.console.column = 1;
  machine.console.row = 1;
  return GraphicsErrorCode::None;
}

// The framebuffer's memory is kept for the next open: a program that changes modes, and a test
// that opens a screen thousands of times, would otherwise allocate and fault in a new one each time.
void CloseScreen() {
  machine.graphicsOpen = false;
  // Moved out first, since assigning a new Screen would otherwise discard the buffer; clear()
  // drops the pixels but not the capacity.
  std::vector<uint8_t> pixels = std::move(machine.screen.pixels);
  pixels.clear();
  machine.screen = Screen{};
  machine.screen.pixels = std::move(pixels);
}

}  // namespace

int16_t RegisterLinkedDriver(LinkedDriver driver) {
  switch (driver) {
    case LinkedDriver::Cga: return Register(Registration::CgaDriver, "RegisterLinkedDriver", {0});
    case LinkedDriver::EgaVga: return Register(Registration::EgaVgaDriver, "RegisterLinkedDriver", {1});
    case LinkedDriver::Herc: return Register(Registration::HercDriver, "RegisterLinkedDriver", {2});
  }
  return -1;
}

int16_t RegisterLinkedFont() { return Register(Registration::SansSerifFont, "RegisterLinkedFont", {}); }

void OpenGraphics(int16_t& kind, int16_t& mode) {
  // Both parameters are references that may be overwritten below, so the values asked for are kept
  // for the trace.
  const int32_t inKind = kind, inMode = mode;
  // An open screen is closed before anything is checked, so a failed open leaves graphics closed.
  if (machine.graphicsOpen) CloseScreen();
  int16_t error = GraphicsErrorCode::None;
  if (kind == AdapterKind::Detect) {
    Detection d = DetectInstalled(machine.installed);
    if (!d.found) {
      error = GraphicsErrorCode::NoAdapter;
    } else {
      kind = d.kind;
      mode = d.mode;
      error = OpenScreen(kind, mode);
    }
  } else {
    error = OpenScreen(kind, mode);
  }
  // A successful open clears an error left by an earlier failed one.
  machine.lastError = error;
  // Only kind carries the error. After a failed detected open, mode may already hold the detected
  // mode.
  if (error != GraphicsErrorCode::None) kind = error;
  TraceCall("OpenGraphics", {inKind, inMode}, {kind, mode});
  NotifyScreenChanged();
}

int16_t GraphicsError() {
  int16_t e = machine.lastError;
  machine.lastError = GraphicsErrorCode::None;
  TraceCall("GraphicsError", {}, {e});
  return e;
}

void CloseGraphics() {
  CloseScreen();
  TraceCall("CloseGraphics", {});
  NotifyScreenChanged();
}

void SetDrawColour(int16_t colour) {
  machine.draw.colour = colour;
  TraceCall("SetDrawColour", {colour});
}

void SetBackgroundColour(int16_t colour) {
  // Only stored: no pixel is repainted and no screen change is announced.
  machine.draw.background = colour;
  TraceCall("SetBackgroundColour", {colour});
}

int16_t BackgroundColour() {
  TraceCall("BackgroundColour", {}, {machine.draw.background});
  return machine.draw.background;
}

void MovePen(int16_t x, int16_t y) {
  machine.draw.penX = x;
  machine.draw.penY = y;
  TraceCall("MovePen", {x, y});
}

int16_t PenX() {
  TraceCall("PenX", {}, {machine.draw.penX});
  return machine.draw.penX;
}

int16_t PenY() {
  TraceCall("PenY", {}, {machine.draw.penY});
  return machine.draw.penY;
}

void AdvanceTimeline(int32_t ms, AdvanceKind kind) {
  // Tested before the early return so that a zero delay still honours a stop.
  if (StopRequested()) EndProgram(RequestedStopCode());
  if (ms <= 0) return;
  // Observers get the time at which the step begins: at 1000 with ms 15 they see 1000 and 15, and
  // only then does the clock become 1015.
  NotifyAdvance(ms, kind);
  machine.timeMs += ms;
  // Asked again because an observer may have requested the stop during the notification.
  if (StopRequested()) EndProgram(RequestedStopCode());
}

void MarkScene(int16_t number, std::string_view title) {
  // Index 1 places the title after the number in the recorded arguments.
  TraceTextCall("Scene", {number}, title, 1);
  NotifyScene(number, title);
}

void Pause(int32_t ms) {
  // Traced before advancing, so the call is on record even if a stop ends the program inside it.
  TraceCall("Pause", {ms});
  AdvanceTimeline(ms, AdvanceKind::Pause);
}

void CursorDelay(int32_t ms) {
  TraceCall("CursorDelay", {ms});
  AdvanceTimeline(ms, AdvanceKind::CursorDelay);
}

uint8_t PixelAt(int x, int y) {
  const Screen& s = machine.screen;
  if (!machine.graphicsOpen || x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
  return s.pixels[static_cast<size_t>(y) * s.width + x];
}
