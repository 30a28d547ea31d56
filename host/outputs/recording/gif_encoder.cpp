#include "host/outputs/recording/gif_encoder.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <cstring>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#include "host/outputs/recording/gif_lzw.h"
#include "host/picture/picture_scaling.h"

namespace {

constexpr uint8_t kNothing = 0xFF;  // no colour shown yet (before the first frame)
constexpr int kMaxDelay = 65535;    // the longest delay a frame can carry, in hundredths

// Hundredths of a second at t microseconds (t >= 0), rounded half up.
int64_t Hundredths(int64_t t) { return (t + 5000) / 10000; }

// The fewest bits that can number `count` values.
int BitsFor(size_t count) {
  int bits = 0;
  while ((size_t{1} << bits) < count) ++bits;
  return bits;
}

void Put16(std::string& out, int v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void PutTable(std::string& out, const std::vector<Rgb>& colours, size_t entries) {
  for (size_t i = 0; i < entries; ++i) {
    const Rgb c = i < colours.size() ? colours[i] : Rgb{0, 0, 0};
    out.push_back(static_cast<char>(c.r));
    out.push_back(static_cast<char>(c.g));
    out.push_back(static_cast<char>(c.b));
  }
}

// The image data: the code size, then the packed codes in blocks of at most 255 bytes.
void PutData(std::string& out, const std::vector<uint16_t>& codes, int minCodeSize, const uint8_t* remap) {
  GIF_SCRATCH std::string packed;
  packed.clear();
  LzwPack(codes, minCodeSize, remap, packed);
  out.push_back(static_cast<char>(minCodeSize));
  for (size_t at = 0; at < packed.size(); at += 255) {
    const size_t n = std::min<size_t>(255, packed.size() - at);
    out.push_back(static_cast<char>(n));
    out.append(packed, at, n);
  }
  out.push_back(0);
}

// Where a stretch of colour c that is kept (shown already) or sent (shown as anything else),
// going on at x, ends: eight pixels a step while all eight go on, as most of a screen's rows
// are long stretches of one colour.
size_t RunEnd(const uint8_t* want, const uint8_t* shown, size_t x, size_t w, uint8_t c, bool kept) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  const uint64_t all = kOnes * c;
#ifdef __wasm_simd128__
  // In the page 16 pixels a step, with WebAssembly's vector instructions.
  const v128_t colour = wasm_i8x16_splat(static_cast<int8_t>(c));
  for (; x + 16 <= w; x += 16) {
    if (!wasm_i8x16_all_true(wasm_i8x16_eq(wasm_v128_load(want + x), colour))) break;
    const v128_t same = wasm_i8x16_eq(wasm_v128_load(shown + x), colour);
    if (kept ? !wasm_i8x16_all_true(same) : wasm_v128_any_true(same)) break;
  }
#endif
  for (; x + 8 <= w; x += 8) {
    uint64_t u, v;
    std::memcpy(&u, want + x, 8);
    std::memcpy(&v, shown + x, 8);
    if (u != all) break;
    // Kept: every shown pixel is c; sent: none is (no byte of v ^ all is zero).
    const uint64_t d = v ^ all;
    if (kept ? d != 0 : ((d - kOnes) & ~d & kHighs) != 0) break;
  }
  while (x < w && want[x] == c && (shown[x] == c) == kept) ++x;
  return x;
}

// The colours used (a[c] + b[c] pixels, b null for none), the most used first, ties in the
// colours' order. A stable insertion sort: a few colours, sorted with no buffer to allocate.
void ByUse(const std::array<int64_t, 256>& a, const std::array<int64_t, 256>* b, std::vector<uint8_t>& order) {
  auto uses = [&](uint8_t c) { return a[c] + (b ? (*b)[c] : 0); };
  order.clear();
  for (int c = 0; c < 256; ++c) {
    const uint8_t colour = static_cast<uint8_t>(c);
    if (uses(colour) <= 0) continue;
    order.push_back(colour);
    for (size_t k = order.size() - 1; k > 0 && uses(order[k - 1]) < uses(colour); --k) std::swap(order[k - 1], order[k]);
  }
}

}  // namespace

GifEncoder::GifEncoder(ByteSink* sink, int width, int height)
    : sink_(sink), width_(std::max(width, 1)), height_(std::max(height, 1)) {
  shown_.assign(static_cast<size_t>(width_) * height_, kNothing);
  target_.assign(shown_.size(), kNothing);
}

