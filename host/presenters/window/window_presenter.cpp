#include "host/presenters/window/window_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/picture/overlay_text.h"
#include "host/presenters/window/display_loss.h"
#include "host/presenters/window/held_keys.h"
#include "host/presenters/window/window_icon.h"
#include "host/presenters/window/window_size.h"

namespace {

// The desktop's display as the window system would name it, for messages a user recognises.
std::string DisplayName() {
  if (const char* x = std::getenv("DISPLAY"); x && *x) return x;
  if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && *w) return w;
  return "";
}

bool NamedKey(SDL_Keycode sym, Key& key) {
  switch (sym) {
    case SDLK_LEFT: key = Key::Left; return true;
    case SDLK_RIGHT: key = Key::Right; return true;
    case SDLK_UP: key = Key::Up; return true;
    case SDLK_DOWN: key = Key::Down; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: key = Key::Enter; return true;
    case SDLK_BACKSPACE: key = Key::Backspace; return true;
    case SDLK_TAB: key = Key::Tab; return true;
    case SDLK_ESCAPE: key = Key::Escape; return true;
    case SDLK_HOME: key = Key::Home; return true;
    case SDLK_END: key = Key::End; return true;
    case SDLK_PAGEUP: key = Key::PageUp; return true;
    case SDLK_PAGEDOWN: key = Key::PageDown; return true;
    default: break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F12) {
    key = FunctionKey(static_cast<int>(sym - SDLK_F1) + 1);
    return true;
  }
  return false;
}

// The display connection died: only the stop is asked for; the run ends at its next step, every
// output finished.
const WindowModuleHost* lostHost = nullptr;
void OnDisplayLost() {
  if (lostHost && lostHost->requestStop) lostHost->requestStop(129);
}


// SDL's video set up the way this window needs it, on the desktop's own display; false with the
// reason a person understands.
bool StartVideo(std::string& why) {
  // The host handles SIGINT and SIGTERM itself (they end the run with 130 and 143).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The picture is scaled here, exactly; the renderer only copies it one to one.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // The window's own framebuffer (shared memory on X11), not a GPU texture behind it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Fullscreen without a window manager (a kiosk started with xinit) must still fill the screen.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Only a real desktop counts as a display: SDL would otherwise fall back to an invisible
  // off-screen driver. SDL_VIDEODRIVER, when set, still decides.
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (!chosen || !*chosen) {
    std::string drivers;
    if (const char* x = std::getenv("DISPLAY"); x && *x) drivers = "x11";
    if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && *w) drivers += drivers.empty() ? "wayland" : ",wayland";
    if (drivers.empty()) {
      why = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
      return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  WatchDisplayErrors(&OnDisplayLost);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    // SDL says which of its drivers failed ("x11 not available"); a person knows the display.
    SDL_Quit();
    const std::string display = DisplayName();
    why = display.empty() ? std::string("cannot open the display: ") + SDL_GetError()
                          : "cannot open display " + display;
    return false;
  }
  return true;
}

// A key SDL names (characters come as text input instead); false for any other.
bool KeyInput(const SDL_KeyboardEvent& e, InputEvent& in) {
  Key key;
  if (!NamedKey(e.keysym.sym, key)) return false;
  in.key.key = key;
  in.key.shift = (e.keysym.mod & KMOD_SHIFT) != 0;
  in.key.alt = (e.keysym.mod & KMOD_ALT) != 0;
  return true;
}

// Typed text, one key a character.
void TextInput(const char* text, std::vector<InputEvent>& input) {
  InputEvent in;
  for (const char* p = text; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c > 0x7E) continue;  // beyond ASCII: nothing here types it
    in.key = CharKey(static_cast<char>(c));
    input.push_back(in);
  }
}

}  // namespace

