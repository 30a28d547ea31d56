// libFuzzer target of the terminal encoders: random pictures (any size, palette and indices) and
// random terminal sizes and places. What each encoder writes is decoded as a terminal would and
// must stay within its bounds and show exactly the picture:
//   blocks  every cursor move and every symbol lands inside the frame's cells, and the cells
//           written over the previous frame make exactly the new frame;
//   sixel   the raster size is the clipped rectangle, no band reaches below it or past its right
//           edge, only defined colour registers are used, and the pixels are the picture's;
//   kitty   chunks of at most 4096 bytes, the last marked, whose payload inflates to exactly the
//           image's (or the patch's) RGB bytes, the patch inside the image.
// LitWinsResample keeps the size asked for and takes each pixel from its source span.
//
// Input: the palette size and colours, the picture's size and indices, then encoder steps.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/picture/picture_scaling.h"
#include "host/presenters/terminal/terminal_encoders.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

[[noreturn]] void Fault(const char* what, long a = 0, long b = 0) {
  std::fprintf(stderr, "terminal_encoders_fuzz: %s (%ld, %ld)\n", what, a, b);
  std::abort();
}

// Reads a decimal number at p, advancing it; -1 when there is none.
long Number(const std::string& s, size_t& p) {
  if (p >= s.size() || s[p] < '0' || s[p] > '9') return -1;
  long v = 0;
  while (p < s.size() && s[p] >= '0' && s[p] <= '9' && v < 100000000) v = v * 10 + (s[p++] - '0');
  return v;
}

// One UTF-8 sequence at p as a code point, advancing p; 0xFFFFFFFF when it is not valid.
char32_t Utf8(const std::string& s, size_t& p) {
  const unsigned char c = static_cast<unsigned char>(s[p]);
  int n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || p + n > s.size()) return 0xFFFFFFFF;
  char32_t cp = n == 1 ? c : c & (0x7F >> n);
  for (int i = 1; i < n; ++i) {
    const unsigned char d = static_cast<unsigned char>(s[p + i]);
    if ((d & 0xC0) != 0x80) return 0xFFFFFFFF;
    cp = (cp << 6) | (d & 0x3F);
  }
  p += n;
  return cp;
}

// Plays block output on a grid of cells: cursor moves must address the frame, symbols must not
// run past its right edge.
void PlayBlocks(const std::string& out, int col0, int row0, BlockFrame& grid) {
  int row = -1, col = -1;  // 0-based on the frame; -1 until the first move
  uint32_t fg = 0xFFFFFFFF, bg = 0xFFFFFFFF;
  for (size_t p = 0; p < out.size();) {
    if (out[p] == '\x1b') {
      if (p + 1 >= out.size() || out[p + 1] != '[') Fault("an escape that is not CSI", static_cast<long>(p));
      p += 2;
      std::vector<long> params;
      for (;;) {
        params.push_back(Number(out, p));
        if (p < out.size() && out[p] == ';') {
          ++p;
          continue;
        }
        break;
      }
      if (p >= out.size()) Fault("a cut escape");
      const char final = out[p++];
      if (final == 'H') {
        if (params.size() != 2) Fault("a move without row and column");
        row = static_cast<int>(params[0]) - 1 - row0;
        col = static_cast<int>(params[1]) - 1 - col0;
        if (row < 0 || row >= grid.rows || col < 0 || col >= grid.cols) Fault("a move off the frame", row, col);
      } else if (final == 'm') {
        for (size_t i = 0; i < params.size(); i += 5) {
          if (i + 4 >= params.size() || params[i + 1] != 2 || (params[i] != 38 && params[i] != 48)) Fault("colours");
          for (int k = 2; k <= 4; ++k) {
            if (params[i + k] < 0 || params[i + k] > 255) Fault("a colour channel");
          }
          const uint32_t c = static_cast<uint32_t>((params[i + 2] << 16) | (params[i + 3] << 8) | params[i + 4]);
          (params[i] == 38 ? fg : bg) = c;
        }
      } else {
        Fault("an unexpected escape", final);
      }
      continue;
    }
    const char32_t glyph = Utf8(out, p);
    if (glyph == 0xFFFFFFFF || glyph < 0x20) Fault("not a symbol", static_cast<long>(p));
    if (row < 0 || col < 0 || col >= grid.cols) Fault("a symbol off the frame", row, col);
    if (bg == 0xFFFFFFFF || (glyph != U' ' && fg == 0xFFFFFFFF)) Fault("a symbol in no colour");
    grid.cells[static_cast<size_t>(row) * grid.cols + col] = BlockCell{glyph, glyph == U' ' ? bg : fg, bg};
    ++col;
  }
}

