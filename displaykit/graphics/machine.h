// The emulated PC: one record holding the installed adapter, the open screen with its indexed
// framebuffer, the graphics library's drawing state, the text console and the virtual timeline.
//
// Usage:
//   ResetMachine();                                  // fresh machine (tests start with this)
//   machine.installed = InstalledAdapter::Cga;       // the host chooses the hardware
//   ... the programs call the operations of graphics.h and console.h ...
//   const Screen& s = machine.screen;                // observers read what is shown
//
// The operations are free functions over this single record; nothing else holds machine state.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "displaykit/graphics/adapters.h"
#include "displaykit/graphics/observer.h"

// The graphics screen: an indexed-colour framebuffer of the open mode.
struct Screen {
  const ModeInfo* mode = nullptr;  // nullptr while graphics is closed
  int16_t width = 0;
  int16_t height = 0;
  std::vector<uint8_t> pixels;     // width * height indices, row by row from the top
};

// The 80 x 25 text screen of the console.
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr uint8_t kTextNormal = 0x07;        // light grey on black
inline constexpr uint8_t kTextLowIntensity = 0x08;  // dark grey on black
struct TextCell {
  uint8_t ch = ' ';
  uint8_t attr = kTextNormal;
};
struct TextScreen {
  int16_t mode = 2;  // 2 = 80 x 25 black-and-white text
  TextCell cells[kTextRows][kTextColumns];
};

// Names the host can make a registration reject, as the start-up abort line spells them.
enum class Registration : uint8_t { CgaDriver, EgaVgaDriver, HercDriver, SansSerifFont, Count };

struct DrawState {
  int16_t colour = 0;      // drawing colour as set (masked only when written to the framebuffer)
  int16_t background = 0;  // the last background colour set
  int16_t font = 0;        // 0 = 8x8 bitmap, 3 = stroked sans-serif
  int16_t direction = 0;
  int16_t size = 1;
  int16_t penX = 0;
  int16_t penY = 0;
};

struct ConsoleState {
  int16_t column = 1;          // text cursor, counted from 1
  int16_t row = 1;
  bool lowIntensity = false;   // the low-intensity text attribute is in force
};

inline constexpr int kMaxObservers = 8;

// Timeline milliseconds that each step of the gliding cursor takes unless the host says otherwise.
// 15 ms makes a typical glide of 46 steps last 0.69 s: slow enough to follow, short beside the
// pauses.
inline constexpr int32_t kDefaultCursorDelayMs = 15;

struct Machine {
  // Hardware, set by the host before the program starts.
  InstalledAdapter installed = InstalledAdapter::Ega;
  bool rejects[static_cast<int>(Registration::Count)] = {};
  Rgb phosphor = kPhosphorGreen;
  int64_t heapLimit = -1;      // bytes the program may take from the heap; -1 = no limit
  // Timeline milliseconds that each step of the gliding cursor takes (0 = none).
  int32_t cursorDelayMs = kDefaultCursorDelayMs;

  // Registrations made by the program.
  bool registered[static_cast<int>(Registration::Count)] = {};

  // Graphics library.
  bool graphicsOpen = false;
  int16_t openKind = 0;
  int16_t openMode = 0;
  int16_t lastError = 0;
  Screen screen;
  DrawState draw;

  // Text console.
  TextScreen text;
  ConsoleState console;

  // Virtual timeline: milliseconds since start; advanced only by pauses and cursor steps.
  int64_t timeMs = 0;

  // Heap accounting of the program's own records and buffers.
  int64_t heapTaken = 0;

  MachineObserver* observers[kMaxObservers] = {};
  int observerCount = 0;
};

extern Machine machine;

// A fresh machine: hardware back to the default EGA, screen closed, time 0, no observers.
void ResetMachine();

void AttachObserver(MachineObserver* observer);
void DetachObserver(MachineObserver* observer);

// Notifications, used by the operations themselves.
void NotifyCall(const CallRecord& call);
void NotifyScreenChanged();
void NotifyAdvance(int32_t ms, AdvanceKind kind);
void NotifyConsoleLine(std::string_view text, bool lowIntensity);
void NotifyScene(int number, std::string_view title);
void NotifyExit(int code);

// True while at least one observer is attached (lets the hot paths skip building call records).
inline bool Observed() { return machine.observerCount > 0; }
