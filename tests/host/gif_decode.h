// Test helper: decodes a GIF held in memory with giflib and composes its frames as a browser
// does (every frame left in place, the transparent index leaving the pixel under it), and the
// screen as a recording should show it.
#pragma once

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "displaykit/graphics/machine.h"
#include "host/picture/picture_scaling.h"

struct DecodedFrame {
  int delay = 0;
  int disposal = 0;
  PictureRect rect;
  bool localColours = false;
  int minCodeSize = 0;
  int transparent = NO_TRANSPARENT_COLOR;
  std::vector<uint32_t> canvas;  // the whole picture after this frame
  int64_t startMs = 0;           // the frame's start, from the delays before it
};

struct DecodedGif {
  int width = 0;
  int height = 0;
  std::vector<DecodedFrame> frames;
  int TotalDelay() const {
    int sum = 0;
    for (const auto& f : frames) sum += f.delay;
    return sum;
  }
};

namespace gif_decode_detail {
struct Reader {
  const std::string* bytes;
  size_t at = 0;
};
inline int Read(GifFileType* gif, GifByteType* out, int length) {
  auto* r = static_cast<Reader*>(gif->UserData);
  size_t n = std::min(static_cast<size_t>(length), r->bytes->size() - r->at);
  std::memcpy(out, r->bytes->data() + r->at, n);
  r->at += n;
  return static_cast<int>(n);
}
}  // namespace gif_decode_detail

inline DecodedGif DecodeGif(const std::string& bytes) {
  DecodedGif d;
  gif_decode_detail::Reader reader{&bytes};
  int err = 0;
  GifFileType* gif = DGifOpen(&reader, &gif_decode_detail::Read, &err);
  EXPECT_NE(gif, nullptr) << GifErrorString(err);
  if (!gif) return d;
  EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
  d.width = gif->SWidth;
  d.height = gif->SHeight;
  std::vector<uint32_t> canvas(static_cast<size_t>(d.width) * d.height, 0);
  int64_t t = 0;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& img = gif->SavedImages[i];
    GraphicsControlBlock gcb{};
    DGifSavedExtensionToGCB(gif, i, &gcb);
    DecodedFrame f;
    f.delay = gcb.DelayTime;
    f.disposal = gcb.DisposalMode;
    f.startMs = t;
    t += gcb.DelayTime * 10;
    const GifImageDesc& desc = img.ImageDesc;
    f.rect = {desc.Left, desc.Top, desc.Width, desc.Height};
    f.localColours = desc.ColorMap != nullptr;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    f.transparent = gcb.TransparentColor;
    for (int y = 0; y < desc.Height; ++y) {
      for (int x = 0; x < desc.Width; ++x) {
        int index = img.RasterBits[static_cast<size_t>(y) * desc.Width + x];
        if (index == gcb.TransparentColor) continue;  // the picture under it stays
        EXPECT_LT(index, map->ColorCount) << "frame " << i;
        if (index >= map->ColorCount) continue;
        GifColorType c = map->Colors[index];
        canvas[static_cast<size_t>(desc.Top + y) * d.width + desc.Left + x] =
            (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue;
      }
    }
    f.canvas = canvas;
    d.frames.push_back(std::move(f));
  }
  DGifCloseFile(gif, &err);
  return d;
}

// A picture scaled into a W x H canvas by the recording's nearest-pixel rule, as 0x00RRGGBB.
inline std::vector<uint32_t> OnCanvas(const Picture& pic, int W, int H) {
  RgbImage rgb;
  ToRgb(pic, rgb);
  std::vector<int32_t> cols = NearestAxis(pic.width, W), rows = NearestAxis(pic.height, H);
  std::vector<uint32_t> out(static_cast<size_t>(W) * H);
  for (int Y = 0; Y < H; ++Y) {
    for (int X = 0; X < W; ++X) out[static_cast<size_t>(Y) * W + X] = rgb.pixels[static_cast<size_t>(rows[Y]) * pic.width + cols[X]];
  }
  return out;
}

// The emulated screen as it stands, on the canvas.
inline std::vector<uint32_t> ScreenOnCanvas(int W, int H) {
  Picture pic;
  CapturePicture(machine, pic);
  return OnCanvas(pic, W, H);
}
