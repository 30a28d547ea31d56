/*
 * Checks the code that turns a palette picture into terminal output: shrinking and growing it,
 * fitting it into character cells, and encoding it as cell updates, sixel data or kitty commands.
 * Small pictures come from strings of digits, and expected results are written out by hand or
 * computed from the source picture. The encoded strings are not compared whole. They are read
 * back, either by a model terminal that the block changes are fed to or by the small sixel, kitty
 * and base64 decoders defined here, and the recovered cells or pixels are compared with the input.
 * The decoders also check structure as they go, so a malformed stream fails inside them before any
 * pixel is compared.
 */
#include "host/presenters/terminal/terminal_encoders.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cctype>
#include <cstring>
#include <map>
#include <string>

#include "host/terminal_screen.h"

namespace {

// Index 0 is the background, and any other index counts as lit. The digits 0 to 3 in the picture
// strings below select these entries.
const std::vector<Rgb> kFour = {{0, 0, 0}, {170, 0, 0}, {0, 170, 0}, {0, 0, 170}};

Picture Blank(int w, int h, std::vector<Rgb> palette = kFour) {
  Picture p;
  p.width = w;
  p.height = h;
  p.indices.assign(static_cast<size_t>(w) * h, 0);
  p.palette = std::move(palette);
  return p;
}

// Each character is one pixel, its digit being the palette index. The width comes from the first
// row, so there must be at least one row and all rows must be equally long.
Picture FromRows(const std::vector<std::string>& rows) {
  Picture p = Blank(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) p.indices[y * p.width + x] = static_cast<uint8_t>(rows[y][x] - '0');
  }
  return p;
}

// There is no range check: x and y must lie inside the picture.
uint8_t At(const Picture& p, int x, int y) { return p.indices[static_cast<size_t>(y) * p.width + x]; }

// A one-pixel line anywhere on the largest screen stays visible at a quarter of its width and
// about a third of its height: every output pixel whose share holds the line is lit.
TEST(LitWinsResample, OnePixelLinesSurviveShrinking) {
  // Going from 640 to 160 columns gives each output pixel exactly four source columns, so column x
  // lands in x / 4 alone and the output column to its right must stay dark. The modulo wraps the
  // neighbour of column 159 to 0.
  for (int x = 0; x < 640; ++x) {
    Picture src = Blank(640, 350);
    for (int y = 0; y < 350; ++y) src.indices[static_cast<size_t>(y) * 640 + x] = 2;
    Picture out;
    LitWinsResample(src, 160, 120, out);
    for (int Y = 0; Y < 120; ++Y) ASSERT_EQ(At(out, x / 4, Y), 2) << "column " << x << " row " << Y;
    ASSERT_EQ(At(out, (x / 4 + 1) % 160, 60), 0) << "column " << x;
  }
  // Here 350 rows shrink to 120, about 2.92 source rows to a share, so shares start and end inside
  // source rows. Row 2, for example, belongs to output row 0 and also touches output row 1.
  for (int y = 0; y < 350; ++y) {
    Picture src = Blank(640, 350);
    src.indices[static_cast<size_t>(y) * 640 + 17] = 1;  // a single dot
    Picture out;
    LitWinsResample(src, 160, 120, out);
    int lit = 0;
    for (uint8_t v : out.indices) lit += v != 0;
    ASSERT_GE(lit, 1) << "dot at row " << y;
    ASSERT_LE(lit, 2) << "dot at row " << y;  // a row on a share's edge is read by both neighbours
    // Column 17 falls in output column 17 / 4 = 4. The row formula rounds down: dot row 2 gives
    // 240 / 350 = 0.
    ASSERT_EQ(At(out, 4, y * 120 / 350), 1) << "dot at row " << y;
  }
}

