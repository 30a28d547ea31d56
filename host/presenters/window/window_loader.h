// The desktop window as the host sees it: a presenter that says whether a window can exist here
// without loading anything, and loads the window module (host/presenters/window/window_module.h)
// only when a window is really to be opened.
//
// Usage:
//   WindowLoader window;
//   if (window.Available(why) && window.Open(settings, why)) ... // the module is loaded by Open
#pragma once

#include <memory>
#include <string>

#include "host/presenters/presenter.h"

class WindowLoader : public Presenter {
 public:
  // A desktop to show a window on (DISPLAY or WAYLAND_DISPLAY, or SDL_VIDEODRIVER set).
  bool Available(std::string& why) const override;
  bool Open(const PresenterSettings& settings, std::string& why) override;
  void Show(const Picture& picture, const Overlay& overlay) override;
  void SetStatus(const PlayerStatus& status) override;
  void Wait(PlayerTime deadline, const PlayerClock& clock, std::vector<InputEvent>& input) override;
  void ToggleFullscreen() override;
  void Close() override;

 private:
  std::unique_ptr<Presenter> window_;
};
