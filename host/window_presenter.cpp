#include "host/window_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "displaykit/graphics/runtime.h"

namespace {

const char* AdapterTitle(InstalledAdapter a) {
  switch (a) {
    case InstalledAdapter::None: return "no graphics adapter";
    case InstalledAdapter::Cga: return "CGA";
    case InstalledAdapter::Ega: return "EGA";
    case InstalledAdapter::Ega64: return "EGA (64 KB)";
    case InstalledAdapter::Hercules: return "Hercules";
    case InstalledAdapter::Vga: return "VGA";
    case InstalledAdapter::Mcga: return "MCGA";
  }
  return "";
}

// Room left on the desktop for the window's frame and the panels.
constexpr int kDesktopMargin = 64;

}  // namespace

WindowPresenter::~WindowPresenter() { Close(); }

bool WindowPresenter::Open(const PresenterSettings& settings, std::string& error) {
  settings_ = settings;
  pacer_.speed = settings.speed > 0 ? settings.speed : 1.0;
  // The host handles SIGINT and SIGTERM itself (they end the run with 130 and 143).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The picture is scaled here, exactly; the renderer only copies it one to one.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // The window's own framebuffer (shared memory on X11), not a GPU texture behind it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Only a real desktop counts as a display: SDL would otherwise fall back to an invisible
  // off-screen driver. SDL_VIDEODRIVER, when set, still decides.
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  std::string drivers;
  if (!chosen || !*chosen) {
    if (const char* x = std::getenv("DISPLAY"); x && *x) drivers = "x11";
    if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && *w) drivers += drivers.empty() ? "wayland" : ",wayland";
    if (drivers.empty()) {
      error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
      return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    if (error.empty()) error = "no video device";
    SDL_Quit();
    return false;
  }
  sdlStarted_ = true;

  PictureSize base = BasePictureSize(settings.adapter);
  int scale = settings.windowScale;
  if (scale <= 0) {
    scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
      scale = std::max(1, std::min(usable.w / base.w, (usable.h - kDesktopMargin) / base.h));
    }
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  title_ = std::string(settings.program) + " - " + AdapterTitle(settings.adapter);
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, base.w * scale,
                             base.h * scale, flags);
  if (window_) {
    // The picture is finished here and only copied one to one, which the plain window-surface
    // renderer does as well as any: it starts in a few milliseconds (no GPU set-up, the window is
    // not re-created) and gives exactly these pixels on every system.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  }
  if (!window_ || !renderer_) {
    error = SDL_GetError();
    Close();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, base.w / 2, base.h / 2);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return true;
}

void WindowPresenter::Close() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (sdlStarted_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    sdlStarted_ = false;
  }
}

void WindowPresenter::UpdateTitle(const Machine& m) {
  std::string title = std::string(settings_.program) + " - " + AdapterTitle(settings_.adapter) + " - ";
  if (m.graphicsOpen && m.screen.mode) {
    title += std::string(m.screen.mode->name);
  } else {
    title += "80x25 text";
  }
  if (title != title_) {
    title_ = title;
    SDL_SetWindowTitle(window_, title_.c_str());
  }
}

void WindowPresenter::OnScreenChanged(const Machine& m) {
  if (window_) UpdateTitle(m);
}

// Brings the window up to date with the screen as it stands: only what changed is scaled again.
void WindowPresenter::Present(const Machine& m) {
  CapturePicture(m, scratch_);
  UpdateTitle(m);
  Show();
}

// Shows scratch_ (the screen's picture) and keeps it as shown_.
void WindowPresenter::Show() {
  if (scratch_.width <= 0 || scratch_.height <= 0) return Redraw();
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  PictureRect box = Letterbox(ow, oh);
  if (box.Empty()) return;
  const bool sameLayout = !layoutDirty_ && box == box_ && scratch_.width == shown_.width &&
                          scratch_.height == shown_.height && scratch_.palette == shown_.palette;
  if (sameLayout && scratch_.indices == shown_.indices) {
    if (redrawNeeded_) Redraw();
    return;
  }
  ToRgb(scratch_, source_);
  if (!sameLayout) {
    if (!texture_ || box.w != box_.w || box.h != box_.h) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, box.w, box.h);
      if (!texture_) return;
    }
    box_ = box;
    layoutDirty_ = false;
    scaler_.Prepare(scratch_.width, scratch_.height, box.w, box.h);
    scaler_.Scale(source_, scaled_);
    SDL_UpdateTexture(texture_, nullptr, scaled_.pixels.data(), box.w * 4);
  } else {
    PictureRect area = scaler_.AffectedRect(ChangedRect(shown_, scratch_));
    if (!area.Empty()) {
      scaler_.ScaleRect(source_, area, scaled_);
      SDL_Rect r{area.x, area.y, area.w, area.h};
      SDL_UpdateTexture(texture_, &r, &scaled_.pixels[static_cast<size_t>(area.y) * scaled_.width + area.x],
                        scaled_.width * 4);
    }
  }
  std::swap(shown_, scratch_);
  Redraw();
}

void WindowPresenter::Redraw() {
  redrawNeeded_ = false;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_) {
    SDL_Rect dst{box_.x, box_.y, box_.w, box_.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  }
  SDL_RenderPresent(renderer_);
}

void WindowPresenter::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      RequestStop(0);
      break;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_ESCAPE) RequestStop(0);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          RequestStop(0);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          layoutDirty_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          redrawNeeded_ = true;
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

// Idle until the deadline: blocked on the window system's events, woken by an event, a signal or
// the timeout. Each wait is bounded so a signal landing just before it is noticed soon.
void WindowPresenter::Wait(PacerClock::time_point deadline) {
  using namespace std::chrono;
  for (;;) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    if (StopRequested()) return;
    if (layoutDirty_ || redrawNeeded_) {
      scratch_ = shown_;
      Show();
    }
    auto now = PacerClock::now();
    if (now >= deadline) return;
    auto left = duration_cast<milliseconds>(deadline - now + microseconds(999)).count();
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::min<int64_t>(left, 50)))) Handle(e);
  }
}

void WindowPresenter::OnAdvance(const Machine& m, int64_t from, int32_t ms, AdvanceKind) {
  if (!window_) return;
  pacer_.Anchor(from);
  Present(m);
  Wait(pacer_.Deadline(from + ms));
}

void WindowPresenter::OnExit(const Machine& m, int) {
  if (!window_) return;
  if (!StopRequested()) {
    pacer_.Anchor(m.timeMs);
    Present(m);
    Wait(pacer_.Deadline(m.timeMs + kFinalHoldMs));
  }
  Close();
}
