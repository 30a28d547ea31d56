// What the recorder's tests ask of a GIF, in the test framework's words: the file read and
// composed by the one reader (tests/support/gif_reading.h), every frame's colours within its
// table, and the screen as the recording should show it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "displaykit/graphics/machine.h"
#include "host/picture/picture_scaling.h"
#include "support/gif_reading.h"

inline GifReading DecodeGif(const std::string& bytes) {
  GifReading gif;
  std::string error;
  EXPECT_TRUE(ReadGif(bytes, gif, error)) << error;
  for (size_t i = 0; i < gif.frames.size(); ++i) {
    EXPECT_EQ(gif.frames[i].outsideColour, -1) << "frame " << i << " uses a colour outside its table";
  }
  return gif;
}

// A picture scaled into a W x H canvas by the recording's nearest-pixel rule, as 0x00RRGGBB.
inline std::vector<uint32_t> OnCanvas(const Picture& pic, int W, int H) {
  RgbImage rgb, out;
  ToRgb(pic, rgb);
  ScaleNearest(rgb, W, H, out);
  return out.pixels;
}

// The emulated screen as it stands, on the canvas.
inline std::vector<uint32_t> ScreenOnCanvas(int W, int H) {
  Picture pic;
  CapturePicture(machine, pic);
  return OnCanvas(pic, W, H);
}
