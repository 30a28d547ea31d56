#include "host/picture/screen_text.h"

#include <algorithm>

#include "displaykit/graphics/font_tables.h"

std::vector<ScreenText> LegibleText(const Picture& picture, const std::vector<ScreenText>& runs) {
  std::vector<ScreenText> out;
  for (const ScreenText& run : runs) {
    ScreenText shown = run;
    shown.text.assign(run.text.size(), ' ');
    bool any = false;
    const int cell = 8 * run.size;
    for (size_t i = 0; i < run.text.size(); ++i) {
      const auto ch = static_cast<unsigned char>(run.text[i]);
      const int x0 = run.x + static_cast<int>(i) * cell;
      if (x0 < 0 || run.y < 0 || x0 + cell > picture.width || run.y >= picture.height) continue;
      if (!kBitmap8.present[ch] || ch == ' ') continue;
      // A cell that runs past the picture's bottom (a mark drawn a little low in the last text
      // row, as the prompt's caret on CGA) counts only when the rows cut off hold none of its
      // glyph: then every pixel of it is on the picture, and only those rows are compared.
      const int rows = std::min(cell, picture.height - run.y);
      bool cutOff = false;
      for (int py = rows; py < cell; ++py) cutOff = cutOff || kBitmap8.rows[ch][py / run.size] != 0;
      if (cutOff) continue;
      int lit = -1;
      bool same = true, differs = false;
      for (int py = 0; py < rows && same; ++py) {
        const uint8_t bits = kBitmap8.rows[ch][py / run.size];
        for (int px = 0; px < cell; ++px) {
          const uint8_t v = picture.indices[static_cast<size_t>(run.y + py) * picture.width + x0 + px];
          if (bits & (0x80 >> (px / run.size))) {
            if (lit < 0) lit = v;
            if (v != lit) {
              same = false;
              break;
            }
          } else if (lit >= 0 && v != lit) {
            differs = true;
          }
        }
      }
      // An unlit pixel seen before the first lit one is checked once the colour is known.
      if (same && lit >= 0 && !differs) {
        for (int py = 0; py < rows && !differs; ++py) {
          const uint8_t bits = kBitmap8.rows[ch][py / run.size];
          for (int px = 0; px < cell; ++px) {
            if (bits & (0x80 >> (px / run.size))) continue;
            if (picture.indices[static_cast<size_t>(run.y + py) * picture.width + x0 + px] != lit) {
              differs = true;
              break;
            }
          }
        }
      }
      if (!same || lit < 0 || !differs) continue;
      shown.text[i] = static_cast<char>(ch);
      shown.colour = static_cast<uint8_t>(lit);
      any = true;
    }
    if (any) out.push_back(std::move(shown));
  }
  return out;
}
