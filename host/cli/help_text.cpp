/*
 * Builds the whole help as one string and leaves printing to the caller. HelpText lays down the
 * sections in a fixed order and sends each two-column row through AppendEntry, which pads the
 * names and lets WrapText break the description so that its later lines stay in the second column.
 * WrapText also sets the plain paragraphs, without an indent.
 */
#include "host/cli/help_text.h"

#include <algorithm>

#include "host/player/key_help.h"
#include "host/player/player_commands.h"
#include "host/process/exit_codes.h"

namespace {

constexpr size_t kWidth = 100;
constexpr size_t kNameColumn = 24;  // where the descriptions begin

// One entry: its names in the first column, the text beside them (below them when they are wider
// than the column).
void AppendEntry(std::string& out, const std::string& names, const std::string& text) {
  out.append("  ").append(names);
  // Names of up to 20 characters share the line, leaving at least two blanks before the text (24 -
  // 20 - 2). Longer ones move the text below, which also keeps the unsigned subtraction in the
  // other branch from wrapping round.
  if (names.size() + 3 >= kNameColumn) {
    out.push_back('\n');
    out.append(kNameColumn, ' ');
  } else {
    out.append(kNameColumn - names.size() - 2, ' ');
  }
  out.append(WrapText(text, kNameColumn, kNameColumn, kWidth)).push_back('\n');
}

// The keys that take the controls, as the table names them ("Tab or x").
std::string TakeControlsKeys() {
  const PlayerKey* k = PlayerKeyFor(PlayerCommand::TakeControls);
  // Without a key for the command the label is empty.
  return k ? KeyListLabel(k->keys, kMaxKeysPerEntry) : "";
}

}  // namespace

std::string WrapText(const std::string& text, size_t firstIndent, size_t indent, size_t width) {
  std::string out;
  size_t column = firstIndent;
  bool lineEmpty = true;
  size_t i = 0;
  while (i < text.size()) {
    // Runs of blanks shrink to one, and trailing blanks are dropped.
    const size_t start = text.find_first_not_of(' ', i);
    if (start == std::string::npos) break;
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const size_t length = end - start;
    // The 1 is the blank before the word: at width 10, "hello world" needs 5 + 1 + 5 = 11 and
    // breaks. An empty line takes a word of any length, so a long one causes no blank line.
    if (!lineEmpty && column + 1 + length > width) {
      out.push_back('\n');
      out.append(indent, ' ');
      column = indent;
      lineEmpty = true;
    }
    if (!lineEmpty) {
      out += ' ';
      ++column;
    }
    out.append(text, start, length);
    column += length;
    lineEmpty = false;
    i = end;
  }
  // No newline at the end; callers add their own.
  return out;
}

std::string HelpText(const std::string& program, const std::string& description,
                     const std::vector<HelpGroup>& groups, const std::vector<KeyHelpLine>& playingKeys,
                     const std::vector<KeyHelpLine>& exploringKeys) {
  std::string out = WrapText(description, 0, 0, kWidth) + "\n\n";
  out += "Usage: " + program + " [OPTIONS]\n\n";
  out +=
      WrapText(
          "With no option it plays its script on an emulated PC with an EGA, in a window when there is "
          "a desktop, else in the terminal. An option's value follows it as the next word or after = "
          "(--adapter=cga); the values of choices may be written in any case; when an option is given twice "
          "the last one counts, except those that can be repeated.",
          0, 0, kWidth) +
      "\n";
  for (const HelpGroup& g : groups) {
    if (g.entries.empty()) continue;
    out.append("\n").append(g.title).append(":\n");
    for (const HelpEntry& e : g.entries) AppendEntry(out, e.names, e.text);
  }
  out += "\nKeys while playing (in the window, the terminal or the page):\n";
  for (const KeyHelpLine& k : playingKeys) AppendEntry(out, k.keys, k.action);
  // A program without explore keys gets no such section, heading included.
  if (!exploringKeys.empty()) {
    out += "\nKeys in explore mode (--explore, or " + TakeControlsKeys() + " while playing):\n";
    for (const KeyHelpLine& k : exploringKeys) AppendEntry(out, k.keys, k.action);
  }
  out += "\nExit codes:\n";
  for (const ExitCodeMeaning& e : kExitCodes) AppendEntry(out, e.code, e.meaning);
  return out;
}
