// The pictures of a video stream in the video's colours: see yuv_pictures.h.
#include "host/outputs/recording/video/yuv_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

uint8_t MeanChroma(int32_t a, int32_t b, int32_t c, int32_t d) {
  return static_cast<uint8_t>((a + b + c + d + 512) >> 10);
}

// One row of indices [x0, x1) into a row of luma.
void LumaRow(const uint8_t* __restrict luma, const uint8_t* __restrict in, uint8_t* __restrict out, int x0,
             int x1) {
  for (int x = x0; x < x1; ++x) out[x] = luma[in[x]];
}

}  // namespace

void ChromaSpan::Include(const ChromaSpan& o) {
  if (o.Empty()) return;
  if (Empty()) {
    *this = o;
    return;
  }
  x0 = std::min(x0, o.x0);
  x1 = std::max(x1, o.x1);
}

YuvColour ToYuv(uint32_t rgb) {
  const double r = ((rgb >> 16) & 0xff) / 255.0, g = ((rgb >> 8) & 0xff) / 255.0, b = (rgb & 0xff) / 255.0;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double cb = (b - y) / 1.8556, cr = (r - y) / 1.5748;
  YuvColour c;
  c.y = static_cast<uint8_t>(std::lround(16.0 + 219.0 * y));
  c.u = static_cast<int32_t>(std::lround((128.0 + 224.0 * cb) * 256.0));
  c.v = static_cast<int32_t>(std::lround((128.0 + 224.0 * cr) * 256.0));
  return c;
}

void YuvPicturesReset(YuvPictures& p, int width, int height) {
  p = YuvPictures{};
  p.width = width;
  p.height = height;
}

void YuvPicturesNote(YuvPictures& p, const VideoFrame& in) {
  ++p.version;
  const int rows = p.height / 2;
  YuvChange change{p.version, std::vector<ChromaSpan>(static_cast<size_t>(rows))};
  const bool samePalette = p.version > 1 && p.paletteSize == in.paletteSize &&
                           std::equal(in.palette, in.palette + in.paletteSize, p.palette);
  if (!samePalette) {
    std::copy(in.palette, in.palette + in.paletteSize, p.palette);
    p.paletteSize = in.paletteSize;
    for (int k = 0; k < 256; ++k) {
      p.table[k] = ToYuv(k < in.paletteSize ? p.palette[k] : 0);
      p.luma[k] = p.table[k].y;
    }
    for (ChromaSpan& s : change.rows) s = ChromaSpan{0, p.width};
  } else {
    for (int row = 0; row < rows; ++row) {
      ChromaSpan& s = change.rows[static_cast<size_t>(row)];
      for (int y = 2 * row; y < 2 * row + 2; ++y) {
        const VideoSpan& r = in.rows[y];
        s.Include(ChromaSpan{std::max(r.x0, 0), std::min(r.x1, p.width)});
      }
      if (s.Empty()) continue;
      s.x0 &= ~1;
      s.x1 += s.x1 & 1;
    }
  }
  p.changes.push_back(std::move(change));
  if (p.changes.size() > kYuvChangesKept) p.changes.pop_front();
}

void YuvPicturesStaleSince(YuvPictures& p, int64_t version) {
  const bool whole = version < 0 || p.changes.empty() || p.changes.front().version > version + 1;
  p.stale.assign(static_cast<size_t>(p.height / 2), whole ? ChromaSpan{0, p.width} : ChromaSpan{});
  if (whole) return;
  for (const YuvChange& c : p.changes) {
    if (c.version <= version) continue;
    for (size_t row = 0; row < p.stale.size(); ++row) p.stale[row].Include(c.rows[row]);
  }
}

// Row by row from the top. The picture is the screen's rows repeated (two to four video rows
// each) and flat colours, so a row of indices is mostly the one above it: such a row's luma is a
// copy of the row above (already up to date: converted just before, or never stale), and a row
// of chroma whose two rows repeat the two above a copy of the chroma above. Comparing and copying
// bytes costs a fraction of looking each pixel's colour up.
void YuvPicturesConvert(const YuvPictures& p, const uint8_t* indices, const YuvPlanes& planes) {
  const ptrdiff_t w = p.width;
  const ptrdiff_t ls = planes.stride[0], cs = planes.stride[1];
  for (size_t row = 0; row < p.stale.size(); ++row) {
    const int x0 = p.stale[row].x0, x1 = p.stale[row].x1;
    if (x1 <= x0) continue;
    const size_t n = static_cast<size_t>(x1 - x0);
    const ptrdiff_t y = 2 * static_cast<ptrdiff_t>(row);
    const uint8_t* top = indices + y * w;
    const uint8_t* bottom = top + w;
    uint8_t* y0 = planes.data[0] + y * ls;
    uint8_t* y1 = y0 + ls;
    uint8_t* u = planes.data[1] + static_cast<ptrdiff_t>(row) * cs;
    uint8_t* v = planes.data[2] + static_cast<ptrdiff_t>(row) * cs;
    const bool topRepeats = y > 0 && std::memcmp(top + x0, top - w + x0, n) == 0;
    const bool bottomRepeats = std::memcmp(bottom + x0, top + x0, n) == 0;
    if (topRepeats) {
      std::memcpy(y0 + x0, y0 - ls + x0, n);
    } else {
      LumaRow(p.luma, top, y0, x0, x1);
    }
    if (bottomRepeats) {
      std::memcpy(y1 + x0, y0 + x0, n);
    } else {
      LumaRow(p.luma, bottom, y1, x0, x1);
    }
    if (topRepeats && bottomRepeats && std::memcmp(top - 2 * w + x0, top + x0, n) == 0) {
      // All four rows alike: the chroma row above is this one's.
      std::memcpy(u + x0 / 2, u - cs + x0 / 2, n / 2);
      std::memcpy(v + x0 / 2, v - cs + x0 / 2, n / 2);
      continue;
    }
    const YuvColour* table = p.table;
    for (int x = x0; x < x1; x += 2) {
      const YuvColour &a = table[top[x]], &b = table[top[x + 1]], &c = table[bottom[x]],
                      &d = table[bottom[x + 1]];
      u[x / 2] = MeanChroma(a.u, b.u, c.u, d.u);
      v[x / 2] = MeanChroma(a.v, b.v, c.v, d.v);
    }
  }
}