bool GifEncoder::ColourIds(const std::vector<Rgb>& palette, std::vector<uint8_t>& ids, std::string& error) {
  ids.resize(palette.size());
  for (size_t k = 0; k < palette.size(); ++k) {
    auto it = std::find(colours_.begin(), colours_.end(), palette[k]);
    if (it == colours_.end()) {
      if (colours_.size() >= kNothing) {
        error = "more than 255 colours";
        return false;
      }
      colours_.push_back(palette[k]);
      it = colours_.end() - 1;
    }
    ids[k] = static_cast<uint8_t>(it - colours_.begin());
  }
  return true;
}

void GifEncoder::PrepareAxes(int w, int h) {
  if (w == axisW_ && h == axisH_) return;
  axisW_ = w;
  axisH_ = h;
  cols_ = NearestAxis(w, width_);
  rows_ = NearestAxis(h, height_);
}

bool GifEncoder::Add(const ScheduledFrame& frame, std::string& error) {
  const Picture& pic = frame.picture;
  if (pic.width <= 0 || pic.height <= 0 || pic.palette.empty() ||
      pic.indices.size() != static_cast<size_t>(pic.width) * pic.height) {
    error = "a frame without a picture";
    return false;
  }
  std::vector<uint8_t> ids;
  if (!ColourIds(pic.palette, ids, error)) return false;
  PrepareAxes(pic.width, pic.height);
  // Indices above the palette wrap like the hardware's colour mask.
  uint8_t lut[256];
  for (int k = 0; k < 256; ++k) lut[k] = ids[static_cast<size_t>(k) & (pic.palette.size() - 1)];
  auto render = [&](const PictureRect& r) {
    for (int Y = r.y; Y < r.y + r.h; ++Y) {
      uint8_t* dst = &target_[static_cast<size_t>(Y) * width_];
      if (Y > r.y && rows_[Y] == rows_[Y - 1]) {
        std::memcpy(dst + r.x, dst - width_ + r.x, static_cast<size_t>(r.w));
        continue;
      }
      const uint8_t* src = &pic.indices[static_cast<size_t>(rows_[Y]) * pic.width];
      if (pic.width == width_) {
        int X = r.x;
#ifdef __wasm_simd128__
        // In the page 16 pixels a step: with at most 16 colours an index's low four bits say its
        // colour, a lookup of one vector in another.
        if (pic.palette.size() <= 16) {
          const v128_t table = wasm_v128_load(lut);
          const v128_t low = wasm_i8x16_splat(15);
          for (; X + 16 <= r.x + r.w; X += 16) {
            wasm_v128_store(dst + X, wasm_i8x16_swizzle(table, wasm_v128_and(wasm_v128_load(src + X), low)));
          }
        }
#endif
        for (; X < r.x + r.w; ++X) dst[X] = lut[src[X]];
      } else {
        for (int X = r.x; X < r.x + r.w; ++X) dst[X] = lut[src[cols_[X]]];
      }
    }
  };

  // The rectangle to send: where the picture differs from what a decoder shows now. With the
  // same size and colours as the last frame, the pictures' own difference says where to look.
  PictureRect rect;
  if (!frames_.empty() && last_.width == pic.width && last_.height == pic.height && lastIds_ == ids) {
    const PictureRect src = ChangedRect(last_, pic);
    if (!src.Empty()) {
      auto firstAtLeast = [](const std::vector<int32_t>& map, int v) {
        return static_cast<int>(std::lower_bound(map.begin(), map.end(), v) - map.begin());
      };
      const int x0 = firstAtLeast(cols_, src.x), x1 = firstAtLeast(cols_, src.x + src.w);
      const int y0 = firstAtLeast(rows_, src.y), y1 = firstAtLeast(rows_, src.y + src.h);
      const PictureRect mapped{x0, y0, x1 - x0, y1 - y0};
      render(mapped);
      // Colours repeated in the palette can make a changed index look the same.
      const size_t at = static_cast<size_t>(y0) * width_ + x0;
      const PictureRect inner = ChangedRect(&shown_[at], &target_[at], mapped.w, mapped.h, width_);
      if (!inner.Empty()) rect = {inner.x + x0, inner.y + y0, inner.w, inner.h};
    }
  } else {
    render({0, 0, width_, height_});
    rect = ChangedRect(shown_.data(), target_.data(), width_, height_);
  }
  last_ = pic;
  lastIds_ = std::move(ids);
  if (rect.Empty()) {
    // Nothing visible changed: the frame before simply lasts longer.
    if (!frames_.empty()) frames_.back().end = frame.end;
    return true;
  }

  Coded coded;
  coded.rect = rect;
  coded.start = frame.start;
  coded.end = frame.end;
  CodeRect(rect, coded);
  for (int Y = rect.y; Y < rect.y + rect.h; ++Y) {
    const size_t at = static_cast<size_t>(Y) * width_ + rect.x;
    std::copy(&target_[at], &target_[at] + rect.w, &shown_[at]);
  }
  frames_.push_back(std::move(coded));
  return true;
}

