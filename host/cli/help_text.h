// The text of --help: what the program shows, how to call it, every option in its group with its
// value and default, the player's keys and the program's explore keys, and the exit codes,
// wrapped to 100 columns.
//
// Usage:
//   std::vector<HelpGroup> groups = {{"Playing", {{"--speed F", "play F times faster ..."}}}};
//   std::string text = HelpText("lintarshow", "Shows ...", groups, PlayingKeyHelp(place),
//                               ExploringKeyHelp(info.exploreKeys, place));
#pragma once

#include <string>
#include <vector>

#include "host/player/key_help.h"

struct HelpEntry {
  std::string names;  // "-h, --help", "--speed F"
  std::string text;   // what it does, with its range and default
};

struct HelpGroup {
  std::string title;  // "Playing"
  std::vector<HelpEntry> entries;
};

// The whole help, ending with a newline. description is the first line: one sentence saying
// what the program shows. The keys are the program's own (key_help.h); no explore keys: no
// explore mode.
std::string HelpText(const std::string& program, const std::string& description,
                     const std::vector<HelpGroup>& groups, const std::vector<KeyHelpLine>& playingKeys,
                     const std::vector<KeyHelpLine>& exploringKeys);

// text broken into lines of at most width columns (a longer word stands alone), the first line
// starting after firstIndent columns already used, later lines indented by indent spaces.
std::string WrapText(const std::string& text, size_t firstIndent, size_t indent, size_t width);
