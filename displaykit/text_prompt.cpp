/*
 * Runs a one-line text editor over the bottom of a graphics picture. OpenTextPrompt saves and
 * clears the band; PromptKey then passes each editing key to Edit, which changes the record
 * without drawing, and KeepPlaceInView and Redraw bring the screen into line with it. Redraw
 * compares the rows that RowsOf builds with those in shown and rewrites just the ones that differ.
 * Closing and cancelling both end in Finish.
 */
#include "displaykit/text_prompt.h"

#include <algorithm>

#include "displaykit/adapter_profile.h"
#include "displaykit/explore_input.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/panel_text.h"

namespace {

constexpr int16_t kPromptColour = 15;
constexpr int16_t kGlyphWidth = 8;
constexpr int16_t kMarkColumns = static_cast<int16_t>(kPromptMark.size());

// Text columns after the mark.
int16_t TextColumns() { return static_cast<int16_t>(std::max(PromptColumns() - kMarkColumns, 1)); }

int16_t Length(const std::string& text) { return static_cast<int16_t>(text.size()); }

// The first character in view, so that the place where the next character goes is in view and no
// column is left empty at the right of a scrolled text.
void KeepPlaceInView(TextPrompt& p) {
  const int16_t columns = TextColumns();
  // The extra column is for the place after the last character. With 78 columns and the place at
  // the end of 100 characters, viewStart becomes 100 - 78 + 1 = 23; after a Backspace the limit 99
  // + 1 - 78 = 22 pulls it back by one.
  p.viewStart = static_cast<int16_t>(std::min<int>(p.viewStart, std::max(0, Length(p.text) + 1 - columns)));
  if (p.insertAt < p.viewStart) p.viewStart = p.insertAt;
  if (p.insertAt >= p.viewStart + columns) p.viewStart = static_cast<int16_t>(p.insertAt - columns + 1);
}

// A mark at `column` of the row: blanks, which draw nothing, then the character.
std::string MarkAt(int column, char mark) { return std::string(static_cast<size_t>(column), ' ') + mark; }

PromptRows RowsOf(const TextPrompt& p) {
  const int16_t columns = TextColumns();
  PromptRows rows;
  rows.message = p.errorWords.substr(0, static_cast<size_t>(PromptColumns()));
  rows.text = std::string(kPromptMark) + p.text.substr(static_cast<size_t>(p.viewStart), static_cast<size_t>(columns));
  // With the place at 100 and viewStart 23, '_' lands in column 2 + 77 = 79, the last of 80.
  rows.place = MarkAt(kMarkColumns + p.insertAt - p.viewStart, '_');
  // An errorPlace of -1 fails this test, as viewStart is never negative; so does a place scrolled
  // out of view, and the caret row then stays empty.
  if (p.errorPlace >= p.viewStart && p.errorPlace < p.viewStart + columns) {
    rows.caret = MarkAt(kMarkColumns + p.errorPlace - p.viewStart, '^');
  }
  return rows;
}

void WriteAt(int16_t y, const std::string& text, int16_t colour) {
  // Skipping an empty row also keeps WriteLabelText from advancing panelY.
  if (!text.empty()) WriteLabelText(0, y, text, kBitmapFont, colour);
}

void Write(int16_t row, const std::string& text, int16_t colour) { WriteAt(TextRowY(row), text, colour); }

// Each row that changed: the old texts cleared, the new ones written. The text and its place
// share a row and overlap, so they go together.
void Redraw(TextPrompt& p) {
  // Erasing means writing the same characters at the same spot in the background colour, so shown
  // must match what is on the screen.
  const PromptRows next = RowsOf(p);
  PromptRows& shown = p.shown;
  if (next.message != shown.message) {
    Write(kPromptMessageRow, shown.message, p.background);
    Write(kPromptMessageRow, next.message, kPromptColour);
  }
  if (next.text != shown.text || next.place != shown.place) {
    // Both old strings go before either new one is written, or erasing the old '_' could rub out
    // pixels of the new text.
    Write(kPromptTextRow, shown.text, p.background);
    Write(kPromptTextRow, shown.place, p.background);
    Write(kPromptTextRow, next.text, kPromptColour);
    Write(kPromptTextRow, next.place, kPromptColour);
  }
  if (next.caret != shown.caret) {
    WriteAt(PromptCaretY(), shown.caret, p.background);
    WriteAt(PromptCaretY(), next.caret, kPromptColour);
  }
  shown = next;
}

void ForgetError(TextPrompt& p) {
  p.errorWords.clear();
  p.errorPlace = -1;
}

void SetText(TextPrompt& p, const std::string& text) {
  p.text = text;
  p.insertAt = Length(p.text);
  ForgetError(p);
}

// Plain ASCII only: bytes from 0x80 up fail whether char is signed or not.
bool IsPrintable(char c) { return c >= 0x20 && c <= 0x7e; }

// The key's edit of the record; false for a key that changes nothing.
bool Edit(TextPrompt& p, const KeyPress& k) {
  switch (k.key) {
    case Key::Char:
      if (!IsPrintable(k.ch)) return false;
      if (Length(p.text) >= p.maxLength) {
        SetExploreMessage("the prompt holds at most " + std::to_string(p.maxLength) + " characters");
        return false;
      }
      p.text.insert(static_cast<size_t>(p.insertAt), 1, k.ch);
      ++p.insertAt;
      ForgetError(p);
      return true;
    case Key::Backspace:
      if (p.insertAt == 0) return false;
      --p.insertAt;
      p.text.erase(static_cast<size_t>(p.insertAt), 1);
      ForgetError(p);
      return true;
    case Key::Left:
      if (p.insertAt == 0) return false;
      --p.insertAt;
      return true;
    case Key::Right:
      if (p.insertAt == Length(p.text)) return false;
      ++p.insertAt;
      return true;
    case Key::Home:
      if (p.insertAt == 0) return false;
      p.insertAt = 0;
      return true;
    case Key::End:
      if (p.insertAt == Length(p.text)) return false;
      p.insertAt = Length(p.text);
      return true;
    case Key::Up:
      if (p.recalled + 1 >= p.historyCount) return false;
      // The draft is saved only on leaving the person's own text, so a second Up does not
      // overwrite it. With history b, a: Up shows b, Up shows a, Down shows b, Down brings the
      // draft back. Edits to a recalled text are lost when another is recalled.
      if (p.recalled < 0) p.draft = p.text;
      ++p.recalled;
      SetText(p, p.history[p.recalled]);
      return true;
    case Key::Down:
      if (p.recalled < 0) return false;
      --p.recalled;
      SetText(p, p.recalled < 0 ? p.draft : p.history[p.recalled]);
      return true;
    default:
      return false;
  }
}

// The text and the history outlast the closing; the saved pixels do not.
void Finish(TextPrompt& p) {
  p.open = false;
  p.savedBand.clear();
  p.shown = PromptRows{};
  exploreStatus.promptOpen = false;
}

}  // namespace

