// Frames of a recording as a video: H.264 in MP4 or VP9 in WebM, encoded by the video module
// of its format (host/outputs/recording/video/video_module.h), which is loaded on the first use.
//
// Usage:
//   std::unique_ptr<FrameEncoder> video = OpenVideoEncoder(VideoFormat::WebM, &sink, 1440, 1080, error);
//   video->Add(frame, error);  ...  video->Finish(error);
//
// Picture. Every frame is the screen scaled by the nearest-pixel rule of picture_scaling.h straight
// into the video's size, so each screen pixel stays a block of whole pixels of its own colour.
//
// Time. Variable frame rate with exact timestamps: a frame is sent only when the screen changes,
// stamped with its start in milliseconds, and the last one lasts until the end, so the video lasts
// the recording's length to the millisecond and a pause costs one frame, whatever its length.
// (A constant rate would repeat the picture of a 4 s pause 240 times at 60 frames a second; cheap
// to code, but still work for the encoder and the player.) Frames are at least kVideoMinFrame
// apart: more than 60 a second no screen shows.
#pragma once

#include <memory>
#include <string>

#include "host/outputs/recording/frame_encoder.h"
#include "host/outputs/recording/video/video_module.h"

inline constexpr int64_t kVideoMinFrame = 16667;  // microseconds: a 60th of a second

std::unique_ptr<FrameEncoder> OpenVideoEncoder(VideoFormat format, ByteSink* sink, int width, int height,
                                               std::string& error);