// Each string is squeezed into one pixel, so its whole content competes. Index 0 wins only when
// nothing is lit: "0001" gives 1 despite three zeros, "1223" gives 2 by count, and "1230" is a
// three-way tie that goes to 3.
TEST(LitWinsResample, MostFrequentLitColourWinsAHigherIndexOnATie) {
  struct Case {
    std::string pixels;
    uint8_t expected;
  } cases[] = {
      {"0000", 0}, {"0001", 1}, {"0220", 2}, {"1223", 2}, {"1230", 3}, {"3110", 1}, {"0003", 3},
  };
  for (const Case& c : cases) {
    Picture out;
    LitWinsResample(FromRows({c.pixels}), 1, 1, out);
    EXPECT_EQ(out.indices[0], c.expected) << c.pixels;
  }
}

// From 2x2 to 4x6, each source pixel becomes a block two wide and three high.
TEST(LitWinsResample, GrowingRepeatsEachPixel) {
  Picture out;
  LitWinsResample(FromRows({"12", "30"}), 4, 6, out);
  EXPECT_EQ(out, FromRows({"1122", "1122", "1122", "3300", "3300", "3300"}));
}

// The rows must hold exactly the samples of one cell of the given shape. The size checks do not
// stop the test, so an empty frame yields a default cell instead of a read past the end.
BlockCell CellOf(const std::vector<std::string>& rows, BlockShape shape) {
  BlockFrame f;
  MakeBlockFrame(FromRows(rows), shape, f);
  EXPECT_EQ(f.cols, 1);
  EXPECT_EQ(f.rows, 1);
  return f.cells.empty() ? BlockCell{} : f.cells[0];
}

// The lit entries of kFour packed as 0xRRGGBB, 170 being 0xAA.
constexpr uint32_t kRed = 0xAA0000, kGreen = 0x00AA00, kBlue = 0x0000AA;

// Sextant masks number the samples left to right, then top to bottom, from bit 0: "01", "10", "10"
// sets bits 1, 2 and 4, which is 22. Masks 21 and 42 are the left and right halves and have block
// glyphs of their own, so the sextant code points skip them: 22 becomes 0x1FB00 + 22 - 2 =
// 0x1FB14, and 43 becomes 0x1FB00 + 43 - 3 = 0x1FB28.
TEST(MakeBlockFrame, SymbolsAndColoursOfACell) {
  struct Case {
    BlockShape shape;
    std::vector<std::string> samples;
    BlockCell expected;
  } cases[] = {
      {BlockShape::Quadrant, {"00", "00"}, {U' ', 0, 0}},
      {BlockShape::Quadrant, {"11", "11"}, {U' ', kRed, kRed}},  // uniform: a space in that colour
      {BlockShape::Quadrant, {"10", "00"}, {U'▘', kRed, 0}},
      {BlockShape::Quadrant, {"01", "00"}, {U'▝', kRed, 0}},
      {BlockShape::Quadrant, {"00", "10"}, {U'▖', kRed, 0}},
      {BlockShape::Quadrant, {"00", "01"}, {U'▗', kRed, 0}},
      {BlockShape::Quadrant, {"10", "01"}, {U'▚', kRed, 0}},
      {BlockShape::Quadrant, {"11", "10"}, {U'▛', kRed, 0}},
      {BlockShape::Quadrant, {"22", "11"}, {U'▀', kGreen, kRed}},
      {BlockShape::Quadrant, {"21", "21"}, {U'▌', kGreen, kRed}},  // equal counts: the higher index leads
      // Three colours: the background and the more frequent colour (blue, on the tie) are kept,
      // and the red sample stays lit, as blue.
      {BlockShape::Quadrant, {"13", "00"}, {U'▀', kBlue, 0}},
      // Three lit colours: two kept, the third takes the nearer one (the more frequent when both
      // are as near), nothing turns dark.
      {BlockShape::Quadrant, {"11", "23"}, {U'▛', kRed, kBlue}},
      {BlockShape::Half, {"1", "0"}, {U'▀', kRed, 0}},
      {BlockShape::Half, {"0", "1"}, {U'▄', kRed, 0}},
      {BlockShape::Half, {"1", "2"}, {U'▄', kGreen, kRed}},
      {BlockShape::Sextant, {"10", "00", "00"}, {U'\U0001FB00', kRed, 0}},
      {BlockShape::Sextant, {"10", "10", "10"}, {U'▌', kRed, 0}},
      {BlockShape::Sextant, {"01", "01", "01"}, {U'▐', kRed, 0}},
      {BlockShape::Sextant, {"01", "10", "10"}, {U'\U0001FB14', kRed, 0}},  // mask 22, after the left half
      {BlockShape::Sextant, {"11", "01", "01"}, {U'\U0001FB28', kRed, 0}},  // mask 43, after the right half
      {BlockShape::Sextant, {"01", "11", "11"}, {U'\U0001FB3B', kRed, 0}},  // mask 62, the last sextant
      {BlockShape::Space, {"2"}, {U' ', kGreen, kGreen}},  // no symbol: the colour is the background
      {BlockShape::Space, {"0"}, {U' ', 0, 0}},
  };
  for (const Case& c : cases) {
    BlockCell got = CellOf(c.samples, c.shape);
    std::string where;
    // The samples joined with slashes, such as "10/00/", identify the failing case.
    for (const std::string& row : c.samples) where += row + "/";
    EXPECT_EQ(static_cast<uint32_t>(got.glyph), static_cast<uint32_t>(c.expected.glyph)) << where;
    EXPECT_EQ(got.fg, c.expected.fg) << where;
    EXPECT_EQ(got.bg, c.expected.bg) << where;
  }
}

