// A line of text typed on the bottom rows of the screen in explore mode: opened over the picture,
// which it saves first and puts back when cancelled, edited key by key, and able to show an error
// with a caret under its place. What the text means is the caller's business.
//
// Usage (an explorer):
//   TextPrompt& p = explorer.prompt;
//   OpenTextPrompt(p, 200);                           // the rows saved and cleared, "> _" drawn
//   switch (PromptKey(p, event.key)) {
//     case PromptAction::Enter:                        // the text is p.text
//       if (!understood) { ShowPromptError(p, "unexpected end at 10", 9); break; }
//       RememberPromptText(p); CloseTextPrompt(p);     // then the new picture over the prompt
//       break;
//     case PromptAction::Cancel: CancelTextPrompt(p);  // the picture back, byte for byte
//     default: break;                                  // an edit, already drawn, or nothing
//   }
//
// The rows, in the 8x8 font and colour 15, from the screen's left edge (TextRowY: 8 pixels a row
// on CGA, 14 elsewhere; PromptColumns() characters across):
//   23  the error's words, while there is an error
//   24  "> " and the text, '_' under the place where the next character goes
//   25  '^' under the error's place (two pixels lower on CGA: PromptCaretY)
// When the prompt opens, the band from row 23 to the bottom of the screen, across its whole width,
// is saved and cleared to the background. Each row is then redrawn as the readout is: what it
// showed, written again in the background colour, then what it shows now.
//
// Keys: a printable character goes in at the place (up to the length given at opening; more is
// refused in the status); Backspace deletes the character before the place; Left, Right, Home and
// End move the place; Up recalls the texts entered before, newest first, and Down goes back
// towards the newest and then to the text that was being typed; Enter and Escape are the caller's;
// keys with Alt and any other key do nothing. A text wider than its row scrolls so that the place
// stays in view. An error stays until the text changes; its caret moves with the scrolling.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "displaykit/input_keys.h"

inline constexpr int16_t kPromptMessageRow = 23;
inline constexpr int16_t kPromptTextRow = 24;
inline constexpr int16_t kPromptCaretRow = 25;
// "> " before the text: the same two columns as the command line's indent before a formula.
inline constexpr std::string_view kPromptMark = "> ";
inline constexpr int kPromptHistoryLength = 10;

// What the prompt's rows show now: the texts written there, for the next redraw to clear.
struct PromptRows {
  std::string message;
  std::string text;   // the mark and the part of the text in view
  std::string place;  // blanks, then '_'
  std::string caret;  // blanks, then '^'
};

struct TextPrompt {
  bool open = false;
  int16_t maxLength = 0;
  std::string text;
  int16_t insertAt = 0;    // where the next character goes: 0 .. text.size()
  int16_t viewStart = 0;   // the first character in view
  std::string errorWords;  // the error shown, "" for none
  int16_t errorPlace = -1;  // its place in the text (0-based), -1 for none

  // The band under the prompt and what lay there.
  int16_t bandTop = 0;  // to the screen's right and bottom edges
  int16_t background = 0;  // the background colour read when the prompt opened
  std::vector<unsigned char> savedBand;
  PromptRows shown;

  // The texts entered before, newest first, and which one is on show (-1: the person's own).
  std::string history[kPromptHistoryLength];
  int16_t historyCount = 0;
  int16_t recalled = -1;
  std::string draft;  // the text being typed when Up was first pressed
};

enum class PromptAction : uint8_t {
  None,    // nothing changed
  Edited,  // the text or the place changed, and is drawn
  Enter,   // the person asks for the text to be taken
  Cancel,  // the person leaves the prompt
};

// The pixel row the caret is drawn at: TextRowY(kPromptCaretRow), and two pixels lower on CGA.
// CGA's text rows are 8 pixels with no gap between them, and the error moves the place to the
// caret's column, so the '_' on the bottom pixel row of row 24 would sit right on the tip of the
// '^' at the top of row 25 and the two would read as one mark. The caret's glyph fills only the
// top half of its cell, so it is moved down inside its own row, the way a program of the time
// nudged a mark that collided with its neighbour, rather than moving the rows (which the other
// screens, with 14-pixel rows and a gap below each glyph, keep where they are).
int16_t PromptCaretY();

// Characters across the prompt's rows on the screen in use: 40 on the CGA colour screen, 80 on
// the 640-column screens, 90 on Hercules.
int16_t PromptColumns();

// Saves and clears the band, draws the empty prompt and sets exploreStatus.promptOpen. The
// history is kept; the text starts empty.
void OpenTextPrompt(TextPrompt& prompt, int16_t maxLength);

// One key while the prompt is open: edits are drawn at once.
PromptAction PromptKey(TextPrompt& prompt, const KeyPress& key);

// The error's words on row 23 (cut to the row) and a caret under `place` of the text (clamped to
// the text); the place where the next character goes moves there, so that it is in view.
void ShowPromptError(TextPrompt& prompt, std::string_view words, int16_t place);

// Puts the text on top of the history (an empty text, or the newest again, is not repeated).
void RememberPromptText(TextPrompt& prompt);

// The prompt closed for a new picture, which is drawn over it: nothing is put back.
void CloseTextPrompt(TextPrompt& prompt);

// The prompt closed and the band put back as it was when the prompt opened.
void CancelTextPrompt(TextPrompt& prompt);
