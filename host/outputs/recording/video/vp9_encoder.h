// The VP9 encoder of the WebM recordings: libvpx driven directly, inside the WebM module
// (webm_stream.cpp writes its packets into the file), so that each frame can tell the encoder
// which of its 16 x 16 macroblocks changed since the frame before. A screen of flat colours
// mostly changes in a small box; the rest of the picture is then coded as a copy of the frame
// before, which is exactly what it shows, without the encoder looking at it again.
//
// Usage:
//   Vp9Encoder vp9;
//   if (!Vp9Open(vp9, 1440, 1080, error)) ...
//   Vp9ChangeMap map;
//   Vp9ClearMap(vp9, map);  Vp9MarkChanged(map, x0, y0, x1, y1);  ...   // what a frame changed
//   Vp9Image image{{y, u, v}, {yStride, uStride, vStride}};
//   Vp9Encode(vp9, &image, &map, ms, error);   // then Vp9NextPacket until it gives false
//   Vp9Encode(vp9, nullptr, nullptr, 0, error);  // at the end: whatever the encoder still holds
//   Vp9Close(vp9);
//
// Settings, for screen content of flat colours at the speed of the real-time mode: constant
// quality (24) without a bit-rate target, the screen-content tuning, a key frame at least every
// 600 frames, no frames held back, no loop filter, 4 threads sharing each frame by rows over 4
// tile columns, profile 0 (8-bit yuv420p) in the BT.709 colours of HD video, limited range.
// Timestamps in milliseconds.
//
// The changed macroblocks. A frame without a map, or with every macroblock marked, is coded
// whole. Otherwise the macroblocks not marked are inactive: coded as skipped, with no motion,
// from the frame before, and not filtered again. The encoder itself ignores the map on a key
// frame (there is no frame before to copy from), so every key frame stays a whole picture.
#pragma once

#include <vpx/vpx_encoder.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Vp9Image {
  const uint8_t* planes[3] = {};  // Y, U, V: width x height, then half of each side
  int strides[3] = {};
};

// One encoded frame, valid until the next call on the encoder.
struct Vp9Packet {
  const uint8_t* data = nullptr;
  size_t size = 0;
  int64_t ms = 0;
  bool key = false;
};

struct Vp9Encoder {
  bool open = false;
  int mbCols = 0, mbRows = 0;  // 16 x 16 macroblocks
  vpx_codec_ctx_t codec{};
  vpx_image_t image{};
  bool mapSet = false;             // the encoder holds a map from the frame before
  const void* iterator = nullptr;  // over the packets of the last Vp9Encode
};

// What one frame changed since the frame before, one byte a macroblock, row by row: 1 where
// something changed.
struct Vp9ChangeMap {
  int cols = 0, rows = 0;
  std::vector<unsigned char> active;
  int marked = 0;  // macroblocks marked
};

bool Vp9Open(Vp9Encoder& e, int width, int height, std::string& error);

// A map of the encoder's macroblocks, none marked.
void Vp9ClearMap(const Vp9Encoder& e, Vp9ChangeMap& map);
// Marks the macroblocks that the pixels [x0, x1) x [y0, y1) touch.
void Vp9MarkChanged(Vp9ChangeMap& map, int x0, int y0, int x1, int y1);

// Encodes one frame shown from `ms`, with what it changed (null: everything); a null image: no
// more frames, the encoder's last packets. The packets follow from Vp9NextPacket.
bool Vp9Encode(Vp9Encoder& e, const Vp9Image* image, const Vp9ChangeMap* map, int64_t ms, std::string& error);
bool Vp9NextPacket(Vp9Encoder& e, Vp9Packet& packet);

void Vp9Close(Vp9Encoder& e);
