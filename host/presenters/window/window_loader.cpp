/*
 * Passes a presenter's calls on to a window that the first successful load in Open creates and
 * later opens reuse. The module reports exhausted memory by setting a flag through the host's
 * record, and the forwarding calls other than Close turn that flag into an exception once the
 * module has returned. Before a window exists, showing, waiting and closing do nothing.
 */
#include "host/presenters/window/window_loader.h"

#include <cstdlib>
#include <new>

#include "displaykit/graphics/runtime.h"
#include "host/presenters/window/window_module.h"
#include "modules/module_loader.h"

namespace {

// Set by the module when memory ran out inside one of its calls; raised here, on the host's side,
// as the player expects of any presenter.
bool moduleOutOfMemory = false;
void NoteModuleOutOfMemory() { moduleOutOfMemory = true; }

void RaiseModuleFailure() {
  // Cleared before the throw, so one failure is raised once and the next call starts afresh.
  if (!moduleOutOfMemory) return;
  moduleOutOfMemory = false;
  throw std::bad_alloc();
}

}  // namespace

bool WindowLoader::Available(std::string& why) const {
  if (const char* chosen = std::getenv("SDL_VIDEODRIVER"); chosen && *chosen) return true;
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  // A variable set to an empty string counts as unset.
  if ((!x || !*x) && (!w || !*w)) {
    why = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  return true;
}

bool WindowLoader::Open(const PresenterSettings& settings, std::string& why) {
  if (!window_) {
    const WindowModule* module = OpenModuleTable<WindowModule>(kWindowModule, why);
    if (!module) return false;
    // Static because the module keeps using this record after Open returns.
    static const WindowModuleHost host{&StopRequested, &RequestStop, &NoteModuleOutOfMemory};
    window_.reset(module->create(&host));
    if (!window_) {
      why = "the window module could not make a window";
      return false;
    }
  }
  const bool opened = window_->Open(settings, why);
  // Out of memory, the caller gets bad_alloc instead of a plain false.
  RaiseModuleFailure();
  return opened;
}

void WindowLoader::Show(const Picture& picture, const Overlay& overlay) {
  if (window_) window_->Show(picture, overlay);
  RaiseModuleFailure();
}

void WindowLoader::SetStatus(const PlayerStatus& status) {
  if (window_) window_->SetStatus(status);
  RaiseModuleFailure();
}

void WindowLoader::Wait(PlayerTime deadline, const PlayerClock& clock, std::vector<InputEvent>& input) {
  if (window_) window_->Wait(deadline, clock, input);
  RaiseModuleFailure();
}

void WindowLoader::ToggleFullscreen() {
  if (window_) window_->ToggleFullscreen();
  RaiseModuleFailure();
}

void WindowLoader::Close() {
  // The presenter is kept, so another Open skips loading.
  if (window_) window_->Close();
  moduleOutOfMemory = false;  // the window is going: nothing is left to fail
}