// Frames of random-looking cells, drawn onto a model terminal: a full frame shows every cell, the
// changes from one frame to the next turn the first into the second, and nothing is sent for an
// unchanged frame.
BlockFrame PatternFrame(int cols, int rows, int seed) {
  BlockFrame f;
  f.cols = cols;
  f.rows = rows;
  const char32_t glyphs[] = {U' ', U'▘', U'▀', U'▟', U'▚'};
  // The sequence depends on the seed alone, so a failure repeats on the next run. Unsigned
  // arithmetic makes the overflow here well defined.
  uint32_t state = static_cast<uint32_t>(seed) * 2654435761u + 1;
  for (int i = 0; i < cols * rows; ++i) {
    state = state * 1103515245u + 12345u;
    // The glyph is taken from the higher bits because the lowest bits of such a generator repeat
    // after very few steps.
    char32_t g = glyphs[(state >> 16) % 5];
    uint32_t bg = ((state >> 8) & 1) ? 0 : kBlue;
    // A space carries its background as foreground too, the same form the uniform cells have in
    // the table above.
    uint32_t fg = g == U' ' ? bg : (((state >> 4) & 1) ? kRed : kGreen);
    f.cells.push_back({g, fg, bg});
  }
  return f;
}

TEST(EncodeBlockChanges, FullFramesAndChangesReachTheScreen) {
  TerminalScreen term(30, 12);
  BlockFrame a = PatternFrame(20, 8, 1);
  std::string out;
  // A null previous frame asks for every cell. At offset 5, 2 the 20x8 frame covers columns 5 to
  // 24 and rows 2 to 9 of the 30x12 screen, leaving a margin on each side.
  EncodeBlockChanges(nullptr, a, 5, 2, out);
  term.Feed(out);
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 20; ++c) ASSERT_EQ(term.At(5 + c, 2 + r), a.cells[static_cast<size_t>(r) * 20 + c]) << c << "," << r;
  }
  EXPECT_EQ(term.At(4, 2), BlockCell{});  // outside the frame: untouched

  for (int seed = 2; seed < 6; ++seed) {
    BlockFrame b = a;
    BlockFrame other = PatternFrame(20, 8, seed);
    // Replacing every seed-th cell leaves at least seed - 1 untouched cells between replacements,
    // so the rounds start from gaps of one, two, three and four.
    for (size_t i = 0; i < b.cells.size(); i += static_cast<size_t>(seed)) b.cells[i] = other.cells[i];
    out.clear();
    EncodeBlockChanges(&a, b, 5, 2, out);
    term.Feed(out);
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 20; ++c) ASSERT_EQ(term.At(5 + c, 2 + r), b.cells[static_cast<size_t>(r) * 20 + c]) << seed;
    }
    // The screen now shows b, so b must be the base of the next difference; the terminal is never
    // reset between rounds.
    a = b;
  }
  out.clear();
  EncodeBlockChanges(&a, a, 5, 2, out);
  EXPECT_EQ(out, "");
}

