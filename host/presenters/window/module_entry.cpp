// The window module's one entry point, and its boundary: the host has a C++ run-time of its own,
// which cannot catch what this module's throws, so every call of the presenter is made here
// inside a catch-all; memory running out is told to the host (WindowModuleHost::ranOutOfMemory),
// which raises it again on its own side. A display connection that dies inside a call leaves
// the call here too (display_loss.h): the host gets its answer, and the stop the loss asked for.
#include <memory>
#include <new>

#include "host/presenters/window/display_loss.h"
#include "host/presenters/window/window_module.h"
#include "host/presenters/window/window_presenter.h"

namespace {

class GuardedWindow : public Presenter {
 public:
  explicit GuardedWindow(const WindowModuleHost& host) : host_(host), window_(host) {}
  ~GuardedWindow() override {
    Guard([&] { window_.Close(); });
  }
  bool Available(std::string& why) const override { return window_.Available(why); }
  bool Open(const PresenterSettings& settings, std::string& why) override {
    bool opened = false;
    try {
      if (WithDisplayWatched([&] { opened = window_.Open(settings, why); })) return opened;
      why = WindowClosedFromOutside() ? "its connection was closed" : "the display went away";
      Guard([&] { window_.Close(); });
    } catch (...) {
      host_.ranOutOfMemory();
    }
    return false;
  }
  void Show(const Picture& picture, const Overlay& overlay) override {
    Guard([&] { window_.Show(picture, overlay); });
  }
  void SetStatus(const PlayerStatus& status) override {
    Guard([&] { window_.SetStatus(status); });
  }
  void Wait(PlayerTime deadline, const PlayerClock& clock, std::vector<InputEvent>& input) override {
    Guard([&] { window_.Wait(deadline, clock, input); });
  }
  void ToggleFullscreen() override {
    Guard([&] { window_.ToggleFullscreen(); });
  }
  void Close() override {
    Guard([&] { window_.Close(); });
  }

 private:
  template <typename Call>
  void Guard(Call call) {
    try {
      WithDisplayWatched(call);
    } catch (...) {
      host_.ranOutOfMemory();
    }
  }

  const WindowModuleHost& host_;
  WindowPresenter window_;
};

Presenter* MakeWindow(const WindowModuleHost* host) {
  if (!host || !host->stopRequested || !host->requestStop || !host->ranOutOfMemory) return nullptr;
  try {
    return new GuardedWindow(*host);
  } catch (...) {
    return nullptr;
  }
}

constexpr WindowModule kTable{kWindowModuleAbi, MakeWindow};

}  // namespace

extern "C" __attribute__((visibility("default"))) const WindowModule* tessolaverdine_window_module() {
  return &kTable;
}
