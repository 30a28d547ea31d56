#include "host/player/player_commands.h"

#include <algorithm>

#include "host/player/key_help.h"

PlayerCommand CommandForKey(const KeyPress& key, bool exploring) {
  if (key.key == Key::Escape) return PlayerCommand::Quit;
  if (key.key == Key::Enter && key.alt) return PlayerCommand::ToggleFullscreen;
  switch (key.key) {
    case Key::F1: return PlayerCommand::ToggleHelp;
    case Key::F11: return PlayerCommand::ToggleFullscreen;
    case Key::F12: return PlayerCommand::Screenshot;
    default: break;
  }
  if (key.key == Key::Char) {
    switch (key.ch) {
      case 'q': return PlayerCommand::Quit;
      case 's': return PlayerCommand::Screenshot;
      case 'f': return PlayerCommand::ToggleFullscreen;
      case 'h':
      case '?': return PlayerCommand::ToggleHelp;
      default: break;
    }
  }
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
        case 'x': return PlayerCommand::TakeControls;
        case '+':
        case '=': return PlayerCommand::Faster;
        case '-': return PlayerCommand::Slower;
        case '0': return PlayerCommand::NormalSpeed;
        default: return PlayerCommand::None;
      }
    default: return PlayerCommand::None;
  }
}

std::vector<std::string> PlayerKeyHelp(bool exploring) {
  std::vector<std::string> lines;
  const auto add = [&](const KeyHelp& k) {
    std::string line = k.keys;
    line.resize(std::max<size_t>(line.size() + 2, 22), ' ');
    lines.push_back(line + k.action);
  };
  if (exploring) {
    for (const KeyHelp& k : kExploreKeys) add(k);
  } else {
    for (const KeyHelp& k : kPlayerKeys) add(k);
  }
  return lines;
}