// Where and how large the window first opens: the size that fits the desktop (or the one
// --window-scale asks for), centred; fullscreen, also the whole screen by its own size and place.
WindowPresenter::FirstPlace WindowPresenter::FirstWindowPlace(const PresenterSettings& settings, PictureSize base) {
  // SDL is asked first: the size's note is a string, which must not live across SDL's calls.
  SDL_Rect usable;
  WindowSize desktop{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) desktop = {usable.w, usable.h};
  SDL_Rect screen;
  const bool haveScreen = settings.fullscreen && SDL_GetDisplayBounds(0, &screen) == 0;
  FirstPlace place;
  {
    const WindowSizeChoice first = ChooseWindowSize(base, settings.windowScale, desktop);
    if (!first.note.empty()) std::fprintf(stderr, "%s: %s\n", settings.program, first.note.c_str());
    place.w = place.windowedW = first.size.w;
    place.h = place.windowedH = first.size.h;
  }
  place.x = place.y = SDL_WINDOWPOS_CENTERED;
  place.flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) {
    place.flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Without a window manager nobody acts on the fullscreen request (a kiosk started with
    // xinit): the window covers the screen by its own size and place as well.
    if (haveScreen) {
      place.x = screen.x;
      place.y = screen.y;
      place.w = screen.w;
      place.h = screen.h;
    }
  }
  return place;
}

WindowPresenter::~WindowPresenter() { Close(); }

// Whether a desktop is there is decided on the host's side
// (host/presenters/window/window_loader.cpp) before this module is loaded; Open finds out whether
// it can really be reached.
bool WindowPresenter::Available(std::string&) const { return true; }

bool WindowPresenter::Open(const PresenterSettings& settings, std::string& why) {
  settings_ = settings;
  lostHost = &host_;
  if (!StartVideo(why)) return false;
  sdlStarted_ = true;

  const PictureSize base = BasePictureSize(settings.adapter);
  const FirstPlace place = FirstWindowPlace(settings, base);
  windowedW_ = place.windowedW;
  windowedH_ = place.windowedH;
  fullscreen_ = settings.fullscreen;
  title_ = settings.program;
  if (!CreateWindowAndRenderer(place)) {
    why = std::string("cannot open a window: ") + SDL_GetError();
    Close();
    return false;
  }
  WatchDisplayConnection(window_);
  SDL_SetWindowMinimumSize(window_, base.w / 2, base.h / 2);
  SDL_StartTextInput();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return true;
}

bool WindowPresenter::CreateWindowAndRenderer(const FirstPlace& place) {
  window_ = SDL_CreateWindow(title_.c_str(), place.x, place.y, place.w, place.h, place.flags);
  if (!window_) return false;
  SetProgramIcon(window_, settings_.program);
  // The picture is finished here and only copied one to one, which the plain window-surface
  // renderer does as well as any: it starts in a few milliseconds (no GPU set-up, the window is
  // not re-created) and gives exactly these pixels on every system.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  return renderer_ != nullptr;
}

void WindowPresenter::Close() {
  // Never twice at once: a process ended from inside SDL's own close (by a library that exits)
  // would close again from the destructor, into what is half gone.
  if (closing_) return;
  closing_ = true;
  CloseNow();
  closing_ = false;
}

void WindowPresenter::CloseNow() {
  if (DisplayLost()) {
    // Nothing may go through the dead connection (SDL would wait on it for ever). A connection
    // another client killed while the display lives is a window closed, which needs no line.
    if (!lossTold_ && !WindowClosedFromOutside()) {
      lossTold_ = true;
      const std::string display = DisplayName();
      std::fprintf(stderr, "%s: the display%s%s went away; the run ended there\n", settings_.program,
                   display.empty() ? "" : " ", display.c_str());
    }
    helpTexture_ = nullptr;
    osdTexture_ = nullptr;
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    sdlStarted_ = false;
    return;
  }
  if (helpTexture_) SDL_DestroyTexture(helpTexture_);
  if (osdTexture_) SDL_DestroyTexture(osdTexture_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  helpTexture_ = nullptr;
  osdTexture_ = nullptr;
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (sdlStarted_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    sdlStarted_ = false;
  }
}

void WindowPresenter::SetStatus(const PlayerStatus& status) {
  if (!window_ || DisplayLost() || status.text == title_) return;
  title_ = status.text;
  SDL_SetWindowTitle(window_, title_.c_str());
}

void WindowPresenter::ToggleFullscreen() {
  if (!window_ || DisplayLost()) return;
  fullscreen_ = !fullscreen_;
  SDL_Rect screen;
  const bool haveScreen = SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen) == 0;
  if (fullscreen_) {
    SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    // As at the start: without a window manager the window covers the screen itself (first,
    // since SDL keeps a fullscreen window's size for later).
    if (haveScreen) {
      SDL_SetWindowPosition(window_, screen.x, screen.y);
      SDL_SetWindowSize(window_, screen.w, screen.h);
    }
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, windowedW_, windowedH_);
    if (haveScreen) {
      SDL_SetWindowPosition(window_, screen.x + (screen.w - windowedW_) / 2, screen.y + (screen.h - windowedH_) / 2);
    }
  }
  layoutDirty_ = true;
}

