// The mapping from the emulated screen to the 4:3 picture a person sees, by one of two rules:
// sharp scaling for the window, nearest-pixel scaling for the recordings; the window, the
// recordings and their tests all take it from here, so each agrees with its tests to the pixel.
// (Snapshots and screenshots keep the mode's own pixels, as CapturePicture takes them; the
// terminal, whose cells are far coarser than pixels, resamples with a rule of its own:
// host/presenters/terminal/terminal_encoders.h.)
//
// Usage:
//   Picture pic;  CapturePicture(machine, pic);          // the screen as it stands, indexed
//   PictureRect box = Letterbox(windowW, windowH);        // the 4:3 area inside any output
//   SharpScaler scaler;  scaler.Prepare(pic.width, pic.height, box.w, box.h);
//   RgbImage out;  scaler.Scale(ToRgb(pic), out);        // or ScaleRect for a changed part
//
// Every screen of the period filled a 4:3 monitor whatever its pixel count, so each mode is shown
// as a 4:3 picture: 320x200 pixels are 1.2 times taller than wide, 640x200 2.4, 640x350 1.37,
// 720x348 1.55, 640x480 square.
//
// Sharp scaling (the window). Along each axis separately, with n source pixels and
// N >= n picture pixels, picture pixel X covers the source span [X * n / N, (X + 1) * n / N).
// Where that span lies inside one source pixel, X shows it as it is: a whole multiple is pure
// repetition. Where it straddles the edge between source pixels i and i + 1, X mixes them by how
// much of the span each covers: weight w = round(256 * ((X + 1) * n - (i + 1) * N) / n) for
// i + 1 (0 and 256 count as unmixed). A pixel's colour is, per channel,
//   ((c00 * (256 - wx) + c01 * wx) * (256 - wy) + (c10 * (256 - wx) + c11 * wx) * wy + 32768) >> 16
// So every source edge gets at most one mixed pixel, and every source line the same total
// weight: lines stay sharp and even. (A picture smaller than the source, N < n, which only a
// window shrunk below the base size shows, takes the two source pixels nearest each pixel's
// centre instead: u = ((2X + 1) * n - N) / (2N), in 1/256 steps, weight u mod 1 for the second.)
//
// Nearest scaling (recordings, which keep the mode's own colours): picture pixel X shows source
// pixel floor((2X + 1) * n / (2N)). At 640x350 in 640x480, for example, every column is kept and
// 130 of the 350 rows are shown twice, spread evenly down the picture.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#include "displaykit/graphics/adapters.h"
#include "displaykit/graphics/machine.h"

// What the screen shows at one moment, in its own pixels: the graphics framebuffer with the
// mode's palette, or the text screen drawn with the 16 standard colours.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> indices;  // width * height, row by row from the top
  std::vector<Rgb> palette;      // 2, 4 or 16 colours

  friend bool operator==(const Picture&, const Picture&) = default;
};

void CapturePicture(const Machine& m, Picture& out);

struct PictureRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
  friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

// The largest 4:3 area centred in an output of w x h pixels (black bars fill the rest):
// width min(w, floor(h * 4 / 3)), height floor(width * 3 / 4).
PictureRect Letterbox(int w, int h);

// The picture size at scale 1 for an installed adapter: 640x480, or 720x540 for the Hercules
// card, whose 720 columns are shown one to one.
struct PictureSize {
  int w;
  int h;
};
PictureSize BasePictureSize(InstalledAdapter adapter);

// Colours as 0x00RRGGBB.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

inline uint32_t PackRgb(Rgb c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }
void ToRgb(const Picture& pic, RgbImage& out);
// The same in a web canvas's byte order, R, G, B and an opaque A in memory (0xFFBBGGRR as a
// little-endian word). The sharp scaler treats the three low bytes alike and carries the top
// byte, so the picture it makes of this is the canvas's bytes as they are (web/canvas_presenter).
void ToCanvasRgba(const Picture& pic, RgbImage& out);