// Codes the rectangle a few ways and keeps the shortest:
// - plain: every pixel as its colour, no transparency;
// - gaps: a pixel that already shows its colour is sent as the transparent index, except in
//   short gaps (up to kGap pixels) between pixels that change on the same row, which are sent as
//   their colours: a line that moves by a pixel is then one stretch of colours, not a pattern of
//   colours and holes;
// - gaps and runs: as gaps, and an unchanged pixel also takes its colour where it continues the
//   colour sent just before it, so stretches of one colour run on into the unchanged part.
// Which wins depends on the picture (plain often does for a screen that mostly stays, since its
// stretches of one colour match strings the frame has coded before), so each frame tries all.
void GifEncoder::CodeRect(const PictureRect& rect, Coded& out) {
  std::array<int64_t, 256> sends{}, keeps{};
  ScanRuns(rect, sends, keeps);

  bool anyKept = false;
  for (int64_t k : keeps) anyKept = anyKept || k > 0;

  const size_t n = static_cast<size_t>(rect.w) * rect.h;
  bool haveBest = false;
  size_t bestBytes = 0;
  auto attempt = [&](const std::vector<uint8_t>& colours, Way way) {
    const bool transparent = way != Way::Plain;
    const int minCodeSize = std::max(2, BitsFor(colours.size() + (transparent ? 1 : 0)));
    const uint8_t hole = static_cast<uint8_t>(colours.size());  // the transparent symbol
    FillSymbols(rect, colours, way);
    const size_t bytes = LzwEncode(first_.data(), n, minCodeSize, codes_, haveBest ? bestBytes : SIZE_MAX);
    if (!haveBest || bytes < bestBytes) {
      haveBest = true;
      bestBytes = bytes;
      out.codes.swap(codes_);
      out.colours = colours;
      out.transparent = transparent ? hole : -1;
      out.minCodeSize = minCodeSize;
    }
  };
  // The colour lists live in the encoder rather than here: in the page a call made while a local
  // with a destructor lives goes out to JavaScript and back (the exceptions' lowering).
  std::vector<uint8_t>& colours = wayColours_;
  if (anyKept) {
    // The colours sent, then as many colours of the unchanged pixels as fit in the same code
    // width (those pixels can then be sent as themselves).
    ByUse(sends, nullptr, colours);
    ByUse(keeps, nullptr, keptOrder_);
    const size_t room = (size_t{1} << std::max(2, BitsFor(colours.size() + 1))) - 1;
    for (uint8_t c : keptOrder_) {
      if (colours.size() >= room) break;
      if (sends[c] == 0) colours.push_back(c);
    }
    attempt(colours, Way::Gaps);
    attempt(colours, Way::GapsAndRuns);
  }
  ByUse(sends, &keeps, colours);
  attempt(colours, Way::Plain);
}