bool SameLook(const BlockCell& a, const BlockCell& b) {
  return a.glyph == b.glyph && a.bg == b.bg && (a.glyph == U' ' || a.fg == b.fg);
}

void CheckSixel(const std::string& out, const Picture& pic, PictureRect rect) {
  const int w = std::min(rect.w, pic.width - rect.x), h = std::min(rect.h, pic.height - rect.y);
  if (w <= 0 || h <= 0 || rect.x < 0 || rect.y < 0) {
    if (!out.empty()) Fault("a sixel image of nothing");
    return;
  }
  const std::string head = "\x1bP0;1;0q\"1;1;";
  if (out.compare(0, head.size(), head) != 0 || out.size() < head.size() + 2 ||
      out.compare(out.size() - 2, 2, "\x1b\\") != 0) {
    Fault("not a sixel image");
  }
  size_t p = head.size();
  if (Number(out, p) != w || out[p++] != ';' || Number(out, p) != h) Fault("raster size", w, h);
  const int colours = static_cast<int>(std::min<size_t>(pic.palette.size(), 256));
  std::vector<int> shown(static_cast<size_t>(w) * h, -1);
  int colour = -1, x = 0, band = 0;
  const size_t end = out.size() - 2;
  while (p < end) {
    const char c = out[p];
    if (c == '#') {
      ++p;
      colour = static_cast<int>(Number(out, p));
      if (colour < 0 || colour >= colours) Fault("an undefined colour register", colour);
      if (p < end && out[p] == ';') {  // a definition: ;2;r;g;b in percent
        ++p;
        if (Number(out, p) != 2) Fault("a colour definition that is not RGB");
        for (int k = 0; k < 3; ++k) {
          if (out[p++] != ';') Fault("a colour definition");
          const long v = Number(out, p);
          if (v < 0 || v > 100) Fault("a colour percentage", v);
        }
        colour = -1;
      }
    } else if (c == '$') {
      ++p;
      x = 0;
    } else if (c == '-') {
      ++p;
      x = 0;
      if (++band * 6 >= h) Fault("a band below the image", band);
    } else {
      long run = 1;
      if (c == '!') {
        ++p;
        run = Number(out, p);
        if (run < 1) Fault("a repeat count");
      }
      const char ch = out[p++];
      if (ch < 63 || ch > 126) Fault("not a sixel", ch);
      if (colour < 0) Fault("sixels in no colour");
      const int bits = ch - 63;
      if (x + run > w) Fault("sixels past the right edge", x + run, w);
      for (int k = 0; k < 6; ++k) {
        if (!(bits & (1 << k))) continue;
        const int y = band * 6 + k;
        if (y >= h) Fault("a sixel below the image", y, h);
        for (long i = 0; i < run; ++i) {
          int& px = shown[static_cast<size_t>(y) * w + x + i];
          if (px >= 0) Fault("a pixel painted twice");
          px = colour;
        }
      }
      x += static_cast<int>(run);
    }
  }
  const unsigned mask = colours > 0 ? static_cast<unsigned>(colours - 1) : 0;
  for (int y = 0; y < h; ++y) {
    for (int xx = 0; xx < w; ++xx) {
      const int want = pic.indices[static_cast<size_t>(rect.y + y) * pic.width + rect.x + xx] & mask;
      if (shown[static_cast<size_t>(y) * w + xx] != want) Fault("a sixel pixel unlike the picture", xx, y);
    }
  }
}

