// Explore mode's input: what a person does (a key, the pointer over the screen) queued by the host
// for the program's explorer, and what the explorer reports back for the status line. Like
// programHooks, this is a plain record between the display kit's user and its host: the programs
// include nothing of the host.
//
// Usage (an explorer in a program's folder):
//   ExploreEvent e;
//   while (NextExploreEvent(e)) {              // false: the run ends (quit, or scripted keys done)
//     if (e.kind == ExploreEvent::Kind::Key && e.key.key == Key::Right) ...
//     exploreStatus.readout = "(1.5,0.25)";    // the host shows it in its status
//   }
//
// Usage (the host):
//   exploreHooks.wait = &MyWait;               // fills the queue when it runs dry; false = end
//   PushExploreEvent({ExploreEvent::Kind::Key, KeyPress{Key::Enter}});
#pragma once

#include <cstdint>
#include <string>

#include "displaykit/input_keys.h"

struct ExploreEvent {
  enum class Kind : uint8_t {
    Key,           // a key press (key)
    PointerMove,   // the pointer is over screen pixel (x, y)
    PointerClick,  // the pointer was clicked at screen pixel (x, y)
  };
  Kind kind = Kind::Key;
  KeyPress key;
  int16_t x = 0;  // screen pixel of the pointer, clamped to the screen by the host
  int16_t y = 0;
};

// What the explorer wants the status line to say. The explorer writes it; the host reads it
// after every event.
struct ExploreStatus {
  bool active = false;      // an explorer is running
  int16_t level = -1;       // lintarshow: the level of the frame on show; -1: none
  std::string readout;      // the cursor's coordinates as the readout shows them, "(x,y)"
  std::string precise;      // the same point with the decimals its level needs (the status shows it)
  std::string message;      // a refusal or a note for the person; the host shows it for a while
  int messageSerial = 0;    // bumped with every new message, so a repeat still shows
  bool promptOpen = false;  // a text prompt is open: every key goes to the explorer
};

struct ExploreHooks {
  // Called when the queue is empty: waits until the host has pushed at least one event, or
  // returns false when the run is to end. Without a hook the queue simply runs dry.
  bool (*wait)() = nullptr;
  // Called by long work between its steps (a flow curve integrated piece by piece): the host
  // looks for a quit or a stop signal there, and may end the run from inside it.
  void (*busy)() = nullptr;
};

extern ExploreStatus exploreStatus;
extern ExploreHooks exploreHooks;

void PushExploreEvent(const ExploreEvent& event);
// The next event, waiting through the host when none is queued; false when the run is to end.
bool NextExploreEvent(ExploreEvent& event);
// A moment in long work: hands it to the host's busy hook, if there is one.
void ExploreBusy();
// Sets the status message (and bumps its serial).
void SetExploreMessage(const std::string& text);
// Empties the queue, clears the status and the hook (tests and replays start clean).
void ResetExploreInput();
