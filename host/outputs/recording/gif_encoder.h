// Frames of a recording as an animated GIF that loops, as small as we know how to make it.
//
// Usage:
//   MemorySink sink;  GifEncoder gif(&sink, 640, 480);     // the canvas size
//   gif.Add(frame, error);  ...  gif.Finish(error);         // the whole file lands in the sink
//
// Picture. Each frame's picture is scaled into the canvas by the nearest-pixel rule of
// picture_scaling.h, so the recording keeps each mode's own colours exactly; every frame is left
// in place for the next (disposal "do not dispose").
//
// Size. Each frame holds only the smallest rectangle of the canvas that changed. Inside it, a pixel
// that already shows its colour may be sent as that colour or as the frame's transparent index,
// whichever continues a string the LZW dictionary already holds (host/outputs/recording/gif_lzw.h);
// the frame is also coded plainly, without transparency, and the shorter of the two is kept. A
// frame's symbols are only the colours it sends (and the transparent index), so its codes start as
// narrow as they can: 3 bits for up to 3 colours. The colour tables are decided at the end, when
// every frame is known: one global table of the colours most frames use, in that order, sized for
// the smallest file; a frame whose colours do not all fall within its code width there carries a
// local table of its own. That is why the file is written only by Finish.
//
// Timing. A frame shown from t0 to t1 waits round(t1 / 10 ms) - round(t0 / 10 ms) hundredths
// (at least 2), so the rounding never drifts and the delays add up to the recording's length.
// A frame that changes nothing visible on the canvas lengthens the one before it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/outputs/recording/frame_encoder.h"
#include "host/process/byte_sink.h"

class GifEncoder : public FrameEncoder {
 public:
  GifEncoder(ByteSink* sink, int width, int height);

  bool Add(const ScheduledFrame& frame, std::string& error) override;
  bool Finish(std::string& error) override;


 private:
  struct Coded {
    PictureRect rect;
    int64_t start = 0;
    int64_t end = 0;
    std::vector<uint8_t> colours;  // the colour of each symbol, as an index into colours_
    int transparent = -1;          // the transparent symbol, if the frame uses one
    int minCodeSize = 2;
    std::vector<uint16_t> codes;
  };

  // The ways of coding a rectangle that CodeRect tries (gif_encoder.cpp says what each does).
  enum class Way { Plain, Gaps, GapsAndRuns };

  bool ColourIds(const std::vector<Rgb>& palette, std::vector<uint8_t>& ids, std::string& error);
  void PrepareAxes(int w, int h);
  void CodeRect(const PictureRect& rect, Coded& out);
  void ScanRuns(const PictureRect& rect, std::array<int64_t, 256>& sends, std::array<int64_t, 256>& keeps);
  void FillSymbols(const PictureRect& rect, const std::vector<uint8_t>& colours, Way way);
  // The file's global colour table: the colours (as many as make the file smallest) and each
  // colour id's place in it.
  struct GlobalTable {
    int bits = 1;
    std::vector<Rgb> colours;
    std::vector<int> rank;  // by colour id
    int Size() const { return 1 << bits; }
    // Whether a frame can use the first `size` colours of the table instead of its own.
    bool Fits(const Coded& f, int size) const;
  };
  static int LocalBits(const Coded& f);  // the bits of a table of the frame's own
  GlobalTable ChooseGlobalTable() const;
  void Write(std::string& out);
  void WriteFrame(std::string& out, const Coded& f, const GlobalTable& global, int64_t delay) const;

  ByteSink* sink_;
  int width_;
  int height_;
  std::vector<Rgb> colours_;       // every colour seen, in order of first use
  std::vector<uint8_t> shown_;     // what a decoder shows now, by colour id (0xFF: nothing yet)
  std::vector<uint8_t> target_;    // the frame being added, on the canvas
  Picture last_;                   // the picture of the last frame added
  std::vector<uint8_t> lastIds_;   // its palette's colour ids
  int axisW_ = -1, axisH_ = -1;
  std::vector<int32_t> cols_, rows_;
  std::vector<Coded> frames_;
  // Scratch of CodeRect (ScanRuns): stretches of one colour that all change or all stay, row by row.
  struct Run {
    uint32_t length;
    uint8_t colour;
    bool kept;
  };
  std::vector<Run> runs_;
  std::vector<size_t> rowRuns_;    // the first run of each row
  std::vector<uint8_t> repeated_;  // rows that are copies of the row above
  std::vector<uint8_t> first_;     // the symbols of one way of coding
  std::vector<uint8_t> wayColours_, keptOrder_;  // the colours of one way, by use

  std::vector<uint16_t> codes_;
};
