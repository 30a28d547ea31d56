// The screenshot key in the page: there is no current directory to write into, so the screen
// on show is offered as a download under the name a native screenshot would take (the browser
// keeps files of the same name apart itself), in the native snapshot's bytes (web/page_screen.cpp).
// A download needs a person: keys from the address take no screenshot, and say so.
#include <emscripten.h>

#include "host/picture/screenshot.h"

namespace {
EM_JS(bool, page_screenshot, (const char* name), { return Module.page.screenshot(UTF8ToString(name)); });
}  // namespace

bool SaveScreenshot(const Picture&, const std::string& program, const std::string& adapter, int64_t ms,
                    std::string& name, std::string& error, const std::string&) {
  name = ScreenshotName(program, adapter, ms, 1);
  if (page_screenshot(name.c_str())) return true;
  error = "no screenshot from the address's keys";
  return false;
}
