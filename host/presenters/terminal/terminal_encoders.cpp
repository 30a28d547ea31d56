/*
 * Turns indexed pictures and RGB images into the bytes a terminal draws, by three routes. For
 * block symbols, LitWinsResample makes one sample per part of a cell, MakeBlockFrame reduces each
 * group to a glyph and two colours, and EncodeBlockChanges writes the cells that differ from the
 * frame on show. For sixel, a picture is written band by band from its indices; for kitty, RGB
 * pixels are packed, deflated where possible, base64 coded and cut into chunks. The encoders
 * append to the caller's string and hold no terminal state between calls, so the caller must
 * remember what is on show and send the bytes in order.
 */
#include "host/presenters/terminal/terminal_encoders.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "host/picture/codecs/codecs_loader.h"

namespace {

// For each output pixel of one axis, the first source pixel it reads and how many.
struct SpanAxis {
  std::vector<int32_t> first;
  std::vector<int32_t> count;
  // Spans may overlap when shrinking: 5 source pixels onto 2 give 0..2 and 2..4, so pixel 2 is
  // read twice and none is skipped. Growing 2 onto 4 gives single pixels 0, 0, 1, 1, while 2 onto
  // 3 gives the middle output pixel both source pixels.
  void Prepare(int n, int N) {
    first.assign(static_cast<size_t>(std::max(N, 0)), 0);
    count.assign(first.size(), 1);
    // 64-bit arithmetic keeps X * n from overflowing on large sizes.
    for (int64_t X = 0; X < N; ++X) {
      int64_t a = X * n / N;
      int64_t b = ((X + 1) * n + N - 1) / N;  // ceil
      if (b > n) b = n;
      if (b <= a) b = std::min<int64_t>(a + 1, n);
      first[static_cast<size_t>(X)] = static_cast<int32_t>(std::min<int64_t>(a, n - 1));
      count[static_cast<size_t>(X)] = static_cast<int32_t>(std::max<int64_t>(b - a, 1));
    }
  }
};

// The squared distance is enough, since it is only compared with another one; its largest value, 3
// * 255 * 255 = 195075, fits easily.
uint32_t ColourDistance(uint32_t a, uint32_t b) {
  auto d = [&](int shift) {
    int x = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    return static_cast<uint32_t>(x * x);
  };
  return d(16) + d(8) + d(0);
}

// The sextant symbols skip the two masks that are the left and the right half blocks.
char32_t SextantGlyph(unsigned mask) {
  if (mask == 0) return U' ';
  if (mask == 63) return U'\u2588';
  if (mask == 21) return U'\u258C';
  if (mask == 42) return U'\u2590';
  // Each skipped mask moves the later ones down by one: mask 20 is U+1FB13, mask 22 is U+1FB14 and
  // mask 62 is U+1FB3B. The equality tests above must come first, or 21 and 42 would land on a
  // neighbour's symbol.
  return static_cast<char32_t>(0x1FB00 + mask - 1 - (mask > 21 ? 1 : 0) - (mask > 42 ? 1 : 0));
}

// Quadrant masks: 1 upper left, 2 upper right, 4 lower left, 8 lower right.
constexpr char32_t kQuadrantGlyphs[16] = {
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588',
};

// Bit i of the mask is sample i of the cell, counted row by row from the upper left, the order in
// which MakeBlockFrame collects them. The tables depend on that order.
char32_t Glyph(BlockShape shape, unsigned mask) {
  switch (shape) {
    case BlockShape::Half: {
      constexpr char32_t kHalf[4] = {U' ', U'\u2580', U'\u2584', U'\u2588'};
      return kHalf[mask & 3];
    }
    case BlockShape::Quadrant: return kQuadrantGlyphs[mask & 15];
    case BlockShape::Sextant: return SextantGlyph(mask & 63);
    case BlockShape::Space: return U' ';
  }
  return U' ';
}

void AppendNumber(int v, std::string& out) {
  // A 32-bit int needs at most 11 characters and the terminator, so the text is never cut and n is
  // its true length.
  char buf[16];
  int n = std::snprintf(buf, sizeof buf, "%d", v);
  out.append(buf, static_cast<size_t>(n));
}

void AppendColour(const char* lead, uint32_t c, std::string& out) {
  out += lead;
  AppendNumber(static_cast<int>((c >> 16) & 0xFF), out);
  out += ';';
  AppendNumber(static_cast<int>((c >> 8) & 0xFF), out);
  out += ';';
  AppendNumber(static_cast<int>(c & 0xFF), out);
}

void MoveTo(int col, int row, std::string& out) {
  out += "\x1b[";
  // Callers count rows and columns from 0, the terminal from 1, and the row goes first.
  AppendNumber(row + 1, out);
  out += ';';
  AppendNumber(col + 1, out);
  out += 'H';
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(const std::vector<uint8_t>& data) {
  std::string s;
  s.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap round for data shorter than two bytes.
  for (; i + 2 < data.size(); i += 3) {
    uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
    for (int k = 18; k >= 0; k -= 6) s += kBase64[(v >> k) & 63];
  }
  // One or two bytes are left over; the missing ones count as zero and '=' fills the group to four
  // characters. The single byte 0x4D gives "TQ==".
  if (i < data.size()) {
    uint32_t v = uint32_t{data[i]} << 16;
    if (i + 1 < data.size()) v |= uint32_t{data[i + 1]} << 8;
    s += kBase64[(v >> 18) & 63];
    s += kBase64[(v >> 12) & 63];
    s += i + 1 < data.size() ? kBase64[(v >> 6) & 63] : '=';
    s += '=';
  }
  return s;
}

// The pixels of `rect` as RGB bytes, compressed when the codecs can be had (`compressed` says
// which: the terminal is told, and reads either).
std::vector<uint8_t> PackedRgb(const RgbImage& img, PictureRect rect, bool& compressed) {
  // The rectangle must lie inside the image, as nothing is checked here; EncodeKittyPatch clips it
  // first and EncodeKittyImage passes the whole image.
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(rect.w) * rect.h * 3);
  for (int y = rect.y; y < rect.y + rect.h; ++y) {
    const uint32_t* row = &img.pixels[static_cast<size_t>(y) * img.width];
    for (int x = rect.x; x < rect.x + rect.w; ++x) {
      raw.push_back(static_cast<uint8_t>(row[x] >> 16));
      raw.push_back(static_cast<uint8_t>(row[x] >> 8));
      raw.push_back(static_cast<uint8_t>(row[x]));
    }
  }
  // Set before the early returns, so that raw bytes are never announced as compressed.
  compressed = false;
  std::string why;
  const PictureCodecs* codecs = OpenPictureCodecs(why);
  if (!codecs) return raw;
  // The variable holds the buffer's capacity going in and the packed length coming out, which is
  // why the vector is resized afterwards.
  size_t size = codecs->deflateBound(raw.size());
  std::vector<uint8_t> packed(size);
  if (!codecs->deflate(raw.data(), raw.size(), packed.data(), &size)) return raw;
  packed.resize(size);
  compressed = true;
  return packed;
}

// One kitty command with its payload split into chunks: the keys go with the first chunk only.
void KittyChunks(const std::string& keys, const std::string& payload, std::string& out) {
  // A multiple of four, so no base64 group is split between two chunks.
  constexpr size_t kChunk = 4096;
  size_t at = 0;
  bool first = true;
  // The body runs at least once, so even an empty payload sends its keys and a closing m=0.
  do {
    size_t n = std::min(kChunk, payload.size() - at);
    const bool more = at + n < payload.size();
    out += "\x1b_G";
    if (first) {
      out += keys;
      out += ',';
    }
    out += more ? "m=1;" : "m=0;";
    out.append(payload, at, n);
    out += "\x1b\\";
    at += n;
    first = false;
  } while (at < payload.size());
}

// One cell from its n samples (palette indices, row by row) in the two colours that show them
// best: the two most frequent (a lit colour before the background on a tie), each other sample
// the nearer of the two, and a lit sample never turned into the background when a lit colour is
// kept; then one canonical form per look.
BlockCell CellOfSamples(const uint8_t* v, int n, const uint32_t* colours, BlockShape shape) {
  // The two colours of the cell: the most frequent, a lit one before the background on a tie.
  uint8_t distinct[6] = {};
  int counts[6] = {};
  int nd = 0;
  for (int i = 0; i < n; ++i) {
    int k = 0;
    while (k < nd && distinct[k] != v[i]) ++k;
    // There are at most six samples, so distinct and counts cannot overflow.
    if (k == nd) distinct[nd++] = v[i];
    ++counts[k];
  }
  auto better = [&](int a, int b) {  // is distinct[a] preferred to distinct[b]?
    if (counts[a] != counts[b]) return counts[a] > counts[b];
    // Index 0 is the background. With samples 0, 0, 7, 7 both counts are 2 and colour 7 comes
    // first, which gives mask 12, the lower half block, in colour 7.
    if ((distinct[a] != 0) != (distinct[b] != 0)) return distinct[a] != 0;
    return distinct[a] > distinct[b];
  };
  int first = 0;
  for (int k = 1; k < nd; ++k) {
    if (better(k, first)) first = k;
  }
  int second = -1;
  for (int k = 0; k < nd; ++k) {
    if (k != first && (second < 0 || better(k, second))) second = k;
  }
  const uint8_t a = distinct[first];
  // A cell of one colour has no second, so both are the same and every sample matches the first.
  const uint8_t b = second < 0 ? a : distinct[second];
  // Samples showing `a` form the foreground mask.
  unsigned bits = 0;
  for (int i = 0; i < n; ++i) {
    bool isA;
    if (v[i] == a) {
      isA = true;
    } else if (v[i] == b) {
      isA = false;
    } else if (v[i] != 0 && (a == 0) != (b == 0)) {
      isA = a != 0;  // a lit sample stays lit
    } else {
      // Reached by a third colour when both kept colours are lit; the more frequent one wins equal
      // distances.
      isA = ColourDistance(colours[v[i]], colours[a]) <= ColourDistance(colours[v[i]], colours[b]);
    }
    if (isA) bits |= 1u << i;
  }
  const unsigned all = (1u << n) - 1;
  uint32_t fg = colours[a];
  uint32_t bg = colours[b];
  // One canonical form per look: a lit foreground where there is one, and a uniform cell is a
  // space in the background colour.
  if (a == 0 && b != 0) {
    // Samples 0, 0, 0, 7 start as mask 7 with the background in front; after the swap they are
    // mask 8, the lower right quadrant in colour 7. EncodeBlockChanges compares cells field by
    // field, so two forms of one look would be sent again for nothing.
    std::swap(fg, bg);
    bits = ~bits & all;
  }
  if (bits == all) {
    bits = 0;
    bg = fg;
  }
  // Two different indices may have the same RGB value, and then the mask shows nothing either.
  if (bits == 0 || fg == bg) {
    bits = 0;
    fg = bg;
  }
  return BlockCell{Glyph(shape, bits), fg, bg};
}

}  // namespace

