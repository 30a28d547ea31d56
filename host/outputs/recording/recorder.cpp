/*
 * Turns the screens of a run into timed frames for an encoder, and ends with the output file
 * either committed whole or abandoned. Open picks the encoder and its shortest frame length, and
 * Start sets up the timing; each OnAdvance then captures a screen, shows it to the schedule and
 * lets Pass drain the frames decided so far. A failure kept in failure_ stops further encoding,
 * and OnExit reads it to choose between commit and abandon.
 */
#include "host/outputs/recording/recorder.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "host/outputs/recording/gif_encoder.h"
#include "host/outputs/recording/video/video_encoder.h"
#include "host/process/output_faults.h"

PictureSize GifCanvasSize(InstalledAdapter adapter, int scale) {
  const PictureSize base = BasePictureSize(adapter);
  scale = std::max(scale, 1);
  return {base.w * scale, base.h * scale};
}

PictureSize VideoFrameSize(InstalledAdapter adapter, int scale) {
  // 1440x1080 (or, for the Hercules card's wider picture, 1620x1215) times the scale; players
  // need even sides, so an odd height becomes the nearest smaller 4:3 size with even sides.
  scale = std::max(scale, 1);
  int third = (adapter == InstalledAdapter::Hercules ? 405 : 360) * scale;
  // An even third makes both sides even: Hercules at scale 1 goes from 405 to 404, giving
  // 1616x1212.
  if (third % 2) --third;
  return {4 * third, 3 * third};
}

Recorder::~Recorder() {
  // The encoder was handed a pointer to file_, so it goes before the file is abandoned.
  encoder_.reset();
  if (ownsFile_) file_.Abandon();
}

bool Recorder::Open(const std::string& path, RecordFormat format, InstalledAdapter adapter, int scale,
                    double speed, std::string& error) {
  if (!file_.Open(path, error)) return false;
  // Set before the encoder is made, so an exception on the way still has the destructor abandon
  // the file.
  ownsFile_ = true;
  std::unique_ptr<FrameEncoder> encoder;
  int64_t minFrame = kGifMinFrame;
  if (format == RecordFormat::Gif) {
    const PictureSize canvas = GifCanvasSize(adapter, scale);
    encoder = std::make_unique<GifEncoder>(&file_, canvas.w, canvas.h);
  } else {
    const PictureSize size = VideoFrameSize(adapter, scale);
    encoder = OpenVideoEncoder(format == RecordFormat::Mp4 ? VideoFormat::Mp4 : VideoFormat::WebM, &file_, size.w,
                               size.h, error);
    if (!encoder) {
      error = "cannot record " + path + ": " + error;
      file_.Abandon();
      ownsFile_ = false;
      return false;
    }
    minFrame = kVideoMinFrame;
  }
  Start(std::move(encoder), minFrame, speed);
  return true;
}

void Recorder::Start(std::unique_ptr<FrameEncoder> encoder, int64_t minFrame, double speed) {
  encoder_ = std::move(encoder);
  schedule_ = FrameSchedule(minFrame);
  // A speed of zero, below zero or NaN becomes 1, so RecordingTime never divides by zero.
  speed_ = speed > 0 ? speed : 1.0;
  originMs_ = -1;
  finished_ = false;
  failure_.clear();
}

int64_t Recorder::RecordingTime(int64_t virtualMs) const {
  // With origin 5000 and speed 4, virtual 5100 ms gives 100 * 1000 / 4 = 25000 microseconds.
  return std::llround(static_cast<double>(virtualMs - std::max<int64_t>(originMs_, 0)) * 1000.0 / speed_);
}

void Recorder::Fail(const std::string& what) {
  if (!failure_.empty()) return;
  if (ownsFile_ && file_.Failed()) {
    failure_ = file_.Error();  // the file has noted its fault already
    return;
  }
  const std::string& path = file_.Path();
  failure_ = "cannot write the recording" + (path.empty() ? std::string() : " " + path) + ": " + what;
  // The file itself did not fail, so nothing has noted this yet: the way out must report it.
  NoteOutputFault(failure_);
}

void Recorder::Pass() {
  std::string error;
  while (failure_.empty() && schedule_.Next(frame_)) {
    if (!encoder_->Add(frame_, error)) Fail(error);
  }
}

void Recorder::OnAdvance(const Machine& m, int64_t from, int32_t, AdvanceKind) {
  if (finished_ || !failure_.empty() || !encoder_) return;
  try {
    // The first step's start becomes the origin, so its screen lands at time 0.
    if (originMs_ < 0) originMs_ = from;
    CapturePicture(m, screen_);
    schedule_.Show(RecordingTime(from), screen_);
    Pass();
  } catch (const std::bad_alloc&) {
    Fail("out of memory");  // the file is abandoned at the end
  }
}

void Recorder::OnExit(const Machine& m, int) {
  if (finished_ || !encoder_) return;
  // Set before any work, so a repeated call or a late OnAdvance does nothing.
  finished_ = true;
  if (!schedule_.Started()) {
    // Nothing was ever shown: no recording at all, rather than a picture of nothing.
    encoder_.reset();
    if (ownsFile_) file_.Abandon();
    ownsFile_ = false;
    return;
  }
  std::string error;
  try {
    if (failure_.empty()) {
      CapturePicture(m, screen_);
      // Closes the schedule at the run's end time; Pass must drain it before the encoder finishes.
      schedule_.Finish(RecordingTime(m.timeMs), screen_);
      Pass();
    }
    if (failure_.empty() && !encoder_->Finish(error)) Fail(error);
  } catch (const std::bad_alloc&) {
    Fail("out of memory");
  }
  encoder_.reset();
  if (!ownsFile_) return;
  // Given up before the commit, or the destructor would abandon a file already settled here.
  ownsFile_ = false;
  if (failure_.empty()) {
    if (!file_.Commit(error)) failure_ = error;
  } else {
    file_.Abandon();
  }
}

std::unique_ptr<Recorder> OpenRecorder(const std::string& path, RecordFormat format, InstalledAdapter adapter,
                                       int scale, double speed, std::string& error) {
  auto recorder = std::make_unique<Recorder>();
  if (!recorder->Open(path, format, adapter, scale, speed, error)) return nullptr;
  return recorder;
}