TEST(EncodeBlockChanges, OnlyChangedCellsAreWritten) {
  BlockFrame a;
  a.cols = 40;
  a.rows = 10;
  a.cells.assign(400, BlockCell{});
  struct Case {
    std::vector<int> changed;  // columns changed in row 3
    int moves;                 // cursor moves expected
    int written;               // cells written
  } cases[] = {
      {{7}, 1, 1},
      {{7, 8, 9}, 1, 3},
      {{7, 11}, 1, 5},   // a gap of three is written over
      {{7, 12}, 2, 2},   // a longer gap is jumped
      {{0, 39}, 2, 2},
  };
  for (const Case& c : cases) {
    BlockFrame b = a;
    for (int col : c.changed) b.cells[static_cast<size_t>(3 * 40 + col)] = BlockCell{U'▘', kRed, 0};
    std::string out;
    EncodeBlockChanges(&a, b, 0, 0, out);
    // A fresh terminal per case starts the counters at zero. For columns 7 and 11, one move and
    // the cells 7 to 11 make five written; for 7 and 12 the four cells between are skipped at the
    // cost of a second move.
    TerminalScreen term(40, 10);
    term.Feed(out);
    EXPECT_EQ(term.cursorMoves, c.moves) << c.changed.size();
    EXPECT_EQ(term.written, c.written) << c.changed.size();
    for (int col : c.changed) EXPECT_EQ(term.At(col, 3).glyph, U'▘');
  }
}

// Decodes a sixel image into indices and colour registers (percent), checking its structure.
struct SixelImage {
  int width = 0;
  int height = 0;
  std::vector<int> pixels;  // -1 where nothing was drawn
  // Keyed by register number; the three values are red, green and blue in percent.
  std::map<int, std::array<int, 3>> registers;
};

// Walks the string once with i as the only read position, keeping the current colour, column and
// top row of the band. The checks do not stop the test, so decoding goes on after a mismatch.
SixelImage DecodeSixel(const std::string& s) {
  SixelImage img;
  EXPECT_EQ(s.rfind("\x1bP0;1;0q\"1;1;", 0), 0u);
  // Starts just after the quote. The four numbers that follow are 1, 1, width and height, and each
  // ++i between them steps over a semicolon.
  size_t i = s.find('"') + 1;
  auto number = [&]() {
    int v = 0;
    while (i < s.size() && isdigit(static_cast<unsigned char>(s[i]))) v = v * 10 + (s[i++] - '0');
    return v;
  };
  number();
  ++i;
  number();
  ++i;
  img.width = number();
  ++i;
  img.height = number();
  img.pixels.assign(static_cast<size_t>(img.width) * img.height, -1);
  int colour = 0, x = 0, band = 0;
  while (i < s.size() && s[i] != '\x1b') {
    char c = s[i];
    if (c == '#') {
      ++i;
      colour = number();
      // A bare register number only selects the colour. With a semicolon after it, the register is
      // also defined: the 2 marks RGB, and three percentages follow, each behind its own
      // semicolon.
      if (i < s.size() && s[i] == ';') {
        ++i;
        EXPECT_EQ(number(), 2);
        std::array<int, 3> rgb{};
        for (int& v : rgb) {
          ++i;
          v = number();
        }
        img.registers[colour] = rgb;
      }
    } else if (c == '$') {
      x = 0;
      ++i;
    } else if (c == '-') {
      x = 0;
      band += 6;
      ++i;
    } else {
      int run = 1;
      if (c == '!') {
        ++i;
        run = number();
        c = s[i];
      }
      ++i;
      // The character carries six pixels of one column, bit 0 at the top: '~' is 126 - 63 = 63,
      // all six set, and '?' is 0, none set.
      const int bits = c - 63;
      EXPECT_GE(bits, 0);
      EXPECT_LT(bits, 64);
      for (int k = 0; k < run; ++k, ++x) {
        for (int b = 0; b < 6; ++b) {
          // A clear bit leaves the pixel as it was, so several colours can be laid over the same
          // band after '$'. The column still advances.
          if (!(bits & (1 << b))) continue;
          EXPECT_LT(x, img.width);
          EXPECT_LT(band + b, img.height);
          // The range is tested again because the expectations above only record a failure and
          // would not prevent the write.
          if (x < img.width && band + b < img.height) img.pixels[static_cast<size_t>(band + b) * img.width + x] = colour;
        }
      }
    }
  }
  // The terminator must be all that is left, so trailing bytes fail too.
  EXPECT_EQ(s.substr(i), "\x1b\\");
  return img;
}