void LitWinsResample(const Picture& src, int outW, int outH, Picture& out) {
  // The output is resized and cleared before the source is read, so src and out must be different
  // pictures.
  out.width = std::max(outW, 0);
  out.height = std::max(outH, 0);
  out.palette = src.palette;
  out.indices.assign(static_cast<size_t>(out.width) * out.height, 0);
  if (src.width <= 0 || src.height <= 0 || out.indices.empty()) return;
  SpanAxis xs, ys;
  xs.Prepare(src.width, out.width);
  ys.Prepare(src.height, out.height);
  // One table serves all output pixels, so it must be all zero again before each one starts
  // counting.
  std::array<int32_t, 256> counts{};
  for (int Y = 0; Y < out.height; ++Y) {
    const int y0 = ys.first[static_cast<size_t>(Y)];
    const int yn = ys.count[static_cast<size_t>(Y)];
    for (int X = 0; X < out.width; ++X) {
      const int x0 = xs.first[static_cast<size_t>(X)];
      const int xn = xs.count[static_cast<size_t>(X)];
      uint8_t result = 0;
      if (xn == 1 && yn == 1) {
        result = src.indices[static_cast<size_t>(y0) * src.width + x0];
      } else {
        int best = 0;
        for (int y = y0; y < y0 + yn; ++y) {
          const uint8_t* row = &src.indices[static_cast<size_t>(y) * src.width + x0];
          for (int x = 0; x < xn; ++x) {
            const uint8_t v = row[x];
            if (v == 0) continue;
            const int c = ++counts[v];
            // Choosing while counting needs no second pass over the table: the highest index among
            // those with the top count takes the lead when it reaches that count, and nothing can
            // displace it.
            if (c > best || (c == best && v > result)) {
              best = c;
              result = v;
            }
          }
        }
        // Clears only the entries this span touched, which is cheaper than all 256. With no lit
        // pixel nothing was counted.
        if (best > 0) {
          for (int y = y0; y < y0 + yn; ++y) {
            const uint8_t* row = &src.indices[static_cast<size_t>(y) * src.width + x0];
            for (int x = 0; x < xn; ++x) counts[row[x]] = 0;
          }
        }
      }
      out.indices[static_cast<size_t>(Y) * out.width + X] = result;
    }
  }
}

