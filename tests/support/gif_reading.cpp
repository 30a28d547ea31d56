/*
 * Turns GIF data, from memory or a file, into frames that each carry the whole picture as it
 * stands once they are drawn. Both readers only open a giflib handle and pass it to Finish, which
 * decodes it, has Compose fill the result and closes it. A failed read leaves the result
 * untouched.
 */
#include "tests/support/gif_reading.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace {

struct MemoryReader {
  const std::string* bytes;
  size_t at = 0;
};

// The copy stops at the end of the bytes, so giflib gets a short count there, then 0; at never
// passes the size, which keeps the subtraction from wrapping.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
  auto* r = static_cast<MemoryReader*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(length), r->bytes->size() - r->at);
  std::memcpy(out, r->bytes->data() + r->at, n);
  r->at += n;
  return static_cast<int>(n);
}

// The composition is a loop over every pixel of every frame: a fuzzer that links it gains
// nothing from tracing it, only slowness.
#if defined(__clang__)
#define PIXEL_LOOP __attribute__((no_sanitize("coverage")))
#else
#define PIXEL_LOOP
#endif

PIXEL_LOOP void Compose(GifFileType* gif, GifReading& out) {
  out.width = gif->SWidth;
  out.height = gif->SHeight;
  out.frames.clear();
  // Declared outside the loop: the canvas starts black and carries each frame's pixels into the
  // next.
  std::vector<uint32_t> canvas(static_cast<size_t>(out.width) * out.height, 0);
  int64_t t = 0;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& img = gif->SavedImages[i];
    const GifImageDesc& d = img.ImageDesc;
    GifFrame f;
    GraphicsControlBlock gcb{};
    // Index 0 is a real colour, so the zeroed field is set to -1, which no raster index can equal.
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    f.timed = DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK;
    f.delay = gcb.DelayTime;
    f.disposal = gcb.DisposalMode;
    f.transparent = gcb.TransparentColor;
    f.startMs = t;
    // Delays of 5 and 7 hundredths start the first three frames at 0, 50 and 120 ms.
    t += int64_t{gcb.DelayTime} * 10;
    f.rect = {d.Left, d.Top, d.Width, d.Height};
    f.localColours = d.ColorMap != nullptr;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    f.hasColours = map != nullptr;
    f.onCanvas = d.Left >= 0 && d.Top >= 0 && d.Width >= 1 && d.Height >= 1 && d.Left + d.Width <= out.width &&
                 d.Top + d.Height <= out.height;
    f.indices.assign(img.RasterBits, img.RasterBits + static_cast<size_t>(d.Width) * d.Height);
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int index = img.RasterBits[static_cast<size_t>(y) * d.Width + x];
        if (index == gcb.TransparentColor) continue;  // the picture under it stays
        // Without a table every opaque index lands here; the pixel keeps its old colour and only
        // the first such index is noted.
        if (!map || index >= map->ColorCount) {
          if (f.outsideColour < 0) f.outsideColour = index;
          continue;
        }
        const int cx = d.Left + x, cy = d.Top + y;
        if (cx < 0 || cy < 0 || cx >= out.width || cy >= out.height) continue;
        const GifColorType c = map->Colors[index];
        canvas[static_cast<size_t>(cy) * out.width + cx] = (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue;
      }
    }
    f.canvas = canvas;
    out.frames.push_back(std::move(f));
  }
}

bool Finish(GifFileType* gif, int openError, GifReading& out, std::string& error) {
  if (!gif) {
    error = std::string("the GIF does not open: ") + GifErrorString(openError);
    return false;
  }
  int err = 0;
  if (DGifSlurp(gif) != GIF_OK) {
    // The message is built first, as closing frees the handle.
    error = std::string("the GIF does not decode: ") + GifErrorString(gif->Error);
    DGifCloseFile(gif, &err);
    return false;
  }
  Compose(gif, out);
  DGifCloseFile(gif, &err);
  return true;
}

}  // namespace

bool ReadGif(const std::string& bytes, GifReading& out, std::string& error) {
  // giflib holds this pointer until Finish closes the handle, so reader must outlive that call.
  MemoryReader reader{&bytes};
  int err = 0;
  GifFileType* gif = DGifOpen(&reader, &ReadFromMemory, &err);
  return Finish(gif, err, out, error);
}

bool ReadGifFile(const std::string& path, GifReading& out, std::string& error) {
  int err = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
  return Finish(gif, err, out, error);
}
