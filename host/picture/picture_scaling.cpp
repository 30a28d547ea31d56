#include "host/picture/picture_scaling.h"

#include <algorithm>
#include <cstring>

#include "displaykit/graphics/text_screen_image.h"

void CapturePicture(const Machine& m, Picture& out) {
  if (m.graphicsOpen && m.screen.mode != nullptr) {
    const Screen& s = m.screen;
    out.width = s.width;
    out.height = s.height;
    out.indices = s.pixels;
    out.palette.resize(static_cast<size_t>(s.mode->colours));
    FillPalette(*s.mode, m.draw.background, m.phosphor, out.palette);
    return;
  }
  TextScreenImage text = RenderTextScreen(m);
  out.width = text.width;
  out.height = text.height;
  out.indices = std::move(text.pixels);
  // The text screen uses the 16 standard colours, as the EGA shows them with a black background.
  out.palette.resize(16);
  FillPalette(*FindMode(AdapterKind::Ega, 1), 0, m.phosphor, out.palette);
}

PictureRect Letterbox(int w, int h) {
  if (w <= 0 || h <= 0) return {};
  int bw = std::min(w, h * 4 / 3);
  int bh = bw * 3 / 4;
  return {(w - bw) / 2, (h - bh) / 2, bw, bh};
}

PictureSize BasePictureSize(InstalledAdapter adapter) {
  if (adapter == InstalledAdapter::Hercules) return {720, 540};
  return {640, 480};
}

namespace {

// Whole pictures are made a band at a time, each band one call. A browser runs the page's module
// unoptimised at first and optimises a function that has run a while for its next call: in bands,
// the page's first picture is mostly made by optimised code rather than all of it by the first
// unoptimised call (the whole scale of the first picture took twice as long). Natively a call per
// band costs nothing.
constexpr size_t kBandPixels = 8192;
constexpr int kBandRows = 8;

[[gnu::noinline]] void LookUpColours(const uint8_t* indices, size_t count, const uint32_t* colours, size_t mask,
                                     uint32_t* out) {
  for (size_t i = 0; i < count; ++i) out[i] = colours[indices[i] & mask];
}

template <typename Pack>
void ToColours(const Picture& pic, RgbImage& out, Pack pack) {
  uint32_t colours[256] = {};
  for (size_t i = 0; i < pic.palette.size() && i < 256; ++i) colours[i] = pack(pic.palette[i]);
  // Indices above the palette wrap like the hardware's colour mask.
  const size_t mask = pic.palette.empty() ? 0 : pic.palette.size() - 1;
  out.width = pic.width;
  out.height = pic.height;
  const size_t size = pic.indices.size();
  out.pixels.resize(size);
  for (size_t at = 0; at < size; at += kBandPixels) {
    LookUpColours(pic.indices.data() + at, std::min(kBandPixels, size - at), colours, mask, out.pixels.data() + at);
  }
}

}  // namespace

void ToRgb(const Picture& pic, RgbImage& out) { ToColours(pic, out, PackRgb); }

void ToCanvasRgba(const Picture& pic, RgbImage& out) {
  ToColours(pic, out, [](Rgb c) { return 0xFF000000u | (uint32_t{c.b} << 16) | (uint32_t{c.g} << 8) | c.r; });
}

void SharpAxis::Prepare(int n, int N) {
  s0.assign(static_cast<size_t>(std::max(N, 0)), 0);
  s1.assign(s0.size(), 0);
  w.assign(s0.size(), 0);
  if (n <= 0 || N <= 0) return;
  for (int64_t X = 0; X < N; ++X) {
    int64_t a, b, weight;
    if (N >= n) {
      // Picture pixel X covers source span [X * n / N, (X + 1) * n / N), at most one source edge.
      int64_t i0 = X * n / N;
      int64_t edge = (i0 + 1) * N;  // that edge, in 1/N source pixels
      a = i0;
      b = std::min<int64_t>(i0 + 1, n - 1);
      const int64_t part = (X + 1) * n - edge;  // the share of source pixel i0 + 1, of n
      weight = part <= 0 ? 0 : (512 * part + n) / (2 * n);
    } else {
      // Smaller than the source: the two source pixels nearest the picture pixel's centre.
      int64_t num = ((2 * X + 1) * n - N) * 256;
      int64_t u256 = num <= 0 ? 0 : num / (2 * N);
      a = std::min<int64_t>(u256 / 256, n - 1);
      b = std::min<int64_t>(a + 1, n - 1);
      weight = u256 % 256;
    }
    if (weight >= 256) a = b;
    if (weight <= 0 || weight >= 256 || a == b) {
      s0[X] = s1[X] = static_cast<int32_t>(weight >= 256 ? b : a);
      w[X] = 0;
    } else {
      s0[X] = static_cast<int32_t>(a);
      s1[X] = static_cast<int32_t>(b);
      w[X] = static_cast<uint16_t>(weight);
    }
  }
}

