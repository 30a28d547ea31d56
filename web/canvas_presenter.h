// The page's presenter: the emulated screen as the 4:3 picture on the page's canvas, the status
// under it, and the person's keys, pointer and buttons read through Emscripten's HTML5 API.
// Compiled only into the web edition.
//
// Usage (the page's entry):
//   CanvasPresenter page;
//   if (!page.Open({"lintarshow", adapter}, why)) ...;      // needs <canvas id="screen">
//   ... the player core calls Show, SetStatus and Wait (host/presenters/presenter.h) ...
//
// Waiting. Wait suspends the module with Asyncify and returns to the browser's event loop until
// the deadline's timer fires or an input arrives (a key, the pointer, a button, a resize), so a
// paused page has no timer and no animation frame pending: it sleeps. Input handlers run while
// the module is suspended; they only queue the event and wake the waiting promise.
//
// The picture. The page tells the presenter how much room the picture has (PageResize); the
// canvas takes the largest 4:3 area inside it in device pixels, and the screen is scaled into it
// by the sharp rule of host/picture/picture_scaling.h, only the changed part again on each step, and put
// on the canvas with putImageData. Nothing is drawn when nothing changed.
//
// Buttons send the player's keys by their --keys names (PagePress("space")), so a button and its
// key can never mean different things. The pointer and taps come from the page's script
// (PagePointer), which tells a tap that places the cursor from a second one that enlarges.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/presenters/presenter.h"

class CanvasPresenter : public Presenter {
 public:
  CanvasPresenter() = default;
  CanvasPresenter(const CanvasPresenter&) = delete;
  CanvasPresenter& operator=(const CanvasPresenter&) = delete;
  ~CanvasPresenter() override { Close(); }

  bool Available(std::string& why) const override;
  bool Open(const PresenterSettings& settings, std::string& why) override;
  void Show(const Picture& picture, const Overlay& overlay) override;
  void SetStatus(const PlayerStatus& status) override;
  void Wait(PlayerTime deadline, const PlayerClock& clock, std::vector<InputEvent>& input) override;
  void ToggleFullscreen() override;
  void Close() override;

  // Queues what the person did and wakes a waiting Wait (called by the event handlers).
  void Push(const InputEvent& event);
  // The room the page gives the picture, in device pixels; the picture is fitted again at once.
  void Resize(int width, int height);

  // Explore mode as the last status said.
  bool Exploring() const { return lastStatus_.exploring && !lastStatus_.ended; }
  const PlayerStatus& LastStatus() const { return lastStatus_; }
  // Ends the explorer's run (as a quit would, but said to nobody) so that the page can play the
  // script again from where it was left; TakeBackToScript tells the page's entry, once.
  void BackToScript();
  bool TakeBackToScript();
  bool BackToScriptAsked() const { return backToScript_; }

 private:
  void Draw(bool whole);

  bool open_ = false;
  std::deque<InputEvent> queue_;
  Picture shown_;       // the picture on the canvas
  Picture previous_;    // what the canvas held before the latest Show
  Overlay overlay_;
  bool haveOverlay_ = false;
  RgbImage source_;  // the screen and the scaled picture in the canvas's byte order (ToCanvasRgba)
  RgbImage scaled_;
  SharpScaler scaler_;
  int roomW_ = 640;
  int roomH_ = 480;
  PictureRect box_;      // the canvas size in device pixels (x, y unused)
  bool layoutDirty_ = true;
  PlayerTime lastYield_{};
  PlayerStatus lastStatus_;
  bool backToScript_ = false;
};

// The presenter that the page's event handlers and buttons reach (null while none is open).