void WindowPresenter::Show(const Picture& picture, const Overlay& overlay) {
  if (!window_ || DisplayLost()) return;
  pending_ = picture;
  havePicture_ = true;
  overlay_ = overlay;
  Render();
}

// Brings the window up to date with pending_: only what changed is scaled again.
void WindowPresenter::Render() {
  if (!havePicture_ || pending_.width <= 0 || pending_.height <= 0) return Redraw();
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const PictureRect box = Letterbox(ow, oh);
  if (box.Empty()) return;
  const bool sameLayout = !layoutDirty_ && box == box_ && pending_.width == shown_.width &&
                          pending_.height == shown_.height && pending_.palette == shown_.palette;
  if (sameLayout && pending_.indices == shown_.indices) return Redraw();
  ToRgb(pending_, source_);
  if (!sameLayout) {
    if (!texture_ || box.w != box_.w || box.h != box_.h) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, box.w, box.h);
      if (!texture_) return;
    }
    box_ = box;
    layoutDirty_ = false;
    scaler_.Prepare(pending_.width, pending_.height, box.w, box.h);
    scaler_.Scale(source_, scaled_);
    SDL_UpdateTexture(texture_, nullptr, scaled_.pixels.data(), box.w * 4);
  } else {
    const PictureRect area = scaler_.AffectedRect(ChangedRect(shown_, pending_));
    if (!area.Empty()) {
      scaler_.ScaleRect(source_, area, scaled_);
      SDL_Rect r{area.x, area.y, area.w, area.h};
      SDL_UpdateTexture(texture_, &r, &scaled_.pixels[static_cast<size_t>(area.y) * scaled_.width + area.x],
                        scaled_.width * 4);
    }
  }
  shown_ = pending_;
  Redraw();
}

void WindowPresenter::Redraw() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_) {
    SDL_Rect dst{box_.x, box_.y, box_.w, box_.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  }
  DrawOverlay();
  SDL_RenderPresent(renderer_);
}

SDL_Texture* WindowPresenter::OverlayTexture(SDL_Texture*& texture) {
  const OverlayImage& img = overlayImage_;
  if (texture) SDL_DestroyTexture(texture);
  texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
  if (texture) {
    SDL_UpdateTexture(texture, nullptr, img.pixels.data(), img.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Drawn at a size between two whole scales: smoothed, not nearest.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  }
  return texture;
}

namespace {

void SetColour(SDL_Renderer* r, uint32_t c, Uint8 a) {
  SDL_SetRenderDrawColor(r, static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c), a);
}

// The whole font scale an overlay is rendered at (then drawn at factor of the face's size).
int WholeScale(double factor) { return std::max(1, static_cast<int>(std::ceil(factor - 1e-9))); }

// The texture's size drawn at factor, given it was rendered at scale.
void DrawnSize(SDL_Texture* t, double factor, int scale, int& w, int& h) {
  int tw = 0, th = 0;
  SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
  w = static_cast<int>(std::lround(tw * factor / scale));
  h = static_cast<int>(std::lround(th * factor / scale));
}

}  // namespace

