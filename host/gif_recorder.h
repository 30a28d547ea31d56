// The whole run as an animated GIF, made from the same framebuffer at the same virtual times as
// the window, with or without one.
//
// Usage:
//   GifRecorder gif;
//   if (!gif.Open("run.gif", InstalledAdapter::Ega, 1, error)) ...;   // or Start(&memorySink, ...)
//   AttachObserver(&gif);   ...   // OnExit finishes the file (temp name, renamed when complete)
//
// Frames. Each change of the screen becomes one frame holding only the changed rectangle (each
// frame is left in place for the next). Inside the rectangle, every pixel already showing its
// colour is sent as the transparent index, one past the palette (tables are one size larger than
// a full palette needs: 4, 8 or 32 entries for 2, 4 or 16 colours), so a cursor step that moves
// a box and rewrites the coordinate readout far from it costs little more than the pixels that
// changed. Its delay comes from the virtual timeline: a frame shown
// from t0 to t1 ms waits round(t1 / 10) - round(t0 / 10) hundredths, so rounding never drifts and
// the delays add up to the timeline's length within 5 ms. No frame is shorter than 20 ms
// (browsers show shorter ones at a tenth of a second, which would slow a cursor's glide): a
// change within 20 ms of the previous frame's start waits for the 20 ms mark and then shows
// whatever is on the screen at that moment. The last frame is the final screen, shown for the
// last 20 ms of the timeline. The animation loops.
//
// Picture. The canvas is BasePictureSize(adapter) times the scale (640x480, or 720x540 for the
// Hercules card): the window's 4:3 shape. Each mode is scaled into it by the nearest-pixel rule of
// picture_scaling.h, so the recording keeps the mode's own colours exactly; rows are repeated
// unevenly (640x350: 130 of 350 rows twice; 320x200 and 640x200: rows two or three times) and
// columns evenly (320 wide: each twice). The global colour table is the first screen's palette;
// a frame whose mode or palette differs carries its own local table.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "displaykit/graphics/observer.h"
#include "host/file_sink.h"
#include "host/picture_scaling.h"

struct GifFileType;

inline constexpr int kGifMinFrameMs = 20;

class GifRecorder : public MachineObserver {
 public:
  GifRecorder() = default;
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;
  ~GifRecorder() override;

  // Opens the file under a temporary name; error is one line naming the file and the cause.
  bool Open(const std::string& path, InstalledAdapter adapter, int scale, std::string& error);
  // Records into any sink (tests use a MemorySink); the sink must outlive the recorder.
  bool Start(ByteSink* sink, InstalledAdapter adapter, int scale, std::string& error);

  void OnAdvance(const Machine& m, int64_t from, int32_t ms, AdvanceKind kind) override;
  void OnExit(const Machine& m, int code) override;

  // The first failure (empty when all is well); the file is then not left behind.
  const std::string& Failure() const { return failure_; }
  int FramesWritten() const { return framesWritten_; }
  int CanvasWidth() const { return canvasW_; }
  int CanvasHeight() const { return canvasH_; }

 private:
  struct Frame {
    Picture picture;
    int64_t start;
    int64_t end;
  };
  struct AxisMaps {
    int w = -1, h = -1;
    std::vector<int32_t> cols, rows;
  };

  void Observe(const Machine& m, int64_t t);
  void PromoteCandidate(int64_t t);
  void Commit(Picture&& picture, int64_t start, int64_t end);
  void WriteFrame(const Frame& frame);
  void Finish(const Machine& m);
  bool SameOnCanvas(const Picture& a, const Picture& b);
  const AxisMaps& MapsFor(const Picture& p);
  void RenderCanvas(const Picture& p, std::vector<uint32_t>& out);
  void Fail(const std::string& what);

  FileSink file_;
  ByteSink* sink_ = nullptr;
  GifFileType* gif_ = nullptr;
  int canvasW_ = 0;
  int canvasH_ = 0;

  // The screen as the timeline has shown it, not yet decided into frames.
  bool started_ = false;
  Picture pending_;       // shown from pendingStart_, end not yet known
  int64_t pendingStart_ = 0;
  bool haveCandidate_ = false;
  Picture candidate_;     // a change within 20 ms of pendingStart_ (the latest one)
  Picture scratch_;

  // Decided frames waiting to be written: the last two stay, so the end can still adjust them.
  std::deque<Frame> queue_;

  // What a decoder shows after the frames written so far.
  bool headerWritten_ = false;
  std::vector<Rgb> globalPalette_;
  Picture lastWritten_;
  std::vector<uint32_t> canvas_;
  std::vector<uint32_t> scratchCanvas_;
  AxisMaps maps_;
  std::vector<uint8_t> line_;

  int framesWritten_ = 0;
  bool finished_ = false;
  std::string failure_;
};
