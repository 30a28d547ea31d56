// From the emulated screen to the picture a person sees, and to image files: the mapping to a
// 4:3 picture (picture_scaling.h), the overlays drawn as images: the help and the on-screen
// display's line (overlay_text.h), the screen's 8x8 texts read back for outputs that cannot show
// them as pixels (screen_text.h), indexed PNG images (png_writer.h), the screenshot key's file
// (screenshot.h), and the picture codecs
// module behind the PNG and the terminal's compression (codecs/codecs_module.h, opened once by
// codecs/codecs_loader.h).
//
// Usage:
//   Picture pic;  CapturePicture(machine, pic);
//   SharpScaler scaler;  scaler.Prepare(pic.width, pic.height, w, h);  scaler.Scale(ToRgb(pic), out);
//   WriteIndexedPng(sink, image, error);                  // an IndexedImage into any byte sink
//
// Used by the outputs, the presenters (and the window module, which links its own copy) and the
// player; it reaches only the emulated machine, host/process/ and modules/.
#pragma once

#include "host/picture/overlay_text.h"
#include "host/picture/picture_scaling.h"
#include "host/picture/png_writer.h"
#include "host/picture/screenshot.h"
