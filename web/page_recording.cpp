// Save GIF: the whole run recorded in the page, by the same recorder as --record, into memory.
// The page runs it in a second instance of the module (its own machine and program records), so
// the run on show is not disturbed; nothing waits, so it takes a fraction of a second.
//
// Usage (page.js, in the second instance):
//   const ok = Module._PageRecordGif();     // the run of the page's own address
//   bytes = HEAPU8.subarray(Module._PageRecordingData(), ... + Module._PageRecordingSize());
#include <emscripten.h>

#include <string>

#include "displaykit/graphics/machine.h"
#include "displaykit/graphics/runtime.h"
#include "host/outputs/recording/gif_encoder.h"
#include "host/outputs/recording/recorder.h"
#include "host/player/machine_setup.h"
#include "host/process/byte_sink.h"
#include "web/page_params.h"
#include "web/page_programs.h"
#include "web/page_query.h"

namespace {
MemorySink recording;
std::string recordingError;
}  // namespace

extern "C" {

// Records the run that the page's address describes; 1 when the file is complete.
EMSCRIPTEN_KEEPALIVE int PageRecordGif() {
  recording.bytes.clear();
  recordingError.clear();
  PageParams params = ReadPageParams(PageQuery());
  const ProgramInfo* info = PageProgram(params.program);
  Recorder gif;
  PrepareMachine(params.settings);
  info->reset();
  const PictureSize canvas = GifCanvasSize(params.settings.adapter, 1);
  gif.Start(std::make_unique<GifEncoder>(&recording, canvas.w, canvas.h), kGifMinFrame, 1.0);
  AttachObserver(&gif);
  SetExitFunction(&ThrowRunEnded);
  try {
    EndProgram(info->script());
  } catch (const PageRunEnded&) {
  }
  DetachObserver(&gif);
  if (!gif.Failure().empty()) {
    recordingError = gif.Failure();
    return 0;
  }
  return 1;
}

EMSCRIPTEN_KEEPALIVE const char* PageRecordingData() { return recording.bytes.data(); }
EMSCRIPTEN_KEEPALIVE int PageRecordingSize() { return static_cast<int>(recording.bytes.size()); }
EMSCRIPTEN_KEEPALIVE const char* PageRecordingError() { return recordingError.c_str(); }

}  // extern "C"
