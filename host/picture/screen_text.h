// The emulated screen's 8x8 texts as a picture still shows them, for outputs that cannot show
// them as pixels (a terminal's blocks blur a character of 8 pixels into two or three cells). What
// is shown of a text is read back from the picture itself: a character counts only while the
// pixels at its place still form its glyph, so a text erased, drawn over or cleared away is never
// shown from a record that has drifted from the screen (host/player/screen_text_log.h keeps
// where the texts were drawn).
//
// Usage:
//   std::vector<ScreenText> shown = LegibleText(picture, log.Runs());
//   // shown[i]: text (unreadable characters as ' '), at pixel (x, y), size, colour index
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/picture/picture_scaling.h"

struct ScreenText {
  int x = 0;  // the first character's top-left pixel
  int y = 0;
  int size = 1;        // each font pixel size x size
  uint8_t colour = 0;  // the text's colour index
  std::string text;
  friend bool operator==(const ScreenText&, const ScreenText&) = default;
};

// The characters of runs that the picture still shows as their glyphs, in their colour (the
// colour read from the picture); a character that is not there reads ' ', a run with none left is
// left out. A glyph counts when all its lit pixels share one colour and some unlit pixel differs
// from it (text drawn over in its own colour, or erased in the background's, is not there).
std::vector<ScreenText> LegibleText(const Picture& picture, const std::vector<ScreenText>& runs);
