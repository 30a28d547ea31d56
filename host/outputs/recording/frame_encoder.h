// The contract between the recorder and the encoders of its formats (GIF, MP4, WebM): frames in,
// bytes into a sink.
//
// Usage (the recorder):
//   std::unique_ptr<FrameEncoder> enc = ...;   // already started on its sink
//   if (!enc->Add(frame, error)) ...;          // frames in order, tiling the recording's time
//   if (!enc->Finish(error)) ...;              // the file is complete in the sink
//
// Frames come from host/outputs/recording/frame_schedule.h: the screen as a Picture, shown from
// `start` to `end` microseconds of the recording. Each encoder scales the picture by the
// nearest-pixel rule of picture_scaling.h into its own frame size. An encoder reports a failure
// once, as one line without the file's name (the recorder adds it); after a failure nothing more is
// called but the destructor.
#pragma once

#include <string>

#include "host/outputs/recording/frame_schedule.h"

class FrameEncoder {
 public:
  virtual ~FrameEncoder() = default;
  virtual bool Add(const ScheduledFrame& frame, std::string& error) = 0;
  virtual bool Finish(std::string& error) = 0;
};