void WindowPresenter::DrawProgress(int y, int barH) {
  // The whole run as a track, what has played over it, and a tick where each scene begins.
  SDL_Rect back{box_.x, y - 2, box_.w, barH + 4};
  SetColour(renderer_, 0x000000, 170);
  SDL_RenderFillRect(renderer_, &back);
  SDL_Rect track{box_.x, y, box_.w, barH};
  SetColour(renderer_, 0x555555, 220);
  SDL_RenderFillRect(renderer_, &track);
  SDL_Rect played{box_.x, y, static_cast<int>(box_.w * overlay_.position), barH};
  SetColour(renderer_, kOverlayAccent, 255);
  SDL_RenderFillRect(renderer_, &played);
  SetColour(renderer_, kOverlayText, 255);
  for (double t : overlay_.ticks) {
    SDL_Rect tick{box_.x + static_cast<int>(box_.w * t), y - 2, std::max(1, box_.w / 640), barH + 4};
    SDL_RenderFillRect(renderer_, &tick);
  }
}

void WindowPresenter::DrawOsd(int bottom) {
  const double factor = OverlayTextScale(box_.h);
  const int scale = WholeScale(factor);
  if (!osdTexture_ || osdShown_ != overlay_.osd || osdScale_ != scale) {
    overlayImage_ = RenderTextLine(overlay_.osd, scale);
    OverlayTexture(osdTexture_);
    osdShown_ = overlay_.osd;
    osdScale_ = scale;
  }
  if (!osdTexture_) return;
  int w = 0, h = 0;
  DrawnSize(osdTexture_, factor, scale, w, h);
  // Wider than the picture (a long message on a small window): narrowed to fit.
  if (w > box_.w - 8) {
    h = h * (box_.w - 8) / std::max(w, 1);
    w = box_.w - 8;
  }
  const int pad = std::max(2, h / 4);
  SDL_Rect band{box_.x, bottom - h - 2 * pad, box_.w, h + 2 * pad};
  SetColour(renderer_, 0x000000, 170);
  SDL_RenderFillRect(renderer_, &band);
  SDL_Rect dst{box_.x + pad * 2, bottom - h - pad, w, h};
  if (dst.x + w > box_.x + box_.w) dst.x = box_.x + (box_.w - w) / 2;
  SDL_RenderCopy(renderer_, osdTexture_, nullptr, &dst);
}

void WindowPresenter::DrawHelp() {
  // As large as the display's text, and smaller only where the panel would not fit the picture.
  const double factor = OverlayTextScale(box_.h) * 1.1;
  const int scale = WholeScale(factor);
  if (!helpTexture_ || helpShown_ != overlay_.help || helpScale_ != scale) {
    overlayImage_ = RenderHelpPanel(overlay_.help, scale);
    OverlayTexture(helpTexture_);
    helpShown_ = overlay_.help;
    helpScale_ = scale;
  }
  if (!helpTexture_) return;
  int w = 0, h = 0;
  DrawnSize(helpTexture_, factor, scale, w, h);
  const double fit = std::min({1.0, 0.96 * box_.w / std::max(w, 1), 0.96 * box_.h / std::max(h, 1)});
  w = static_cast<int>(w * fit);
  h = static_cast<int>(h * fit);
  SDL_Rect dst{box_.x + (box_.w - w) / 2, box_.y + (box_.h - h) / 2, w, h};
  SDL_RenderCopy(renderer_, helpTexture_, nullptr, &dst);
}

void WindowPresenter::DrawOverlay() {
  if (box_.Empty()) return;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  const int barH = std::max(6, box_.h / 60);
  const int barTop = box_.y + box_.h - barH - std::max(2, box_.h / 120);
  int osdBottom = box_.y + box_.h;
  if (overlay_.progress) {
    DrawProgress(barTop, barH);
    osdBottom = barTop - 2;
  }
  if (!overlay_.osd.empty()) DrawOsd(osdBottom);
  if (!overlay_.help.empty()) DrawHelp();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
}

void WindowPresenter::PointerAt(int wx, int wy, double& x, double& y) const {
  // Window coordinates to the renderer's pixels (they differ on a high-density screen).
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const double px = static_cast<double>(wx) * ow / std::max(ww, 1);
  const double py = static_cast<double>(wy) * oh / std::max(wh, 1);
  x = box_.w > 0 ? (px - box_.x) / box_.w : -1;
  y = box_.h > 0 ? (py - box_.y) / box_.h : -1;
}