int SamplesAcross(BlockShape shape) { return shape == BlockShape::Half || shape == BlockShape::Space ? 1 : 2; }
int SamplesDown(BlockShape shape) {
  return shape == BlockShape::Sextant ? 3 : shape == BlockShape::Space ? 1 : 2;
}

void MakeBlockFrame(const Picture& samples, BlockShape shape, BlockFrame& out) {
  const int sx = SamplesAcross(shape);
  const int sy = SamplesDown(shape);
  // Samples that do not fill a whole cell at the right or bottom edge are dropped.
  out.cols = samples.width / sx;
  out.rows = samples.height / sy;
  out.cells.assign(static_cast<size_t>(out.cols) * out.rows, BlockCell{});
  uint32_t colours[256] = {};
  for (size_t i = 0; i < samples.palette.size() && i < 256; ++i) colours[i] = PackRgb(samples.palette[i]);
  // Keeps each index inside the palette: with 16 colours, index 18 becomes 2. An empty palette
  // makes everything index 0, which is black.
  const unsigned mask = samples.palette.empty() ? 0 : static_cast<unsigned>(samples.palette.size() - 1);

  for (int r = 0; r < out.rows; ++r) {
    for (int c = 0; c < out.cols; ++c) {
      // Six is the largest grid, the sextants' 2 x 3; a shape with more samples needs larger
      // arrays here and in CellOfSamples.
      uint8_t v[6];
      int n = 0;
      for (int y = 0; y < sy; ++y) {
        for (int x = 0; x < sx; ++x) {
          v[n++] = static_cast<uint8_t>(samples.indices[static_cast<size_t>(r * sy + y) * samples.width + c * sx + x] & mask);
        }
      }
      out.cells[static_cast<size_t>(r) * out.cols + c] = CellOfSamples(v, n, colours, shape);
    }
  }
}