// The rectangle as stretches of one colour that either all change or all stay, row by row; a
// row repeated on the canvas (a screen row shown twice) is marked and coded as a copy. Counts the
// pixels of each colour that are sent and kept.
void GifEncoder::ScanRuns(const PictureRect& rect, std::array<int64_t, 256>& sends, std::array<int64_t, 256>& keeps) {
  const size_t w = static_cast<size_t>(rect.w);
  runs_.clear();
  rowRuns_.assign(static_cast<size_t>(rect.h) + 1, 0);
  repeated_.assign(static_cast<size_t>(rect.h), 0);
  for (int y = 0; y < rect.h; ++y) {
    const uint8_t* want = &target_[static_cast<size_t>(rect.y + y) * width_ + rect.x];
    const uint8_t* shown = &shown_[static_cast<size_t>(rect.y + y) * width_ + rect.x];
    rowRuns_[y] = runs_.size();
    if (y > 0 && SameBytes(want, want - width_, w) && SameBytes(shown, shown - width_, w)) {
      repeated_[y] = 1;
      continue;
    }
    size_t x = 0;
    while (x < w) {
      const uint8_t c = want[x];
      const bool kept = shown[x] == c;
      const size_t from = x++;
      x = RunEnd(want, shown, x, w, c, kept);
      runs_.push_back({static_cast<uint32_t>(x - from), c, kept});
      (kept ? keeps : sends)[c] += static_cast<int64_t>(x - from);
    }
  }
  rowRuns_[rect.h] = runs_.size();
}

// The symbols of one way of coding the scanned rectangle into first_: each colour its index in
// `colours`, the transparent symbol (colours.size()) where the way leaves a pixel as it is.
void GifEncoder::FillSymbols(const PictureRect& rect, const std::vector<uint8_t>& colours, Way way) {
  constexpr int kGap = 8;
  const size_t w = static_cast<size_t>(rect.w);
  // Only ever grown: the coder is told how many symbols there are, and a resize that grows
  // zeroes the new part, in the page a byte at a time.
  if (first_.size() < w * rect.h) first_.resize(w * rect.h);
  const bool transparent = way != Way::Plain;
  std::array<uint8_t, 256> symbol;
  symbol.fill(kNothing);
  for (size_t k = 0; k < colours.size(); ++k) symbol[colours[k]] = static_cast<uint8_t>(k);
  const uint8_t hole = static_cast<uint8_t>(colours.size());
  uint8_t* row = first_.data();
  for (int y = 0; y < rect.h; ++y, row += w) {
    if (repeated_[y]) {
      std::memcpy(row, row - w, w);
      continue;
    }
    size_t x = 0;
    bool sentBefore = false;  // a changed pixel came earlier on this row
    bool inGap = false;       // the pixels since the last changed one are all unchanged
    size_t gapRun = 0, gapX = 0;
    uint8_t last = kNothing;  // the symbol of the pixel before
    for (size_t r = rowRuns_[y]; r < rowRuns_[y + 1]; ++r) {
      const Run run = runs_[r];
      const uint8_t own = symbol[run.colour];
      uint8_t value = own;
      if (transparent && run.kept) {
        value = (way == Way::GapsAndRuns && own != kNothing && last == own) ? own : hole;
        if (!inGap) {
          inGap = true;
          gapRun = r;
          gapX = x;
        }
      } else if (transparent) {
        if (inGap && sentBefore && x - gapX <= kGap) {
          // A short gap: its unchanged pixels as their own colours, where they have symbols.
          for (size_t g = gapRun, at = gapX; g < r; at += runs_[g].length, ++g) {
            const uint8_t fill = symbol[runs_[g].colour];
            if (fill != kNothing) std::memset(row + at, fill, runs_[g].length);
          }
        }
        inGap = false;
        sentBefore = true;
      }
      std::memset(row + x, value, run.length);
      x += run.length;
      last = value;
    }
  }
}

bool GifEncoder::Finish(std::string& error) {
  if (frames_.empty()) {
    error = "nothing was shown";
    return false;
  }
  std::string out;
  Write(out);
  if (!sink_->Write(out.data(), out.size())) {
    error = "the output refused the data";
    return false;
  }
  return true;
}

// The global table: colours in order of how many frames use them, as many as make the file
// smallest (each frame that cannot use it pays for a local table).
GifEncoder::GlobalTable GifEncoder::ChooseGlobalTable() const {
  GlobalTable t;
  std::vector<int64_t> frameUses(colours_.size(), 0);
  for (const Coded& f : frames_) {
    for (uint8_t c : f.colours) ++frameUses[c];
  }
  std::vector<uint8_t> order(colours_.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](uint8_t a, uint8_t b) { return frameUses[a] > frameUses[b]; });
  t.rank.resize(colours_.size());
  for (size_t k = 0; k < order.size(); ++k) t.rank[order[k]] = static_cast<int>(k);
  int64_t bestCost = -1;
  for (int bits = 1; bits <= 8; ++bits) {
    int64_t cost = 3 << bits;
    for (const Coded& f : frames_) {
      if (!t.Fits(f, 1 << bits)) cost += 3 << LocalBits(f);
    }
    if (bestCost < 0 || cost < bestCost) {
      bestCost = cost;
      t.bits = bits;
    }
    if ((size_t{1} << bits) >= colours_.size()) break;
  }
  for (size_t k = 0; k < order.size() && k < static_cast<size_t>(t.Size()); ++k) t.colours.push_back(colours_[order[k]]);
  return t;
}