void SharpAxis::Affected(int a, int b, int& first, int& last) const {
  first = 0;
  last = -1;
  const int n = Size();
  int X = 0;
  while (X < n && std::max(s0[X], s1[X]) < a) ++X;
  first = X;
  int Y = n - 1;
  while (Y >= 0 && std::min(s0[Y], s1[Y]) > b) --Y;
  last = Y;
}

void SharpScaler::Prepare(int srcW, int srcH, int outW, int outH) {
  sourceW = srcW;
  sourceH = srcH;
  xs.Prepare(srcW, outW);
  ys.Prepare(srcH, outH);
}

void SharpScaler::Scale(const RgbImage& src, RgbImage& out) const {
  out.width = xs.Size();
  out.height = ys.Size();
  const size_t size = static_cast<size_t>(out.width) * out.height;
  if (src.width != sourceW || src.height != sourceH) {
    out.pixels.assign(size, 0);
    return;
  }
  // Every pixel is written below: what the buffer held before need not be cleared first.
  out.pixels.resize(size);
  for (int y = 0; y < out.height; y += kBandRows) ScaleRect(src, {0, y, out.width, std::min(kBandRows, out.height - y)}, out);
}

namespace {
inline uint32_t Blend(uint32_t c00, uint32_t c01, uint32_t c10, uint32_t c11, uint32_t wx, uint32_t wy) {
  if (c00 == c01 && c10 == c11 && c00 == c10) return c00;
  uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    uint32_t a = (c00 >> shift) & 0xFF, b = (c01 >> shift) & 0xFF;
    uint32_t c = (c10 >> shift) & 0xFF, d = (c11 >> shift) & 0xFF;
    uint32_t top = a * (256 - wx) + b * wx;
    uint32_t bottom = c * (256 - wx) + d * wx;
    uint32_t v = (top * (256 - wy) + bottom * wy + 32768) >> 16;
    result |= v << shift;
  }
  return result | (c00 & 0xFF000000u);
}
}  // namespace

// Not inlined into Scale, which calls it a band at a time (kBandRows).
[[gnu::noinline]] void SharpScaler::ScaleRect(const RgbImage& src, PictureRect r, RgbImage& out) const {
  if (src.width != sourceW || src.height != sourceH || out.width != xs.Size() || out.height != ys.Size()) return;
  int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  int x1 = std::min(r.x + r.w, out.width), y1 = std::min(r.y + r.h, out.height);
  for (int Y = y0; Y < y1; ++Y) {
    const uint32_t* row0 = &src.pixels[static_cast<size_t>(ys.s0[Y]) * src.width];
    const uint32_t* row1 = &src.pixels[static_cast<size_t>(ys.s1[Y]) * src.width];
    const uint32_t wy = ys.w[Y];
    uint32_t* dst = &out.pixels[static_cast<size_t>(Y) * out.width];
    for (int X = x0; X < x1; ++X) {
      int a = xs.s0[X], b = xs.s1[X];
      dst[X] = Blend(row0[a], row0[b], row1[a], row1[b], xs.w[X], wy);
    }
  }
}

PictureRect SharpScaler::AffectedRect(PictureRect c) const {
  if (c.Empty()) return {};
  int fx, lx, fy, ly;
  xs.Affected(c.x, c.x + c.w - 1, fx, lx);
  ys.Affected(c.y, c.y + c.h - 1, fy, ly);
  if (fx > lx || fy > ly) return {};
  return {fx, fy, lx - fx + 1, ly - fy + 1};
}

std::vector<int32_t> NearestAxis(int n, int N) {
  std::vector<int32_t> map(static_cast<size_t>(std::max(N, 0)), 0);
  for (int64_t X = 0; X < N; ++X) map[X] = static_cast<int32_t>(std::min<int64_t>((2 * X + 1) * n / (2 * N), n - 1));
  return map;
}

