/*
 * Maps a key press to a command in two stages and holds the help lines for both modes. The first
 * stage covers keys that act in either mode; the second runs only while the script plays. The help
 * lines are separate literals, so a changed binding has to be changed in them too.
 */
#include "host/player_commands.h"

PlayerCommand CommandForKey(const KeyPress& key, bool exploring) {
  if (key.key == Key::Escape) return PlayerCommand::Quit;
  // Alt is read only here: plain Enter matches nothing below and ends as None.
  if (key.key == Key::Enter && key.alt) return PlayerCommand::ToggleFullscreen;
  switch (key.key) {
    case Key::F1: return PlayerCommand::ToggleHelp;
    case Key::F11: return PlayerCommand::ToggleFullscreen;
    case Key::F12: return PlayerCommand::Screenshot;
    default: break;
  }
  if (key.key == Key::Char) {
    // Characters compare exactly, so 's' takes a screenshot and 'S' does not.
    switch (key.ch) {
      case 'q': return PlayerCommand::Quit;
      case 's': return PlayerCommand::Screenshot;
      case 'f': return PlayerCommand::ToggleFullscreen;
      case 'h':
      case '?': return PlayerCommand::ToggleHelp;
      default: break;
    }
  }
  // From here on the mode decides: Home is FromBeginning while playing but None while exploring,
  // where Player::Handle passes the press to PushExplore.
  if (exploring) return PlayerCommand::None;
  switch (key.key) {
    case Key::Right:
    case Key::PageDown: return PlayerCommand::NextScene;
    case Key::Left:
    case Key::PageUp: return PlayerCommand::PreviousScene;
    case Key::Home: return PlayerCommand::FromBeginning;
    case Key::End: return PlayerCommand::FinalScreen;
    case Key::Tab: return PlayerCommand::TakeControls;
    case Key::Char:
      switch (key.ch) {
        case ' ': return PlayerCommand::TogglePause;
        case 'n': return PlayerCommand::NextScene;
        case 'p': return PlayerCommand::PreviousScene;
        case '+':
        case '=': return PlayerCommand::Faster;
        case '-': return PlayerCommand::Slower;
        case '0': return PlayerCommand::NormalSpeed;
        default: return PlayerCommand::None;
      }
    default: return PlayerCommand::None;
  }
}

// The explore list also names keys for which CommandForKey gives None, such as Backspace and c.
// The key column is padded to 16 characters so the actions line up.
std::vector<std::string> PlayerKeyHelp(bool exploring) {
  if (exploring) {
    return {
        "Arrows          move the cursor (Shift: ten pixels)",
        "Enter, click    enlarge the box / trace a flow curve",
        "Backspace       back to the parent frame",
        "Home            back to the top frame",
        "1 .. 5          the built-in screens",
        "c               clear the flow curves",
        "s, F12          screenshot (PNG)",
        "f, F11          fullscreen",
        "h, ?, F1        this help",
        "q, Escape       quit",
    };
  }
  return {
      "Space           pause / resume",
      "Right, n        next scene",
      "Left, p         start of the scene (twice: previous)",
      "Home / End      beginning / final screen",
      "+  -  0         faster / slower / normal speed",
      "s, F12          screenshot (PNG)",
      "f, F11          fullscreen",
      "Tab             take the controls",
      "h, ?, F1        this help",
      "q, Escape       quit",
  };
}
