// The screenshot key in the page: there is no current directory to write into, so the screen
// on show is offered as a download under the name a native screenshot would take (the browser
// keeps files of the same name apart itself). The page encodes the PNG from the emulated screen
// in its own pixels and colours, as the native snapshot format holds it.
#include <emscripten.h>

#include "host/picture/screenshot.h"

namespace {
EM_JS(void, page_screenshot, (const char* name), { Module.page.screenshot(UTF8ToString(name)); });
}  // namespace

bool SaveScreenshot(const Picture&, const std::string& program, const std::string& adapter, int64_t ms,
                    std::string& name, std::string&, const std::string&) {
  name = ScreenshotName(program, adapter, ms, 1);
  page_screenshot(name.c_str());
  return true;
}