void ScaleNearest(const RgbImage& picture, int width, int height, RgbImage& out) {
  const std::vector<int32_t> cols = NearestAxis(picture.width, width), rows = NearestAxis(picture.height, height);
  out.width = std::max(width, 0);
  out.height = std::max(height, 0);
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (int Y = 0; Y < out.height; ++Y) {
    uint32_t* dst = &out.pixels[static_cast<size_t>(Y) * out.width];
    // A row that shows the same source row as the row above is a copy of it.
    if (Y > 0 && rows[Y] == rows[Y - 1]) {
      std::copy(dst - out.width, dst, dst);
      continue;
    }
    const uint32_t* src = &picture.pixels[static_cast<size_t>(rows[Y]) * picture.width];
    for (int X = 0; X < out.width; ++X) dst[X] = src[cols[X]];
  }
}

PictureRect ChangedRect(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height) return {0, 0, b.width, b.height};
  return ChangedRect(a.indices.data(), b.indices.data(), a.width, a.height);
}

namespace {

// The first position in [from, to) where two rows differ (`to` when they do not), and the last
// (`from - 1` when they do not); words at a time, as most of a row is usually the same (in the
// page 16 bytes at a time, with WebAssembly's vector instructions).
inline int FirstDifference(const uint8_t* p, const uint8_t* q, int from, int to) {
  int x = from;
#ifdef __wasm_simd128__
  for (; x + 16 <= to; x += 16) {
    const v128_t d = wasm_i8x16_ne(wasm_v128_load(p + x), wasm_v128_load(q + x));
    if (wasm_v128_any_true(d)) return x + __builtin_ctz(wasm_i8x16_bitmask(d));
  }
#endif
  for (; x + 8 <= to; x += 8) {
    uint64_t u, v;
    std::memcpy(&u, p + x, 8);
    std::memcpy(&v, q + x, 8);
    if (u != v) break;
  }
  for (; x < to; ++x) {
    if (p[x] != q[x]) return x;
  }
  return to;
}

inline int LastDifference(const uint8_t* p, const uint8_t* q, int from, int to) {
  int x = to;
#ifdef __wasm_simd128__
  for (; x - 16 >= from; x -= 16) {
    const v128_t d = wasm_i8x16_ne(wasm_v128_load(p + x - 16), wasm_v128_load(q + x - 16));
    if (wasm_v128_any_true(d)) return x - 16 + 31 - __builtin_clz(wasm_i8x16_bitmask(d));
  }
#endif
  for (; x - 8 >= from; x -= 8) {
    uint64_t u, v;
    std::memcpy(&u, p + x - 8, 8);
    std::memcpy(&v, q + x - 8, 8);
    if (u != v) break;
  }
  for (; x > from; --x) {
    if (p[x - 1] != q[x - 1]) return x - 1;
  }
  return from - 1;
}

}  // namespace

bool RowDifference(const uint8_t* a, const uint8_t* b, int n, int& first, int& end) {
  const int lo = FirstDifference(a, b, 0, n);
  if (lo == n) return false;
  first = lo;
  end = LastDifference(a, b, lo + 1, n) + 1;  // lo + 1 when nothing after it differs
  return true;
}

PictureRect ChangedRect(const uint8_t* a, const uint8_t* b, int w, int h, size_t stride) {
  if (stride == 0) stride = static_cast<size_t>(w);
  const size_t row = static_cast<size_t>(w);
  int top = -1, bottom = -1;
  for (int y = 0; y < h; ++y) {
    if (!SameBytes(a + y * stride, b + y * stride, row)) {
      top = y;
      break;
    }
  }
  if (top < 0) return {};
  for (int y = h - 1; y >= top; --y) {
    if (!SameBytes(a + y * stride, b + y * stride, row)) {
      bottom = y;
      break;
    }
  }
  int left = w, right = -1;
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* p = a + y * stride;
    const uint8_t* q = b + y * stride;
    left = FirstDifference(p, q, 0, left);
    right = std::max(right, LastDifference(p, q, right + 1, w));
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

bool SameLook(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height || a.indices.size() != b.indices.size()) return false;
  // Eight bytes a step: the page's C library compares a byte at a time, and the recorder asks
  // this of the whole screen at every step of the timeline.
  if (a.palette == b.palette) {
    const int n = static_cast<int>(a.indices.size());
    return FirstDifference(a.indices.data(), b.indices.data(), 0, n) == n;
  }
  if (a.palette.empty() || b.palette.empty()) return false;
  const size_t ma = a.palette.size() - 1, mb = b.palette.size() - 1;
  for (size_t i = 0; i < a.indices.size(); ++i) {
    if (!(a.palette[a.indices[i] & ma] == b.palette[b.indices[i] & mb])) return false;
  }
  return true;
}