int GifEncoder::LocalBits(const Coded& f) { return std::max(1, BitsFor(f.colours.size())); }

bool GifEncoder::GlobalTable::Fits(const Coded& f, int size) const {
  for (uint8_t c : f.colours) {
    if (rank[c] >= size || rank[c] >= (1 << f.minCodeSize)) return false;
  }
  return true;
}

void GifEncoder::Write(std::string& out) {
  const GlobalTable global = ChooseGlobalTable();
  out.append("GIF89a");
  Put16(out, width_);
  Put16(out, height_);
  out.push_back(static_cast<char>(0x80 | (7 << 4) | (global.bits - 1)));
  out.push_back(0);  // background: the first colour
  out.push_back(0);  // square pixels
  PutTable(out, global.colours, static_cast<size_t>(global.Size()));
  // Loop for ever (the application extension that browsers read).
  out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);

  int64_t shownCs = 0;
  for (const Coded& f : frames_) {
    // Delays from the running total: the frame ends at round(end), whatever came before.
    const int64_t delay = std::max<int64_t>(Hundredths(f.end) - shownCs, 2);
    shownCs += delay;
    WriteFrame(out, f, global, delay);
  }
  out.push_back(0x3B);
}

// One frame: its timing, its place, its colours (the global table's, or a table of its own) and
// its data; a delay longer than a frame can carry goes on in frames of one unchanged pixel.
void GifEncoder::WriteFrame(std::string& out, const Coded& f, const GlobalTable& global, int64_t delay) const {
  uint8_t remap[256];
  const int symbols = 1 << f.minCodeSize;
  const bool local = !global.Fits(f, global.Size());
  int transparentIndex = -1;
  if (local) {
    std::iota(remap, remap + symbols, 0);
    transparentIndex = f.transparent;
  } else {
    bool used[256] = {};
    for (size_t s = 0; s < f.colours.size(); ++s) {
      remap[s] = static_cast<uint8_t>(global.rank[f.colours[s]]);
      used[remap[s]] = true;
    }
    if (f.transparent >= 0) {
      int free = 0;
      while (used[free]) ++free;
      remap[f.transparent] = static_cast<uint8_t>(free);
      transparentIndex = free;
    }
  }

  const int firstDelay = static_cast<int>(std::min<int64_t>(delay, kMaxDelay));
  out.append("\x21\xF9\x04", 3);
  out.push_back(static_cast<char>((1 << 2) | (transparentIndex >= 0 ? 1 : 0)));
  Put16(out, firstDelay);
  out.push_back(static_cast<char>(transparentIndex >= 0 ? transparentIndex : 0));
  out.push_back(0);
  out.push_back(0x2C);
  Put16(out, f.rect.x);
  Put16(out, f.rect.y);
  Put16(out, f.rect.w);
  Put16(out, f.rect.h);
  if (local) {
    const int bits = LocalBits(f);
    out.push_back(static_cast<char>(0x80 | (bits - 1)));
    std::vector<Rgb> table;
    for (uint8_t c : f.colours) table.push_back(colours_[c]);
    PutTable(out, table, size_t{1} << bits);
  } else {
    out.push_back(0);
  }
  PutData(out, f.codes, f.minCodeSize, remap);

  for (int64_t rest = delay - firstDelay; rest > 0;) {
    const int part = static_cast<int>(std::min<int64_t>(rest, kMaxDelay));
    rest -= part;
    static const std::vector<uint16_t> kOneKept = {4, 0, 5};  // clear, symbol 0, end
    out.append("\x21\xF9\x04\x05", 4);
    Put16(out, part);
    out.append("\x00\x00\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 12);
    PutData(out, kOneKept, 2, nullptr);
  }
}
