// Reading the emulated screen from the page's script: for Save PNG (the screen in its own pixels
// and colours, as the snapshots hold it) and for the browser tests, which compare it with the
// native program's pictures. Only reads the machine.
//
// Usage (page.js):
//   const p = Module._PageScreen();   // -> {width, height, indices ptr, palette ptr (r,g,b bytes), colours}
#include <emscripten.h>

#include <cstdint>

#include "displaykit/graphics/machine.h"
#include "host/picture/picture_scaling.h"

namespace {

Picture screen;
std::vector<uint8_t> paletteBytes;

struct ScreenView {
  int32_t width;
  int32_t height;
  const uint8_t* indices;
  const uint8_t* palette;  // colours * 3 bytes: r, g, b
  int32_t colours;
  int64_t timeMs;
};
ScreenView view;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const ScreenView* PageScreen() {
  CapturePicture(machine, screen);
  paletteBytes.clear();
  for (const Rgb& c : screen.palette) {
    paletteBytes.push_back(c.r);
    paletteBytes.push_back(c.g);
    paletteBytes.push_back(c.b);
  }
  view = ScreenView{screen.width, screen.height, screen.indices.data(), paletteBytes.data(),
                    static_cast<int32_t>(screen.palette.size()), machine.timeMs};
  return &view;
}
