#include "host/outputs/recording/gif_lzw.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

namespace {

constexpr int kMaxCodes = 4096;

// How many of the first `limit` symbols equal s, eight at a time while they do.
inline size_t RunLength(const uint8_t* p, size_t limit, uint8_t s) {
  const uint64_t all = 0x0101010101010101ull * s;
  size_t k = 0;
#ifdef __wasm_simd128__
  const v128_t all16 = wasm_i8x16_splat(static_cast<int8_t>(s));
  for (; k + 16 <= limit; k += 16) {
    if (!wasm_i8x16_all_true(wasm_i8x16_eq(wasm_v128_load(p + k), all16))) break;
  }
#endif
  for (; k + 8 <= limit; k += 8) {
    uint64_t v;
    std::memcpy(&v, p + k, 8);
    if (v != all) break;
  }
  while (k < limit && p[k] == s) ++k;
  return k;
}

// The pictures' code widths as a decoder walks them: a code is read at the width in force, and
// every code but the first after a clear adds one entry (up to 4096), widening the codes when
// the next entry no longer fits.
struct WidthWalk {
  int minCodeSize;
  int width;
  int next;
  bool first = true;
  explicit WidthWalk(int m) : minCodeSize(m), width(m + 1), next((1 << m) + 2) {}
  // The width code is read at; then the walk steps past it.
  int Step(uint16_t code) {
    const int at = width;
    if (code == (1 << minCodeSize)) {
      width = minCodeSize + 1;
      next = (1 << minCodeSize) + 2;
      first = true;
      return at;
    }
    if (!first && next < kMaxCodes) {
      ++next;
      if (next == (1 << width) && width < 12) ++width;
    }
    first = false;
    return at;
  }
};

template <typename Put>
void WalkWidths(const std::vector<uint16_t>& codes, int minCodeSize, Put put) {
  const uint16_t end = static_cast<uint16_t>((1 << minCodeSize) + 1);
  WidthWalk walk(minCodeSize);
  for (uint16_t code : codes) {
    put(code, walk.Step(code));
    if (code == end) break;
  }
}

}  // namespace

size_t LzwEncode(const uint8_t* symbols, size_t n, int minCodeSize, std::vector<uint16_t>& codes, size_t limit) {
  codes.clear();
  const int alphabet = 1 << minCodeSize;
  const uint16_t clear = static_cast<uint16_t>(alphabet);
  const uint16_t end = static_cast<uint16_t>(alphabet + 1);
  // The bits sent so far, and the count at which the bytes reach the limit.
  WidthWalk walk(minCodeSize);
  size_t bits = 0;
  const size_t stopBits = limit > (SIZE_MAX - 7) / 8 ? SIZE_MAX : 8 * limit - 7;
  // child[code * alphabet + s]: the code of that string followed by symbol s (0: none yet; only a
  // root has code 0, and roots are nobody's child).
  GIF_SCRATCH std::vector<uint16_t> child;
  GIF_SCRATCH size_t dirty = 0;  // entries written since child was last all zero
  if (child.size() < static_cast<size_t>(kMaxCodes) * alphabet) {
    child.assign(static_cast<size_t>(kMaxCodes) * alphabet, 0);
    dirty = 0;
  }
  std::fill(child.begin(), child.begin() + static_cast<ptrdiff_t>(dirty), 0);
  // chain[s][k]: the code of s repeated k + 1 times, as far as the dictionary holds it.
  GIF_SCRATCH std::vector<std::vector<uint16_t>> chain;
  chain.resize(static_cast<size_t>(alphabet));
  for (int s = 0; s < alphabet; ++s) chain[s].assign(1, static_cast<uint16_t>(s));

  auto send = [&](uint16_t code) {
    codes.push_back(code);
    bits += static_cast<size_t>(walk.Step(code));
  };
  int next = end + 1;
  send(clear);
  if (n == 0) {
    send(end);
    dirty = 0;
    return (bits + 7) / 8;
  }
  uint16_t node = symbols[0];
  size_t pure = 1;  // the string so far is symbols[i - pure .. i), one symbol repeated; 0 if not
  size_t i = 1;
  while (i < n) {
    const uint8_t s = symbols[i];
    if (pure > 0 && s == symbols[i - 1]) {
      // Along a run: the longest string of that one symbol the dictionary holds.
      const std::vector<uint16_t>& c = chain[s];
      const size_t reach = pure + RunLength(symbols + i, std::min(n - i, c.size() - pure), s);
      if (reach > pure) {
        i += reach - pure;
        pure = reach;
        node = c[reach - 1];
        continue;
      }
    }
    const uint16_t found = child[static_cast<size_t>(node) * alphabet + s];
    if (found) {
      node = found;
      pure = 0;
      ++i;
      continue;
    }
    send(node);
    if (bits >= stopBits) {
      // The stream can only grow from here: it cannot be shorter than the limit.
      dirty = static_cast<size_t>(next) * alphabet;
      return limit;
    }
    // A full dictionary stays as it is for the rest of the picture: its strings are the
    // picture's own, which the rows still to come repeat.
    if (next < kMaxCodes) {
      child[static_cast<size_t>(node) * alphabet + s] = static_cast<uint16_t>(next);
      // A string of one repeated symbol grows that symbol's chain.
      if (pure > 0 && s == symbols[i - 1] && chain[s].size() == pure) chain[s].push_back(static_cast<uint16_t>(next));
      ++next;
    }
    node = s;
    pure = 1;
    ++i;
  }
  send(node);
  send(end);
  dirty = static_cast<size_t>(next) * alphabet;
  return std::min((bits + 7) / 8, limit);
}

size_t LzwPackedBytes(const std::vector<uint16_t>& codes, int minCodeSize) {
  size_t bits = 0;
  WalkWidths(codes, minCodeSize, [&](uint16_t, int width) { bits += static_cast<size_t>(width); });
  return (bits + 7) / 8;
}

void LzwPack(const std::vector<uint16_t>& codes, int minCodeSize, const uint8_t* remap, std::string& out) {
  const int clear = 1 << minCodeSize;
  uint32_t acc = 0;
  int held = 0;
  WalkWidths(codes, minCodeSize, [&](uint16_t code, int width) {
    const uint32_t value = (remap && code < clear) ? remap[code] : code;
    acc |= value << held;
    held += width;
    while (held >= 8) {
      out.push_back(static_cast<char>(acc & 0xFF));
      acc >>= 8;
      held -= 8;
    }
  });
  if (held > 0) out.push_back(static_cast<char>(acc & 0xFF));
}
