// The player's small vocabulary of commands and its one table of keys. Every presenter turns its
// own input into KeyPress (displaykit/input_keys.h); the player core turns keys into these through
// the table, and every list of keys a person reads is made from the same table (key_help.h).
//
// Usage:
//   PlayerCommand c = CommandForKey(key, /*exploring=*/false);
//   for (const PlayerKey& k : kPlayerKeys) ...   // plain data: help, manual pages, completions
#pragma once

#include <cstdint>

#include "displaykit/explore_keys.h"
#include "displaykit/input_keys.h"

enum class PlayerCommand : uint8_t {
  None,              // not a player key (in explore mode: the explorer's)
  TogglePause,
  NextScene,
  PreviousScene,     // the start of this scene, or the previous one in its first second
  FromBeginning,
  FinalScreen,
  Faster,
  Slower,
  NormalSpeed,
  Screenshot,
  ToggleFullscreen,
  ToggleHelp,
  TakeControls,      // explore mode from where the script stands
  Quit,
};

struct PlayerKey {
  PlayerCommand command;
  KeyPress keys[kMaxKeysPerEntry];  // the presses that give it; unused places: Key::None
  const char* action;               // as --help and the overlay of keys say it
  const char* pageAction;           // as the page says it (its own words for files and stopping); nullptr: action
  bool playing;                     // the player's key while the script plays
  bool exploring;                   // the player's key in explore mode too (else the explorer's)
};

inline constexpr KeyPress kAltEnter{Key::Enter, 0, false, true};

// In the order the help lists them. In explore mode only the keys that mean the same everywhere
// (screenshot, fullscreen, help, quit) are the player's.
inline constexpr PlayerKey kPlayerKeys[] = {
    {PlayerCommand::TogglePause, {CharKey(' ')}, "pause or resume", nullptr, true, false},
    {PlayerCommand::NextScene, {{Key::Right}, {Key::PageDown}, CharKey('n')}, "next scene", nullptr, true, false},
    {PlayerCommand::PreviousScene,
     {{Key::Left}, {Key::PageUp}, CharKey('p')},
     "start of the scene (the previous one within its first second)",
     nullptr,
     true,
     false},
    {PlayerCommand::FromBeginning, {{Key::Home}}, "from the beginning", nullptr, true, false},
    {PlayerCommand::FinalScreen, {{Key::End}}, "the final screen", nullptr, true, false},
    {PlayerCommand::Faster, {CharKey('+'), CharKey('=')}, "faster", nullptr, true, false},
    {PlayerCommand::Slower, {CharKey('-')}, "slower", nullptr, true, false},
    {PlayerCommand::NormalSpeed, {CharKey('0')}, "normal speed", nullptr, true, false},
    {PlayerCommand::TakeControls, {{Key::Tab}, CharKey('x')}, "take the controls (explore mode)", nullptr, true, false},
    {PlayerCommand::Screenshot,
     {CharKey('s'), {Key::F12}},
     "screenshot (a PNG in the current directory or --screenshot-dir)",
     "screenshot (a PNG to download)",
     true,
     true},
    {PlayerCommand::ToggleFullscreen, {CharKey('f'), {Key::F11}, kAltEnter}, "fullscreen", nullptr, true, true},
    {PlayerCommand::ToggleHelp, {CharKey('h'), CharKey('?'), {Key::F1}}, "show these keys", nullptr, true, true},
    {PlayerCommand::Quit, {CharKey('q'), {Key::Escape}}, "quit", "stop the run", true, true},
};

// The command a key gives (None: not the player's key; in explore mode the explorer's).
PlayerCommand CommandForKey(const KeyPress& key, bool exploring);

// The entry of the table that names command (nullptr for None).
const PlayerKey* PlayerKeyFor(PlayerCommand command);