// The shown frame must match what the terminal really displays, since equal cells are skipped. The
// presenter therefore passes null after clearing the screen.
void EncodeBlockChanges(const BlockFrame* shown, const BlockFrame& next, int col0, int row0, std::string& out) {
  if (shown && (shown->cols != next.cols || shown->rows != next.rows)) shown = nullptr;
  // Rewriting up to this many unchanged cells costs less than a cursor move.
  constexpr int kMaxGap = 3;
  // Colours are unknown at the start of each call, because the presenter's help and status rows
  // reset them in between.
  bool fgKnown = false, bgKnown = false;
  uint32_t fg = 0, bg = 0;
  auto write = [&](const BlockCell& cell) {
    // A space shows no foreground, so its colour is neither sent nor remembered.
    const bool fgChange = cell.glyph != U' ' && (!fgKnown || cell.fg != fg);
    const bool bgChange = !bgKnown || cell.bg != bg;
    if (fgChange || bgChange) {
      out += "\x1b[";
      if (fgChange) AppendColour("38;2;", cell.fg, out);
      if (fgChange && bgChange) out += ';';
      if (bgChange) AppendColour("48;2;", cell.bg, out);
      out += 'm';
    }
    if (fgChange) {
      fg = cell.fg;
      fgKnown = true;
    }
    bg = cell.bg;
    bgKnown = true;
    AppendUtf8(cell.glyph, out);
  };
  for (int r = 0; r < next.rows; ++r) {
    const BlockCell* row = &next.cells[static_cast<size_t>(r) * next.cols];
    const BlockCell* old = shown ? &shown->cells[static_cast<size_t>(r) * next.cols] : nullptr;
    int cursor = -1;  // the column the terminal's cursor is at in this row, -1 if elsewhere
    for (int c = 0; c < next.cols; ++c) {
      if (old && old[c] == row[c]) continue;
      // After column 4 is written the cursor is at 5. A change at column 8 rewrites 5 to 7 on the
      // way; one at column 9 moves the cursor instead.
      if (cursor >= 0 && c >= cursor && c - cursor <= kMaxGap) {
        for (int g = cursor; g < c; ++g) write(row[g]);
      } else {
        MoveTo(col0 + c, row0 + r, out);
      }
      write(row[c]);
      cursor = c + 1;
    }
  }
}