TEST(EncodeSixel, DecodesToTheRegionWithThePalette) {
  Picture pic = Blank(50, 23, {{0, 0, 0}, {255, 255, 255}, {85, 255, 85}, {170, 85, 0}});
  for (int y = 0; y < pic.height; ++y) {
    for (int x = 0; x < pic.width; ++x) {
      // The left 30 columns change colour at each pixel, while the right 20 hold long runs: rows
      // of colour 2 every fifth row, background elsewhere.
      pic.indices[static_cast<size_t>(y) * 50 + x] = static_cast<uint8_t>(x < 30 ? (x * 7 + y * 3) % 4 : (y % 5 == 0 ? 2 : 0));
    }
  }
  // The whole picture, a region inside it whose 13 rows make two full bands and one extra row, and
  // the bottom right corner, shorter than one band.
  for (PictureRect rect : {PictureRect{0, 0, 50, 23}, PictureRect{8, 5, 33, 13}, PictureRect{40, 20, 10, 3}}) {
    std::string out;
    EncodeSixel(pic, rect, out);
    SixelImage img = DecodeSixel(out);
    ASSERT_EQ(img.width, rect.w);
    ASSERT_EQ(img.height, rect.h);
    for (int y = 0; y < rect.h; ++y) {
      for (int x = 0; x < rect.w; ++x) {
        ASSERT_EQ(img.pixels[static_cast<size_t>(y) * rect.w + x], At(pic, rect.x + x, rect.y + y)) << x << "," << y;
      }
    }
    // Components are scaled to percent: 170 of 255 is 66.7, rounded to 67, and 85 is 33. The
    // corner region contains neither colour 1 nor colour 3, so the palette must be defined even
    // for unused entries; a missing register would read as zeros here.
    EXPECT_EQ(img.registers[1], (std::array<int, 3>{100, 100, 100}));
    EXPECT_EQ(img.registers[3], (std::array<int, 3>{67, 33, 0}));
  }
  // Long runs are counted, not repeated.
  std::string out;
  // One band of a single colour with all six bits set: 600 times '~', written as a count.
  EncodeSixel(Blank(600, 6), {0, 0, 600, 6}, out);
  EXPECT_NE(out.find("!600~"), std::string::npos);
  EXPECT_LT(out.size(), 200u);
}

// Splits kitty commands: their keys and their joined payload.
struct KittyCommand {
  std::string keys;
  std::string payload;
  int chunks = 0;
};

// A command is cut into escape sequences, and m=1 in one means the next continues it. Only the
// first one's keys are kept; the payloads are joined in order and the pieces counted.
std::vector<KittyCommand> SplitKitty(const std::string& s) {
  std::vector<KittyCommand> commands;
  size_t i = 0;
  bool more = false;
  while (i < s.size()) {
    EXPECT_EQ(s.compare(i, 3, "\x1b_G"), 0);
    size_t end = s.find("\x1b\\", i);
    std::string body = s.substr(i + 3, end - i - 3);
    size_t semi = body.find(';');
    std::string keys = body.substr(0, semi);
    std::string data = semi == std::string::npos ? "" : body.substr(semi + 1);
    EXPECT_LE(data.size(), 4096u);
    if (!more) {
      commands.push_back({keys, data, 1});
    } else {
      EXPECT_TRUE(keys == "m=0" || keys == "m=1") << keys;  // later chunks carry only m
      commands.back().payload += data;
      ++commands.back().chunks;
    }
    more = keys.find("m=1") != std::string::npos;
    i = end + 2;
  }
  // The last sequence must not announce another one.
  EXPECT_FALSE(more);
  return commands;
}

