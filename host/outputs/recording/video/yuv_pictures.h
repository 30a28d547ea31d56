// The pictures of a video stream in the video's colours, shared by the MP4 and WebM modules:
// palette indices into yuv420p planes (BT.709, limited range), converting only what changed.
//
// Usage (mp4_stream.cpp, webm_stream.cpp):
//   YuvPictures pictures;
//   YuvPicturesReset(pictures, 1440, 1080);
//   YuvPicturesNote(pictures, frame);             // each frame as it comes: a new version
//   YuvPicturesStaleSince(pictures, heldVersion);  // what a buffer holding that version misses
//   YuvPicturesConvert(pictures, frame.indices, planes);  // brings the buffer up to date
//   const std::vector<ChromaSpan>& latest = YuvPicturesLatest(pictures);  // what this frame changed
//
// Colours. A picture has at most a few palette colours, so each is converted once, into a table:
// a pixel's Y is its colour's, and the chroma of each 2 x 2 block is the mean of its four pixels'
// (rounded once, from the table's exact values). Each buffer the encoder is handed keeps the
// picture it held last, so only what changed since then is converted again: for a moving cursor,
// a few blocks of the picture. What changed comes with each frame, span by span, from the host,
// which found it on the screen's own pixels. A new palette changes every pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "host/outputs/recording/video/video_module.h"

// A part [x0, x1) of a row.
struct ChromaSpan {
  int x0 = 0, x1 = 0;
  bool Empty() const { return x1 <= x0; }
  void Include(const ChromaSpan& o);
};

// A palette colour in the video's colours: Y rounded, the chroma in 1/256.
struct YuvColour {
  uint8_t y = 16;
  int32_t u = 128 << 8, v = 128 << 8;
};

// The three planes of a picture buffer: Y of width x height, U and V of half each side.
struct YuvPlanes {
  uint8_t* data[3] = {};
  ptrdiff_t stride[3] = {};
};

struct YuvChange {
  int64_t version = 0;
  std::vector<ChromaSpan> rows;  // what this version changed from the one before, per row of chroma blocks
};

struct YuvPictures {
  int width = 0, height = 0;
  int64_t version = 0;            // of the latest picture
  std::deque<YuvChange> changes;  // the latest few
  std::vector<ChromaSpan> stale;  // what the buffer being brought up to date misses
  uint32_t palette[256] = {};
  int paletteSize = 0;
  YuvColour table[256];
  uint8_t luma[256] = {};  // table's Y alone, for the rows of luma
};

// Recent changes kept, to bring a buffer up to date; one older than that is converted whole.
inline constexpr size_t kYuvChangesKept = 8;

YuvColour ToYuv(uint32_t rgb);

void YuvPicturesReset(YuvPictures& p, int width, int height);

// Counts the frame as a new version of the picture and keeps what it changed: in each row of
// chroma blocks, the spans of its two rows that the frame names, widened to whole blocks. A
// cursor box and a readout far apart are then two small spans, not the rectangle around both.
void YuvPicturesNote(YuvPictures& p, const VideoFrame& in);

// What changed since a buffer held the picture's version `version` (-1: never held one), into
// p.stale, row of chroma blocks by row.
void YuvPicturesStaleSince(YuvPictures& p, int64_t version);

// The spans of p.stale of the picture (width x height palette indices) into the planes.
void YuvPicturesConvert(const YuvPictures& p, const uint8_t* indices, const YuvPlanes& planes);

// What the latest version changed, per row of chroma blocks.
inline const std::vector<ChromaSpan>& YuvPicturesLatest(const YuvPictures& p) { return p.changes.back().rows; }