void EncodeSixel(const Picture& pic, PictureRect rect, std::string& out) {
  rect.w = std::min(rect.w, pic.width - rect.x);
  rect.h = std::min(rect.h, pic.height - rect.y);
  if (rect.Empty() || rect.x < 0 || rect.y < 0) return;
  const int colours = static_cast<int>(std::min<size_t>(pic.palette.size(), 256));
  const unsigned mask = colours > 0 ? static_cast<unsigned>(colours - 1) : 0;
  out += "\x1bP0;1;0q\"1;1;";
  AppendNumber(rect.w, out);
  out += ';';
  AppendNumber(rect.h, out);
  for (int i = 0; i < colours; ++i) {
    out += '#';
    AppendNumber(i, out);
    out += ";2;";
    const Rgb& c = pic.palette[static_cast<size_t>(i)];
    // Sixel registers take percentages, rounded here to the nearest: 85 becomes 33, 170 becomes 67
    // and 255 becomes 100.
    AppendNumber((c.r * 100 + 127) / 255, out);
    out += ';';
    AppendNumber((c.g * 100 + 127) / 255, out);
    out += ';';
    AppendNumber((c.b * 100 + 127) / 255, out);
  }
  // One byte per column, reused for each colour of each band.
  std::vector<uint8_t> bits(static_cast<size_t>(rect.w));
  for (int band = 0; band < rect.h; band += 6) {
    const int rows = std::min(6, rect.h - band);
    bool firstColour = true;
    for (int colour = 0; colour < colours; ++colour) {
      bool any = false;
      for (int x = 0; x < rect.w; ++x) {
        uint8_t b = 0;
        for (int k = 0; k < rows; ++k) {
          const uint8_t v = pic.indices[static_cast<size_t>(rect.y + band + k) * pic.width + rect.x + x] & mask;
          // Bit 0 is the band's top row.
          if (v == colour) b |= static_cast<uint8_t>(1u << k);
        }
        bits[static_cast<size_t>(x)] = b;
        any = any || b != 0;
      }
      if (!any) continue;
      // Returns to the band's left edge, so this colour is laid over the earlier ones; their
      // pixels survive because zero bits are transparent.
      if (!firstColour) out += '$';
      firstColour = false;
      out += '#';
      AppendNumber(colour, out);
      // Trailing empty sixels need not be sent.
      int end = rect.w;
      while (end > 0 && bits[static_cast<size_t>(end - 1)] == 0) --end;
      for (int x = 0; x < end;) {
        int run = 1;
        while (x + run < end && bits[static_cast<size_t>(x + run)] == bits[static_cast<size_t>(x)]) ++run;
        // Six bits give the printable characters '?' to '~'; rows 0 and 2 set make 5, which is
        // 'D'.
        const char ch = static_cast<char>(63 + bits[static_cast<size_t>(x)]);
        // A repeat costs at least three bytes, so it only saves from a run of four.
        if (run >= 4) {
          out += '!';
          AppendNumber(run, out);
          out += ch;
        } else {
          out.append(static_cast<size_t>(run), ch);
        }
        x += run;
      }
    }
    // Moves down between bands but not after the last: a height of 350 has 59 bands, the last of
    // two rows, and 58 separators.
    if (band + 6 < rect.h) out += '-';
  }
  out += "\x1b\\";
}

// The q=2 key keeps the terminal from answering, so no replies get mixed with the keys being read.
void EncodeKittyImage(const RgbImage& img, uint32_t id, std::string& out) {
  if (img.width <= 0 || img.height <= 0) return;
  bool compressed = false;
  const std::vector<uint8_t> payload = PackedRgb(img, {0, 0, img.width, img.height}, compressed);
  std::string keys = "a=T,i=" + std::to_string(id) + ",f=24" + (compressed ? ",o=z" : "") +
                     ",s=" + std::to_string(img.width) + ",v=" + std::to_string(img.height) + ",q=2,C=1";
  KittyChunks(keys, Base64(payload), out);
}

// The rectangle counts in pixels of the image, not of the screen, and is clipped to it. The image
// must already have been sent under this id, since the patch edits its stored pixels.
void EncodeKittyPatch(const RgbImage& img, PictureRect rect, uint32_t id, std::string& out) {
  rect.w = std::min(rect.w, img.width - rect.x);
  rect.h = std::min(rect.h, img.height - rect.y);
  if (rect.Empty() || rect.x < 0 || rect.y < 0) return;
  // Edits frame 1 (the image itself) in place, overwriting rather than blending.
  bool compressed = false;
  const std::vector<uint8_t> payload = PackedRgb(img, rect, compressed);
  std::string keys = "a=f,i=" + std::to_string(id) + ",r=1,X=1,f=24" + (compressed ? ",o=z" : "") +
                     ",x=" + std::to_string(rect.x) + ",y=" + std::to_string(rect.y) + ",s=" + std::to_string(rect.w) +
                     ",v=" + std::to_string(rect.h) + ",q=2";
  KittyChunks(keys, Base64(payload), out);
}

// The presenter sends this before each full image, even the first, when there may be nothing to
// delete; q=2 silences any error reply.
void EncodeKittyDelete(uint32_t id, std::string& out) {
  out += "\x1b_Ga=d,d=I,i=" + std::to_string(id) + ",q=2\x1b\\";
}

// The lead byte carries the length and the top bits, and each later byte six more: U+2580 becomes
// E2 96 80 and U+1FB00 becomes F0 9F AC 80. Surrogates and values above U+10FFFF are not checked,
// so callers must pass valid code points.
void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}
