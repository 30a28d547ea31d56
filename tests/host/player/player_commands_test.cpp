/*
 * Looks up each key press of one table with CommandForKey twice, first with the exploring flag
 * false, then true, and compares both answers. Commands that pause, move through the run, change
 * its speed or take the controls turn into None while exploring; screenshot, fullscreen, help and
 * quit stay the same in both modes.
 */
#include "host/player/player_commands.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerCommands, KeysMeanTheSameInWindowTerminalAndKeysScripts) {
  struct Case {
    KeyPress key;
    PlayerCommand playing;
    // None here means the player does not keep the key, so in explore mode it goes to the explorer
    // as input.
    PlayerCommand exploring;
  };
  // The flags of a press can decide: Enter with its last flag set is ToggleFullscreen and bare
  // Enter is None, yet Right with its third value true is still NextScene.
  const Case cases[] = {
      {CharKey(' '), PlayerCommand::TogglePause, PlayerCommand::None},
      {{Key::Right}, PlayerCommand::NextScene, PlayerCommand::None},
      {{Key::PageDown}, PlayerCommand::NextScene, PlayerCommand::None},
      {CharKey('n'), PlayerCommand::NextScene, PlayerCommand::None},
      {{Key::Left}, PlayerCommand::PreviousScene, PlayerCommand::None},
      {{Key::PageUp}, PlayerCommand::PreviousScene, PlayerCommand::None},
      {CharKey('p'), PlayerCommand::PreviousScene, PlayerCommand::None},
      {{Key::Home}, PlayerCommand::FromBeginning, PlayerCommand::None},
      {{Key::End}, PlayerCommand::FinalScreen, PlayerCommand::None},
      {CharKey('+'), PlayerCommand::Faster, PlayerCommand::None},
      {CharKey('='), PlayerCommand::Faster, PlayerCommand::None},
      {CharKey('-'), PlayerCommand::Slower, PlayerCommand::None},
      {CharKey('0'), PlayerCommand::NormalSpeed, PlayerCommand::None},
      {CharKey('s'), PlayerCommand::Screenshot, PlayerCommand::Screenshot},
      {{Key::F12}, PlayerCommand::Screenshot, PlayerCommand::Screenshot},
      {CharKey('f'), PlayerCommand::ToggleFullscreen, PlayerCommand::ToggleFullscreen},
      {{Key::F11}, PlayerCommand::ToggleFullscreen, PlayerCommand::ToggleFullscreen},
      {{Key::Enter, 0, false, true}, PlayerCommand::ToggleFullscreen, PlayerCommand::ToggleFullscreen},
      {CharKey('h'), PlayerCommand::ToggleHelp, PlayerCommand::ToggleHelp},
      {CharKey('?'), PlayerCommand::ToggleHelp, PlayerCommand::ToggleHelp},
      {{Key::F1}, PlayerCommand::ToggleHelp, PlayerCommand::ToggleHelp},
      {{Key::Tab}, PlayerCommand::TakeControls, PlayerCommand::None},
      {CharKey('x'), PlayerCommand::TakeControls, PlayerCommand::None},
      {CharKey('q'), PlayerCommand::Quit, PlayerCommand::Quit},
      {{Key::Escape}, PlayerCommand::Quit, PlayerCommand::Quit},
      {{Key::Enter}, PlayerCommand::None, PlayerCommand::None},
      {{Key::Right, 0, true}, PlayerCommand::NextScene, PlayerCommand::None},
      {CharKey('c'), PlayerCommand::None, PlayerCommand::None},
  };
  for (const Case& c : cases) {
    // The rows share these two checks, so the key and character are printed to tell which one
    // failed.
    EXPECT_EQ(CommandForKey(c.key, false), c.playing) << int(c.key.key) << " " << c.key.ch;
    EXPECT_EQ(CommandForKey(c.key, true), c.exploring) << int(c.key.key) << " " << c.key.ch;
  }
}

}  // namespace
