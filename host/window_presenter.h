// The desktop window (SDL2): one presenter of host/presenter.h.
//
// Usage:
//   WindowPresenter window;
//   std::string why;
//   if (window.Available(why) && window.Open({"lintarshow", adapter, fullscreen, scale}, why)) ...
//
// The window is resizable; the 4:3 picture (picture_scaling.h, sharp scaling) is centred in it
// with black bars. The first size is the largest 4:3 size that fits the desktop (or
// --window-scale times the base picture). The title is the player's status line. Keys become
// KeyPress (named keys from key events, characters from text input, so any keyboard layout
// types what its keys show), the pointer becomes a position over the picture. The overlay (the
// progress bar along the bottom, the list of keys) is drawn over the scaled picture, never into
// the emulated screen.
#pragma once

#include <string>
#include <vector>

#include "host/picture_scaling.h"
#include "host/presenter.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

class WindowPresenter : public Presenter {
 public:
  WindowPresenter() = default;
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;
  ~WindowPresenter() override;

  const char* Name() const override { return "window"; }
  bool Available(std::string& why) const override;
  bool Open(const PresenterSettings& settings, std::string& why) override;
  void Show(const Picture& picture, const Overlay& overlay) override;
  void SetStatus(const PlayerStatus& status) override;
  void Wait(PlayerTime deadline, const PlayerClock& clock, std::vector<InputEvent>& input) override;
  void ToggleFullscreen() override;
  void Close() override;

 private:
  void Render();
  void Redraw();
  void DrawOverlay();
  void Translate(const SDL_Event& e, std::vector<InputEvent>& input);
  void PointerAt(int wx, int wy, double& x, double& y) const;

  PresenterSettings settings_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* helpTexture_ = nullptr;
  bool sdlStarted_ = false;
  bool fullscreen_ = false;
  int windowedW_ = 0;  // the size to go back to when fullscreen ends
  int windowedH_ = 0;
  bool pointerKnown_ = false;
  int pointerX_ = 0;  // where the pointer last was on the desktop
  int pointerY_ = 0;

  // What is on show: the screen's picture, its scaled form and where it sits in the window.
  Picture shown_;
  Picture pending_;
  bool havePicture_ = false;
  Overlay overlay_;
  std::vector<std::string> helpShown_;
  RgbImage source_;
  RgbImage scaled_;
  SharpScaler scaler_;
  PictureRect box_;
  bool layoutDirty_ = true;  // the window's size changed: scale everything again
  std::string title_;
};
