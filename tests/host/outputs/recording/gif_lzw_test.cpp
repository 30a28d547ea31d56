#include "host/outputs/recording/gif_lzw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/gif_reading.h"

namespace {

// Wraps coded data into a one-image GIF and decodes it with giflib, a decoder of its own.
std::vector<uint8_t> DecodeWithGiflib(const std::string& data, int minCodeSize, int width, int height) {
  std::string gif = "GIF89a";
  auto put16 = [&](int v) {
    gif.push_back(static_cast<char>(v & 0xFF));
    gif.push_back(static_cast<char>(v >> 8));
  };
  put16(width);
  put16(height);
  gif.push_back(static_cast<char>(0x80 | 0x70 | (minCodeSize - 1)));
  gif.push_back(0);
  gif.push_back(0);
  gif.append(static_cast<size_t>(3) << minCodeSize, '\0');
  gif.push_back(0x2C);
  put16(0);
  put16(0);
  put16(width);
  put16(height);
  gif.push_back(0);
  gif.push_back(static_cast<char>(minCodeSize));
  for (size_t at = 0; at < data.size(); at += 255) {
    const size_t n = std::min<size_t>(255, data.size() - at);
    gif.push_back(static_cast<char>(n));
    gif.append(data, at, n);
  }
  gif.push_back(0);
  gif.push_back(0x3B);
  GifReading read;
  std::string error;
  if (!ReadGif(gif, read, error)) {
    ADD_FAILURE() << error;
    return {};
  }
  if (read.frames.size() != 1) {
    ADD_FAILURE() << read.frames.size() << " images";
    return {};
  }
  return read.frames[0].indices;
}

// Every kind of input decodes to itself: long runs (each step of the one-symbol chain), runs
// longer than the dictionary ever grows, random symbols that fill the dictionary (which then
// stays as it is), single pixels, and every code size.
TEST(Lzw, DecodesToTheSymbolsCoded) {
  std::mt19937 random(17);
  struct Case {
    const char* what;
    int minCodeSize;
    int width, height;
    int kind;  // 0 runs of growing length, 1 random, 2 one colour, 3 random runs
  };
  const Case cases[] = {
      {"growing runs", 2, 640, 480, 0}, {"random, 2 bits", 2, 300, 200, 1}, {"random, 8 bits", 8, 200, 200, 1},
      {"one colour", 3, 1440, 1080, 2}, {"random runs", 4, 640, 350, 3},     {"one pixel", 2, 1, 1, 2},
      {"random, 5 bits", 5, 97, 13, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int alphabet = 1 << c.minCodeSize;
    std::vector<uint8_t> symbols(static_cast<size_t>(c.width) * c.height);
    size_t at = 0, length = 1;
    while (at < symbols.size()) {
      const uint8_t s = static_cast<uint8_t>(random() % alphabet);
      size_t n = c.kind == 0 ? length++ : c.kind == 1 ? 1 : c.kind == 2 ? symbols.size() : 1 + random() % 40;
      for (; n > 0 && at < symbols.size(); --n) symbols[at++] = c.kind == 2 ? 1 : s;
    }
    std::vector<uint16_t> codes;
    const size_t bytes = LzwEncode(symbols.data(), symbols.size(), c.minCodeSize, codes);
    std::string data;
    LzwPack(codes, c.minCodeSize, nullptr, data);
    EXPECT_EQ(data.size(), bytes);
    EXPECT_EQ(data.size(), LzwPackedBytes(codes, c.minCodeSize));
    EXPECT_TRUE(DecodeWithGiflib(data, c.minCodeSize, c.width, c.height) == symbols);
  }
}

TEST(Lzw, RenamesSymbolsWithoutCodingAgain) {
  std::mt19937 random(3);
  std::vector<uint8_t> symbols(20000);
  for (auto& s : symbols) s = static_cast<uint8_t>(random() % 3);
  std::vector<uint16_t> codes;
  LzwEncode(symbols.data(), symbols.size(), 2, codes);
  const uint8_t remap[4] = {3, 0, 2, 1};
  std::string data;
  LzwPack(codes, 2, remap, data);
  std::vector<uint8_t> expected = symbols;
  for (auto& s : expected) s = remap[s];
  EXPECT_TRUE(DecodeWithGiflib(data, 2, 200, 100) == expected);
}

// With a limit the coder gives the whole stream when it is shorter, and stops (giving the
// limit) once it cannot be: a limit above the size changes nothing, one well below it cuts the
// codes short. The scratch table it leaves behind codes the next picture alike.
TEST(Lzw, StopsOnceItCannotBeShorterThanTheLimit) {
  std::mt19937 random(5);
  std::vector<uint8_t> symbols(30000);
  for (auto& s : symbols) s = static_cast<uint8_t>(random() % 5);
  std::vector<uint16_t> whole;
  const size_t exact = LzwEncode(symbols.data(), symbols.size(), 3, whole);
  struct Case {
    size_t limit;
    bool cut;  // the codes stop short
  };
  // At the size itself the last codes (sent after the last symbol) reach it: the stream is whole.
  const Case cases[] = {{exact + 1, false}, {exact, false}, {exact - 4, true}, {exact / 2, true}, {1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    std::vector<uint16_t> codes;
    EXPECT_EQ(LzwEncode(symbols.data(), symbols.size(), 3, codes, c.limit), std::min(exact, c.limit));
    if (c.cut) {
      EXPECT_LT(codes.size(), whole.size());
    } else {
      EXPECT_EQ(codes, whole);
    }
    std::vector<uint16_t> again;
    EXPECT_EQ(LzwEncode(symbols.data(), symbols.size(), 3, again), exact);
    EXPECT_EQ(again, whole);
  }
}

// A flat screen codes in next to nothing: its runs grow along the one-symbol chain.
TEST(Lzw, AFlatScreenIsTiny) {
  std::vector<uint8_t> symbols(static_cast<size_t>(640) * 480, 0);
  std::vector<uint16_t> codes;
  LzwEncode(symbols.data(), symbols.size(), 2, codes);
  EXPECT_LT(LzwPackedBytes(codes, 2), 1200u);
}

}  // namespace