void WindowPresenter::Translate(const SDL_Event& e, std::vector<InputEvent>& input) {
  InputEvent in;
  switch (e.type) {
    case SDL_QUIT:
      in.kind = InputEvent::Kind::Close;
      input.push_back(in);
      return;
    case SDL_SYSWMEVENT:
      heldKeyPress_ = IsHeldOverKeyPress(e.syswm.msg);
      if (IsWindowDestroyed(e.syswm.msg)) {
        in.kind = InputEvent::Kind::Close;
        input.push_back(in);
      }
      return;
    case SDL_KEYDOWN:
      if (!heldKeyPress_ && KeyInput(e.key, in)) input.push_back(in);
      return;
    case SDL_TEXTINPUT:
      if (!heldKeyPress_) TextInput(e.text.text, input);
      return;
    case SDL_MOUSEMOTION:
      if (!PointerMovedByPerson(e.motion)) return;
      in.kind = InputEvent::Kind::PointerMove;
      PointerAt(e.motion.x, e.motion.y, in.x, in.y);
      input.push_back(in);
      return;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT) return;
      in.kind = InputEvent::Kind::PointerClick;
      PointerAt(e.button.x, e.button.y, in.x, in.y);
      input.push_back(in);
      return;
    case SDL_WINDOWEVENT:
      WindowChanged(e.window, input);
      return;
    default:
      return;
  }
}

// Only a pointer the person moves counts: a window that opens, moves or is resized under a still
// pointer reports motion too (SDL also reports the pointer clamped into a window that shrank away
// from it), so the first report after any change of the window only says where the pointer is.
bool WindowPresenter::PointerMovedByPerson(const SDL_MouseMotionEvent& motion) {
  int gx = 0, gy = 0;
  SDL_GetWindowPosition(window_, &gx, &gy);
  gx += motion.x;
  gy += motion.y;
  const bool moved = pointerKnown_ && (gx != pointerX_ || gy != pointerY_);
  pointerKnown_ = true;
  pointerX_ = gx;
  pointerY_ = gy;
  return moved;
}

// The window closed, resized, moved, entered or left by the pointer, or uncovered.
void WindowPresenter::WindowChanged(const SDL_WindowEvent& window, std::vector<InputEvent>& input) {
  switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE: {
      InputEvent in;
      in.kind = InputEvent::Kind::Close;
      input.push_back(in);
      return;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      layoutDirty_ = true;
      pointerKnown_ = false;
      return;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_ENTER:
    case SDL_WINDOWEVENT_LEAVE:
      pointerKnown_ = false;
      return;
    case SDL_WINDOWEVENT_EXPOSED:
      Redraw();
      return;
    default:
      return;
  }
}

// Idle until the deadline: blocked on the window system's events, woken by an event, a signal or
// the timeout. Each wait is bounded so a signal landing just before it is noticed soon.
void WindowPresenter::Wait(PlayerTime deadline, const PlayerClock& clock, std::vector<InputEvent>& input) {
  using namespace std::chrono;
  if (!window_) return;
  const size_t before = input.size();
  for (;;) {
    SDL_Event e;
    while (!DisplayLost() && SDL_PollEvent(&e)) Translate(e, input);
    // A window another client destroyed (or whose connection it killed) is a window closed; a
    // display that went away has asked for the stop already.
    if (WindowClosedFromOutside() && !closeReported_) {
      closeReported_ = true;
      InputEvent in;
      in.kind = InputEvent::Kind::Close;
      input.push_back(in);
      return;
    }
    if (DisplayLost()) return;
    // The size the renderer draws at can change after the resize events were read (the window's
    // surface is made anew lazily): a picture laid out for another size is laid out again.
    if (havePicture_ && !layoutDirty_) {
      int ow = 0, oh = 0;
      SDL_GetRendererOutputSize(renderer_, &ow, &oh);
      if (Letterbox(ow, oh) != box_) layoutDirty_ = true;
    }
    if (layoutDirty_) Render();
    if (host_.stopRequested() || input.size() > before) return;
    const PlayerTime now = clock.Now();
    if (now >= deadline) return;
    const auto left = deadline == kNoDeadline ? milliseconds(250)
                                              : duration_cast<milliseconds>(deadline - now + microseconds(999));
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::min<int64_t>(left.count(), 250))) && !DisplayLost()) {
      Translate(e, input);
    }
  }
}
