// The desktop window (SDL2): one presenter of host/presenters/presenter.h, built into the window module
// (host/presenters/window/window_module.h) so that only a run that opens a window loads SDL.
//
// Usage (inside the module; the host goes through host/presenters/window/window_loader.h):
//   WindowPresenter window(host);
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
//
// A display that goes away (the X server ends, a forwarded connection drops) ends the run with
// exit code 129, as a terminal that hangs up does, whenever it happens, the window's opening
// included: the X library's own handler would exit at once (the outputs lost), and SDL, let go on,
// would loop on the dead connection or crash, so ours asks for the stop and leaves the call in
// progress (display_loss.h); nothing is torn down through the dead connection, and one line says
// what happened.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/picture/overlay_text.h"
#include "host/picture/picture_scaling.h"
#include "host/presenters/presenter.h"
#include "host/presenters/window/window_module.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;
struct SDL_KeyboardEvent;
struct SDL_MouseMotionEvent;
struct SDL_WindowEvent;

class WindowPresenter : public Presenter {
 public:
  explicit WindowPresenter(const WindowModuleHost& host) : host_(host) {}
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;
  ~WindowPresenter() override;

  bool Available(std::string& why) const override;
  bool Open(const PresenterSettings& settings, std::string& why) override;
  void Show(const Picture& picture, const Overlay& overlay) override;
  void SetStatus(const PlayerStatus& status) override;
  void Wait(PlayerTime deadline, const PlayerClock& clock, std::vector<InputEvent>& input) override;
  void ToggleFullscreen() override;
  void Close() override;

 private:
  // Where and how large the window first opens, and the windowed size fullscreen goes back to.
  struct FirstPlace {
    int x = 0, y = 0, w = 0, h = 0;
    uint32_t flags = 0;
    int windowedW = 0, windowedH = 0;
  };
  static FirstPlace FirstWindowPlace(const PresenterSettings& settings, PictureSize base);
  bool CreateWindowAndRenderer(const FirstPlace& place);
  void CloseNow();
  void Render();
  void Redraw();
  void DrawOverlay();
  void Translate(const SDL_Event& e, std::vector<InputEvent>& input);
  bool PointerMovedByPerson(const SDL_MouseMotionEvent& motion);
  void WindowChanged(const SDL_WindowEvent& window, std::vector<InputEvent>& input);
  void PointerAt(int wx, int wy, double& x, double& y) const;
  // Makes texture anew from an overlay image (blended, smoothed when drawn between whole scales).
  // The image is overlayImage_, a member: no local that needs destroying lives across SDL's calls
  // (display_loss.h).
  SDL_Texture* OverlayTexture(SDL_Texture*& texture);
  void DrawProgress(int barTop, int barH);
  void DrawOsd(int bottom);
  void DrawHelp();

  WindowModuleHost host_;
  PresenterSettings settings_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* helpTexture_ = nullptr;
  SDL_Texture* osdTexture_ = nullptr;
  bool sdlStarted_ = false;
  bool closeReported_ = false;  // a close from outside was handed to the player
  bool closing_ = false;
  bool lossTold_ = false;  // the line saying the display went away was written
  bool fullscreen_ = false;
  int windowedW_ = 0;  // the size to go back to when fullscreen ends
  int windowedH_ = 0;
  bool pointerKnown_ = false;
  int pointerX_ = 0;  // where the pointer last was on the desktop
  int pointerY_ = 0;
  // The last window-system message was the repeat of a key held since before the window had the
  // keyboard (held_keys.h): the key and text events SDL made of it are not the person's.
  bool heldKeyPress_ = false;

  // What is on show: the screen's picture, its scaled form and where it sits in the window.
  Picture shown_;
  Picture pending_;
  bool havePicture_ = false;
  Overlay overlay_;
  std::vector<std::string> helpShown_;
  int helpScale_ = 0;  // the font scale helpTexture_ was made at
  std::string osdShown_;
  int osdScale_ = 0;
  OverlayImage overlayImage_;  // the overlay being made into a texture
  RgbImage source_;
  RgbImage scaled_;
  SharpScaler scaler_;
  PictureRect box_;
  bool layoutDirty_ = true;  // the window's size changed: scale everything again
  std::string title_;
};
