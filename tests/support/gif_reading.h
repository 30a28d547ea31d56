// Reading a GIF the way a browser shows it, for every test, tool and fuzzer that looks at a
// recording: giflib decodes the file (from memory or from a path), and each frame is composed
// onto the picture before it (every frame left in place, the transparent index leaving the pixel
// under it). What the file breaks (a frame off the canvas, without colours, an index beyond its
// table) is noted on the frame, not hidden, so that each caller judges it in its own words.
//
// Usage:
//   GifReading gif;  std::string error;
//   if (!ReadGif(sink.bytes, gif, error)) fail(error);     // or ReadGifFile(path, gif, error)
//   gif.frames[i].canvas                                     // 0x00RRGGBB, gif.width x gif.height
//   gif.frames[i].indices                                    // the frame's own pixels, as coded
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/picture/picture_scaling.h"

struct GifFrame {
  bool timed = false;            // it has a graphics control block (delay, disposal, transparency)
  int delay = 0;                 // hundredths of a second
  int disposal = 0;              // DISPOSAL_UNSPECIFIED (0), DISPOSE_DO_NOT (1), ...
  int transparent = -1;          // the transparent index, or -1 (NO_TRANSPARENT_COLOR)
  PictureRect rect;              // where the frame's pixels go on the canvas
  bool localColours = false;     // a colour table of its own
  bool hasColours = false;       // its own table or the file's
  bool onCanvas = false;         // not empty, and wholly inside the canvas
  int outsideColour = -1;        // the first index beyond its colour table, -1 when none
  std::vector<uint8_t> indices;  // rect.w x rect.h, row by row
  std::vector<uint32_t> canvas;  // the whole picture once this frame is composed
  int64_t startMs = 0;           // the frame's start, from the delays before it
};

struct GifReading {
  int width = 0;
  int height = 0;
  std::vector<GifFrame> frames;
  int TotalDelay() const {
    int sum = 0;
    for (const GifFrame& f : frames) sum += f.delay;
    return sum;
  }
};

// The GIF in `bytes`; false with one line in `error` when giflib cannot open or decode it.
bool ReadGif(const std::string& bytes, GifReading& out, std::string& error);
// The same for a file.
bool ReadGifFile(const std::string& path, GifReading& out, std::string& error);
