// A small terminal for the terminal tests: it applies cursor moves (CSI row;col H), 24-bit SGR
// colours and UTF-8 text to a grid of cells, counts what it was sent, and notes the modes that
// were set and reset and the window title. Other sequences (graphics, clears) are skipped.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/presenters/terminal/terminal_encoders.h"

struct TerminalScreen {
  int cols = 0;
  int rows = 0;
  std::vector<BlockCell> cells;
  int col = 0;
  int row = 0;
  uint32_t fg = 0;
  uint32_t bg = 0;
  int cursorMoves = 0;
  int written = 0;                  // cells written
  std::map<std::string, bool> modes;  // "?25" -> on, from CSI ? n h / l
  std::vector<std::string> modeOrder;  // every mode change in order, as "?25h"
  std::string title;                   // the last window title set (OSC 2)

  TerminalScreen(int c, int r) : cols(c), rows(r), cells(static_cast<size_t>(c) * r) {}

  BlockCell& At(int c, int r) { return cells[static_cast<size_t>(r) * cols + c]; }

  void Feed(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      if (c == 0x1b && i + 1 < s.size()) {
        const char kind = s[i + 1];
        if (kind == '[') {
          size_t j = i + 2;
          while (j < s.size() && (static_cast<unsigned char>(s[j]) < 0x40 || static_cast<unsigned char>(s[j]) > 0x7E)) ++j;
          if (j >= s.size()) return;
          Csi(std::string(s.substr(i + 2, j - i - 2)), s[j]);
          i = j + 1;
        } else if (kind == ']') {  // OSC up to BEL or ST: the title is kept
          size_t end = s.find_first_of("\x07\x1b", i + 2);
          if (end == std::string_view::npos) return;
          const std::string osc(s.substr(i + 2, end - i - 2));
          if (osc.rfind("2;", 0) == 0) title = osc.substr(2);
          i = end + (s[end] == '\x07' ? 1 : 2);
        } else if (kind == '_' || kind == 'P') {  // APC or DCS up to ST
          size_t end = s.find("\x1b\\", i + 2);
          if (end == std::string_view::npos) return;
          i = end + 2;
        } else {
          i += 2;
        }
        continue;
      }
      char32_t cp = c;
      size_t len = 1;
      if (c >= 0xF0) {
        cp = c & 0x07, len = 4;
      } else if (c >= 0xE0) {
        cp = c & 0x0F, len = 3;
      } else if (c >= 0xC0) {
        cp = c & 0x1F, len = 2;
      }
      for (size_t k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
      i += len;
      if (col < cols && row < rows) {
        At(col, row) = BlockCell{cp, cp == U' ' ? bg : fg, bg};
        ++written;
      }
      ++col;
    }
  }

  void Csi(const std::string& params, char final) {
    std::vector<int> v;
    size_t at = params[0] == '?' ? 1 : 0;
    while (at <= params.size()) {
      size_t end = params.find(';', at);
      std::string f = params.substr(at, end == std::string::npos ? std::string::npos : end - at);
      v.push_back(f.empty() ? 0 : std::stoi(f));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    if (final == 'H') {
      row = (v.size() > 0 && v[0] > 0 ? v[0] : 1) - 1;
      col = (v.size() > 1 && v[1] > 0 ? v[1] : 1) - 1;
      ++cursorMoves;
    } else if (final == 'm') {
      for (size_t k = 0; k < v.size(); ++k) {
        if ((v[k] == 38 || v[k] == 48) && k + 4 < v.size() && v[k + 1] == 2) {
          uint32_t colour = (static_cast<uint32_t>(v[k + 2]) << 16) | (static_cast<uint32_t>(v[k + 3]) << 8) |
                            static_cast<uint32_t>(v[k + 4]);
          (v[k] == 38 ? fg : bg) = colour;
          k += 4;
        } else if (v[k] == 0) {
          fg = 0xAAAAAA;
          bg = 0;
        }
      }
    } else if ((final == 'h' || final == 'l') && !params.empty() && params[0] == '?') {
      modes[params] = final == 'h';
      modeOrder.push_back(params + final);
    }
  }
};