// The sharp scaler mixes the three low bytes of each colour by the formula above, each alike, and
// gives a mixed pixel the top byte of its first source pixel (0 for 0x00RRGGBB; the canvas order's
// opaque alpha, which every pixel of a picture shares).
//
// The sharp scale of one axis: for each picture pixel, its two source pixels and the weight of
// the second in 1/256 (0 when both are the same source pixel).
struct SharpAxis {
  std::vector<int32_t> s0;
  std::vector<int32_t> s1;
  std::vector<uint16_t> w;
  void Prepare(int sourceSize, int pictureSize);
  int Size() const { return static_cast<int>(s0.size()); }
  // The picture pixels [first, last] that read any of source pixels [a, b]; first > last if none.
  void Affected(int a, int b, int& first, int& last) const;
};

struct SharpScaler {
  SharpAxis xs;
  SharpAxis ys;
  int sourceW = 0;
  int sourceH = 0;
  void Prepare(int srcW, int srcH, int outW, int outH);
  // The whole picture; `out` is resized to the prepared size.
  void Scale(const RgbImage& src, RgbImage& out) const;
  // Only the picture pixels inside `rect` (out must already have the prepared size).
  void ScaleRect(const RgbImage& src, PictureRect rect, RgbImage& out) const;
  // The picture area that a change of the source pixels in `changed` touches.
  PictureRect AffectedRect(PictureRect changed) const;
};

// Nearest scale of one axis: for each picture pixel, the source pixel it shows.
std::vector<int32_t> NearestAxis(int sourceSize, int pictureSize);

// A whole picture by the nearest rule, beside the sharp scaler: `out` becomes width x height,
// pixel (X, Y) the source's (NearestAxis(w, width)[X], NearestAxis(h, height)[Y]). For what
// recordings show, in the tools and tests that check them. The encoders keep the axes
// themselves: the GIF scales only the part of the screen that changed, the video its palette
// indices into a buffer of its own.
void ScaleNearest(const RgbImage& picture, int width, int height, RgbImage& out);

// Whether n bytes equal. The page's C library compares a byte at a time, and the recorders ask
// this of whole rows of the screen at every frame: there 16 bytes a step where the page is
// compiled with WebAssembly's vector instructions, else eight.
inline bool SameBytes(const uint8_t* p, const uint8_t* q, size_t n) {
#ifndef __EMSCRIPTEN__
  return std::memcmp(p, q, n) == 0;
#else
  size_t k = 0;
#ifdef __wasm_simd128__
  for (; k + 16 <= n; k += 16) {
    if (wasm_v128_any_true(wasm_v128_xor(wasm_v128_load(p + k), wasm_v128_load(q + k)))) return false;
  }
#endif
  for (; k + 8 <= n; k += 8) {
    uint64_t u, v;
    std::memcpy(&u, p + k, 8);
    std::memcpy(&v, q + k, 8);
    if (u != v) return false;
  }
  for (; k < n; ++k) {
    if (p[k] != q[k]) return false;
  }
  return true;
#endif
}

// The smallest rectangle holding every pixel where two pictures of the same size differ
// (by index); empty when they are equal. Another size changes the whole of b.
PictureRect ChangedRect(const Picture& a, const Picture& b);
// The same for any two width x height arrays of one byte a pixel (the recordings' canvases),
// whose rows begin `stride` bytes apart (0: width).
PictureRect ChangedRect(const uint8_t* a, const uint8_t* b, int width, int height, size_t stride = 0);
// Where two rows of n one-byte pixels differ: [first, end) from the first differing pixel to just
// after the last; false, with first and end untouched, when the rows are the same.
bool RowDifference(const uint8_t* a, const uint8_t* b, int n, int& first, int& end);

// Whether two pictures show the same colour at every pixel (their palettes may differ where no
// pixel uses them); pictures of different sizes never do.
bool SameLook(const Picture& a, const Picture& b);
