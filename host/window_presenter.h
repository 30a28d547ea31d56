// The run in a desktop window (SDL2), paced in real time as presenter.h describes.
//
// Usage:
//   WindowPresenter window;
//   if (window.Open({"lintarshow", adapter, speed, fullscreen, scale}, error)) AttachObserver(&window);
//
// The window is resizable; the 4:3 picture (picture_scaling.h, sharp scaling) is centred in it
// with black bars. The first size is the adapter's base picture (640x480, 720x540 for Hercules)
// times --window-scale, or the largest whole multiple that fits the desktop. The title names the
// program, the installed adapter and what the screen shows. Closing the window, or pressing
// Escape, ends the program at once with exit code 0.
#pragma once

#include <string>

#include "host/picture_scaling.h"
#include "host/legacy_pacing.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

class WindowPresenter : public LegacyPresenter {
 public:
  WindowPresenter() = default;
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;
  ~WindowPresenter() override;

  bool Open(const PresenterSettings& settings, std::string& error) override;
  void OnScreenChanged(const Machine& m) override;
  void OnAdvance(const Machine& m, int64_t from, int32_t ms, AdvanceKind kind) override;
  void OnExit(const Machine& m, int code) override;

  // Closes the window (also done by OnExit and the destructor).
  void Close();

 private:
  void Present(const Machine& m);
  void Show();
  void Redraw();
  void Wait(PacerClock::time_point deadline);
  void Handle(const SDL_Event& e);
  void UpdateTitle(const Machine& m);

  PresenterSettings settings_;
  RealTimePacer pacer_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool sdlStarted_ = false;

  // What is on show: the screen's picture, its scaled form and where it sits in the window.
  Picture shown_;
  Picture scratch_;
  RgbImage source_;
  RgbImage scaled_;
  SharpScaler scaler_;
  PictureRect box_;
  bool layoutDirty_ = true;  // the window's size changed: scale everything again
  bool redrawNeeded_ = false;
  std::string title_;
};