std::string Unbase64(const std::string& s) {
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : s) {
    if (c == '=') break;
    const size_t v = kAlphabet.find(c);
    if (v == std::string::npos) Fault("not base64", c);
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

// The kitty command's keys and its whole payload, decompressed where it is (one byte more than `expected` is
// room enough to see a payload that is too long).
std::string KittyPayload(const std::string& out, size_t expected, std::string& keys) {
  std::string payload;
  size_t p = 0;
  bool last = false;
  keys.clear();
  while (p < out.size()) {
    if (last) Fault("a chunk after the last one");
    if (out.compare(p, 3, "\x1b_G") != 0) Fault("not a kitty command", static_cast<long>(p));
    const size_t semi = out.find(';', p), stop = out.find("\x1b\\", p);
    if (semi == std::string::npos || stop == std::string::npos || semi > stop) Fault("a cut kitty command");
    const std::string control = out.substr(p + 3, semi - p - 3);
    if (keys.empty()) keys = control;
    if (control.size() < 3 || (control.compare(control.size() - 3, 3, "m=1") != 0 && control.compare(control.size() - 3, 3, "m=0") != 0)) {
      Fault("a chunk without its continuation key");
    }
    last = control.back() == '0';
    if (stop - semi - 1 > 4096) Fault("a chunk over 4096 bytes");
    payload += out.substr(semi + 1, stop - semi - 1);
    p = stop + 2;
  }
  if (!last) Fault("no last chunk");
  const std::string packed = Unbase64(payload);
  // Compressed only when the keys say so (without the picture codecs the pixels go as they are).
  if (("," + keys + ",").find(",o=z,") == std::string::npos) {
    if (packed.size() > expected) Fault("the payload is more than the image");
    return packed;
  }
  std::string raw(expected + 1, '\0');
  uLongf n = raw.size();
  const int z = uncompress(reinterpret_cast<Bytef*>(raw.data()), &n, reinterpret_cast<const Bytef*>(packed.data()),
                           static_cast<uLong>(packed.size()));
  if (z == Z_BUF_ERROR) Fault("the payload inflates to more than the image");
  if (z != Z_OK) Fault("the payload does not inflate", z);
  raw.resize(n);
  return raw;
}

long Key(const std::string& keys, const char* name) {
  const std::string k = std::string(",") + name + "=";
  const size_t at = ("," + keys).find(k);
  if (at == std::string::npos) Fault("a missing key", name[0]);
  size_t p = at + k.size() - 1;
  return Number(keys, p);
}

// Returns the command's keys.
std::string CheckKitty(const std::string& out, const RgbImage& img, PictureRect rect) {
  std::string keys;
  const std::string raw = KittyPayload(out, static_cast<size_t>(rect.w) * rect.h * 3, keys);
  if (Key(keys, "s") != rect.w || Key(keys, "v") != rect.h) Fault("the size in the keys", rect.w, rect.h);
  if (raw.size() != static_cast<size_t>(rect.w) * rect.h * 3) Fault("payload size", static_cast<long>(raw.size()));
  for (int y = 0; y < rect.h; ++y) {
    for (int x = 0; x < rect.w; ++x) {
      const uint32_t c = img.pixels[static_cast<size_t>(rect.y + y) * img.width + rect.x + x];
      const char* q = &raw[(static_cast<size_t>(y) * rect.w + x) * 3];
      if (static_cast<uint8_t>(q[0]) != (c >> 16 & 0xFF) || static_cast<uint8_t>(q[1]) != (c >> 8 & 0xFF) ||
          static_cast<uint8_t>(q[2]) != (c & 0xFF)) {
        Fault("a kitty pixel unlike the image", x, y);
      }
    }
  }
  return keys;
}

// Each resampled pixel comes from its source span: 0 only where the span holds no lit pixel.
void CheckResample(const Picture& src, const Picture& out, int W, int H) {
  if (out.width != W || out.height != H || out.indices.size() != static_cast<size_t>(W) * H) Fault("resampled size", W, H);
  if (out.palette != src.palette) Fault("resampled palette");
  for (int Y = 0; Y < H; ++Y) {
    const int64_t y0 = int64_t{Y} * src.height / H;
    int64_t y1 = std::max<int64_t>((int64_t{Y + 1} * src.height + H - 1) / H, y0 + 1);
    y1 = std::min<int64_t>(y1, src.height);
    for (int X = 0; X < W; ++X) {
      const int64_t x0 = int64_t{X} * src.width / W;
      int64_t x1 = std::max<int64_t>((int64_t{X + 1} * src.width + W - 1) / W, x0 + 1);
      x1 = std::min<int64_t>(x1, src.width);
      const uint8_t v = out.indices[static_cast<size_t>(Y) * W + X];
      bool found = false, lit = false;
      for (int64_t y = y0; y < y1; ++y) {
        for (int64_t x = x0; x < x1; ++x) {
          const uint8_t s = src.indices[static_cast<size_t>(y) * src.width + x];
          found = found || s == v;
          lit = lit || s != 0;
        }
      }
      if (!found || (v == 0 && lit)) Fault("a resampled pixel from outside its span, or a lit span lost", X, Y);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in{data, size};
  static const size_t kPalettes[] = {2, 4, 16};
  Picture pic;
  pic.palette.resize(kPalettes[in.U8() % 3]);
  for (Rgb& c : pic.palette) c = Rgb{in.U8(), in.U8(), in.U8()};
  pic.width = 1 + in.U8();
  pic.height = 1 + in.U8() % 200;
  pic.indices.resize(static_cast<size_t>(pic.width) * pic.height);
  const std::string_view fill = in.Text();
  for (size_t i = 0; i < pic.indices.size(); ++i) {
    // The indices given, repeated; a lit pixel sparsely where none are given.
    pic.indices[i] = fill.empty() ? static_cast<uint8_t>(i % 97 == 0) : static_cast<uint8_t>(fill[i % fill.size()]);
  }

  BlockFrame shown;
  bool haveShown = false;
  for (int steps = 0; in.More() && steps < 8; ++steps) {
    switch (in.U8() % 4) {
      case 0: {  // blocks, over the frame shown before when it has the same size
        const BlockShape shape = static_cast<BlockShape>(in.U8() % 4);
        const int cols = 1 + in.U8() % 120, rows = 1 + in.U8() % 50;
        const int col0 = in.U8(), row0 = in.U8();
        Picture samples;
        const int W = cols * SamplesAcross(shape), H = rows * SamplesDown(shape);
        LitWinsResample(pic, W, H, samples);
        CheckResample(pic, samples, W, H);
        BlockFrame next;
        MakeBlockFrame(samples, shape, next);
        if (next.cols != cols || next.rows != rows) Fault("frame size", next.cols, next.rows);
        const bool over = haveShown && shown.cols == cols && shown.rows == rows;
        std::string out;
        EncodeBlockChanges(over ? &shown : nullptr, next, col0, row0, out);
        BlockFrame grid = over ? shown : BlockFrame{cols, rows, std::vector<BlockCell>(next.cells.size(), BlockCell{0, 0, 0})};
        PlayBlocks(out, col0, row0, grid);
        for (size_t i = 0; i < next.cells.size(); ++i) {
          if (!SameLook(grid.cells[i], next.cells[i])) Fault("a cell unlike the frame", static_cast<long>(i % cols), static_cast<long>(i / cols));
        }
        shown = next;
        haveShown = true;
        break;
      }
      case 1: {
        const PictureRect rect{in.I16() % 300, in.I16() % 300, in.I16() % 300, in.I16() % 300};
        std::string out;
        EncodeSixel(pic, rect, out);
        CheckSixel(out, pic, rect);
        break;
      }
      case 2: {
        RgbImage rgb;
        ToRgb(pic, rgb);
        std::string out;
        EncodeKittyImage(rgb, in.U8(), out);
        CheckKitty(out, rgb, {0, 0, rgb.width, rgb.height});
        break;
      }
      case 3: {
        RgbImage rgb;
        ToRgb(pic, rgb);
        PictureRect rect{in.I16() % 300, in.I16() % 300, in.I16() % 300, in.I16() % 300};
        std::string out;
        EncodeKittyPatch(rgb, rect, in.U8(), out);
        rect.w = std::min(rect.w, rgb.width - rect.x);
        rect.h = std::min(rect.h, rgb.height - rect.y);
        if (rect.Empty() || rect.x < 0 || rect.y < 0) {
          if (!out.empty()) Fault("a patch of nothing");
          break;
        }
        const std::string keys = CheckKitty(out, rgb, rect);
        if (Key(keys, "x") != rect.x || Key(keys, "y") != rect.y) Fault("the patch's place");
        break;
      }
    }
  }
  return 0;
}