// Undoes the base64 and then the zlib compression; size is the exact number of bytes expected
// after decompression.
std::vector<uint8_t> Inflate(const std::string& b64, size_t size) {
  std::vector<uint8_t> bin;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : b64) {
    if (c == '=') break;
    const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* p = std::strchr(table, c);
    // Each character adds six bits, and a byte is taken once eight are waiting: two characters
    // give 12 bits, one byte out and four kept. Older bits shifted up in acc are dropped by the
    // cast.
    acc = (acc << 6) | static_cast<uint32_t>(p - table);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bin.push_back(static_cast<uint8_t>(acc >> bits));
    }
  }
  std::vector<uint8_t> raw(size);
  // Passed in as the room available and returned as the bytes written, so the check on n below
  // also catches output that is too short.
  uLongf n = static_cast<uLongf>(size);
  EXPECT_EQ(uncompress(raw.data(), &n, bin.data(), static_cast<uLong>(bin.size())), Z_OK);
  EXPECT_EQ(n, size);
  return raw;
}

TEST(EncodeKitty, ImageAndPatchCarryTheirPixels) {
  RgbImage img;
  img.width = 301;
  img.height = 97;
  uint32_t state = 7;
  for (int i = 0; i < img.width * img.height; ++i) {
    state = state * 1103515245u + 12345u;
    img.pixels.push_back(state >> 8);  // hardly compressible: several chunks
  }
  std::string out;
  EncodeKittyImage(img, 9, out);
  auto commands = SplitKitty(out);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].keys, "a=T,i=9,f=24,o=z,s=301,v=97,q=2,C=1,m=1");
  EXPECT_GT(commands[0].chunks, 2);
  // Three bytes per pixel in the order red, green, blue: 301 * 97 * 3 = 87591 bytes.
  auto raw = Inflate(commands[0].payload, static_cast<size_t>(301 * 97 * 3));
  for (size_t i = 0; i < img.pixels.size(); ++i) {
    ASSERT_EQ((uint32_t{raw[i * 3]} << 16) | (uint32_t{raw[i * 3 + 1]} << 8) | raw[i * 3 + 2], img.pixels[i] & 0xFFFFFF);
  }

  out.clear();
  // Starting at column 290 of 301 and row 90 of 97, only 11 by 7 of the 20 by 20 remain, as s=11
  // and v=7 show. x and y keep their values, and these 231 bytes fit one chunk, hence m=0.
  EncodeKittyPatch(img, {290, 90, 20, 20}, 9, out);  // clipped to the image
  commands = SplitKitty(out);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].keys, "a=f,i=9,r=1,X=1,f=24,o=z,x=290,y=90,s=11,v=7,q=2,m=0");
  raw = Inflate(commands[0].payload, 11 * 7 * 3);
  EXPECT_EQ((uint32_t{raw[0]} << 16) | (uint32_t{raw[1]} << 8) | raw[2], img.pixels[90 * 301 + 290] & 0xFFFFFF);
  // Row 6, column 10 of the patch, at byte 228 of 231, is its last pixel and must be the image's
  // bottom right one at column 300, row 96. A wrong row stride would show up here.
  size_t last = (6 * 11 + 10) * 3;
  EXPECT_EQ((uint32_t{raw[last]} << 16) | (uint32_t{raw[last + 1]} << 8) | raw[last + 2], img.pixels[96 * 301 + 300] & 0xFFFFFF);
}

}  // namespace
