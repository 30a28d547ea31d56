// Looks at what a terminal shows, for the end-to-end tests of terminal play. Prints maps with one
// character per cell, '#' lit and '.' dark, one line per row:
//
//   term_check capture FILE COLS ROWS   what a pane shows: FILE is `tmux capture-pane -e -p`
//                                       output; a cell is lit when its symbol is drawn in a colour
//                                       other than black, or its background is not black
//   term_check expect PICTURE.png COLS ROWS
//                                       which cells must be lit when the picture fills COLS x ROWS
//                                       cells: those whose share of the picture holds a pixel that
//                                       is not black (column c covers the picture's pixels
//                                       [floor(c * w / COLS), ceil((c + 1) * w / COLS)), rows
//                                       alike), since a lit pixel wins over the background
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "pause_snapshots.h"

namespace {

// A colour as the capture states it: -1 is the terminal's default.
struct Pen {
  long fg = -1;
  long bg = -1;
};

bool LitColour(long c, bool isForeground) {
  if (c < 0) return isForeground;  // default text colour shows; the default background does not
  return c != 0;
}

// The 16 basic colours by number: only 0 (black) is dark.
long Basic(int n) { return n == 0 ? 0 : 0xFFFFFF; }

void ApplySgr(const std::string& params, Pen& pen) {
  std::vector<long> v;
  std::string field;
  std::stringstream ss(params);
  while (std::getline(ss, field, ';')) v.push_back(field.empty() ? 0 : std::stol(field));
  if (v.empty()) v.push_back(0);
  for (size_t i = 0; i < v.size(); ++i) {
    const long p = v[i];
    if (p == 0) {
      pen = Pen{};
    } else if ((p == 38 || p == 48) && i + 1 < v.size()) {
      long colour = -1;
      if (v[i + 1] == 2 && i + 4 < v.size()) {
        colour = (v[i + 2] << 16) | (v[i + 3] << 8) | v[i + 4];
        i += 4;
      } else if (v[i + 1] == 5 && i + 2 < v.size()) {
        colour = (v[i + 2] == 0 || v[i + 2] == 16) ? 0 : 0xFFFFFF;
        i += 2;
      }
      (p == 38 ? pen.fg : pen.bg) = colour;
    } else if (p == 39) {
      pen.fg = -1;
    } else if (p == 49) {
      pen.bg = -1;
    } else if (p >= 30 && p <= 37) {
      pen.fg = Basic(static_cast<int>(p - 30));
    } else if (p >= 40 && p <= 47) {
      pen.bg = Basic(static_cast<int>(p - 40));
    } else if (p >= 90 && p <= 97) {
      pen.fg = 0xFFFFFF;
    } else if (p >= 100 && p <= 107) {
      pen.bg = 0xFFFFFF;
    }
  }
}

int Capture(const char* path, int cols, int rows) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "term_check: cannot read " << path << "\n";
    return 2;
  }
  std::vector<std::string> map(static_cast<size_t>(rows), std::string(static_cast<size_t>(cols), '.'));
  Pen pen;
  std::string line;
  int row = 0;
  while (row < rows && std::getline(in, line)) {
    int col = 0;
    for (size_t i = 0; i < line.size();) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      if (c == 0x1b && i + 1 < line.size() && line[i + 1] == '[') {
        size_t j = i + 2;
        while (j < line.size() && (line[j] < 0x40 || line[j] > 0x7E)) ++j;
        if (j < line.size() && line[j] == 'm') ApplySgr(line.substr(i + 2, j - i - 2), pen);
        i = j + 1;
        continue;
      }
      size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      const bool space = c == ' ';
      if (col < cols) {
        const bool lit = (!space && LitColour(pen.fg, true)) || LitColour(pen.bg, false);
        map[static_cast<size_t>(row)][static_cast<size_t>(col)] = lit ? '#' : '.';
      }
      ++col;
      i += len;
    }
    ++row;
  }
  for (const auto& r : map) std::cout << r << "\n";
  return 0;
}

int Expect(const char* path, int cols, int rows) {
  RgbImage picture;
  if (!ReadSnapshot(path, picture)) {
    std::cerr << "term_check: " << path << " is not a PNG snapshot\n";
    return 2;
  }
  const int w = picture.width, h = picture.height;
  auto lit = [&](int x, int y) { return picture.pixels[static_cast<size_t>(y) * w + x] != 0; };
  for (int r = 0; r < rows; ++r) {
    const int y0 = static_cast<int>(int64_t{r} * h / rows);
    const int y1 = static_cast<int>((int64_t{r + 1} * h + rows - 1) / rows);
    std::string out;
    for (int c = 0; c < cols; ++c) {
      const int x0 = static_cast<int>(int64_t{c} * w / cols);
      const int x1 = static_cast<int>((int64_t{c + 1} * w + cols - 1) / cols);
      bool any = false;
      for (int y = y0; y < y1 && !any; ++y) {
        for (int x = x0; x < x1 && !any; ++x) any = lit(x, y);
      }
      out += any ? '#' : '.';
    }
    std::cout << out << "\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "capture") == 0) return Capture(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  if (argc == 5 && std::strcmp(argv[1], "expect") == 0) return Expect(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  std::cerr << "usage: term_check capture FILE COLS ROWS | expect PICTURE.png COLS ROWS\n";
  return 2;
}