int16_t PromptCaretY() {
  constexpr int16_t kCgaCaretDrop = 2;  // a blank pixel row between '_' and '^', and one to spare
  return static_cast<int16_t>(TextRowY(kPromptCaretRow) + (adapterProfile.adapterKind == kCga ? kCgaCaretDrop : 0));
}

int16_t PromptColumns() { return static_cast<int16_t>((adapterProfile.maxX + 1) / kGlyphWidth); }

void OpenTextPrompt(TextPrompt& p, int16_t maxLength) {
  p.open = true;
  p.maxLength = maxLength;
  p.text.clear();
  p.insertAt = 0;
  p.viewStart = 0;
  ForgetError(p);
  p.recalled = -1;
  p.draft.clear();
  // With nothing recorded as shown, the first Redraw erases nothing and writes the mark and '_'
  // afresh.
  p.shown = PromptRows{};

  p.bandTop = TextRowY(kPromptMessageRow);
  const int16_t bandRight = adapterProfile.maxX;
  const int16_t bandBottom = adapterProfile.maxY;
  p.background = BackgroundColour();
  // The clamp keeps a negative size from turning into a huge size_t.
  p.savedBand.assign(static_cast<size_t>(std::max(ImageBytes(0, p.bandTop, bandRight, bandBottom), 0)), 0);
  // This must come before the clearing below, or cancelling would put back an empty band.
  SaveImage(0, p.bandTop, bandRight, bandBottom, p.savedBand.data());
  SetDrawColour(p.background);
  for (int16_t y = p.bandTop; y <= bandBottom; ++y) DrawLine(0, y, bandRight, y);
  Redraw(p);
  exploreStatus.promptOpen = true;
}

PromptAction PromptKey(TextPrompt& p, const KeyPress& k) {
  if (!p.open || k.alt) return PromptAction::None;
  // Enter and Escape leave the prompt open; the caller closes it, cancels it, or shows an error
  // and goes on.
  if (k.key == Key::Enter) return PromptAction::Enter;
  if (k.key == Key::Escape) return PromptAction::Cancel;
  if (!Edit(p, k)) return PromptAction::None;
  // RowsOf cuts the text at viewStart, so the view is settled before the redraw.
  KeepPlaceInView(p);
  Redraw(p);
  return PromptAction::Edited;
}

void ShowPromptError(TextPrompt& p, std::string_view words, int16_t place) {
  if (!p.open) return;
  p.errorWords = std::string(words);
  // The text's length is itself a valid place, for a fault at the end: place 9 in "x+" becomes 2,
  // and the caret stands in column 2 + 2 = 4.
  p.errorPlace = std::clamp<int16_t>(place, 0, Length(p.text));
  p.insertAt = p.errorPlace;
  KeepPlaceInView(p);
  Redraw(p);
}

void RememberPromptText(TextPrompt& p) {
  // Only the newest entry is compared, so a text equal to an older one is stored again.
  if (p.text.empty() || (p.historyCount > 0 && p.history[0] == p.text)) return;
  const int16_t kept = static_cast<int16_t>(std::min(p.historyCount + 1, kPromptHistoryLength));
  // Copying from the high end moves each text before its slot is overwritten; once ten are kept,
  // the oldest drops out.
  for (int16_t i = static_cast<int16_t>(kept - 1); i > 0; --i) p.history[i] = p.history[i - 1];
  p.history[0] = p.text;
  p.historyCount = kept;
}

void CloseTextPrompt(TextPrompt& p) {
  if (p.open) Finish(p);
}

void CancelTextPrompt(TextPrompt& p) {
  if (!p.open) return;
  // Finish clears savedBand, so the picture goes back first.
  RestoreImage(0, p.bandTop, p.savedBand.data(), 0);
  Finish(p);
}
