#include "web/canvas_presenter.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "displaykit/graphics/runtime.h"
#include "displaykit/explore_input.h"
#include "host/run/key_script.h"

namespace {

CanvasPresenter* active = nullptr;

// The page's script (web/page.js) keeps the DOM work; the presenter only calls its hooks.
EM_JS(bool, page_has_canvas, (), { return !!(Module.page && document.getElementById('screen')); });

// Sleeps until the timer (ms < 0: none) or a wake-up; the module is suspended meanwhile.
EM_ASYNC_JS(int, page_sleep, (double ms), {
  return await new Promise((resolve) => {
    let timer = 0;
    const done = (woken) => {
      if (timer) clearTimeout(timer);
      Module.pageWake = null;
      resolve(woken);
    };
    Module.pageWake = () => done(1);
    if (ms >= 0) timer = setTimeout(() => done(0), ms);
  });
});

EM_JS(void, page_wake, (), {
  if (Module.pageWake) Module.pageWake();
});

EM_JS(void, page_canvas_size, (int w, int h), { Module.page.canvasSize(w, h); });

EM_JS(void, page_put, (const uint8_t* rgba, int w, int h, int x, int y, int rw, int rh), {
  Module.page.put(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h, x, y, rw, rh);
});

EM_JS(void, page_status, (const char* text, const char* json), {
  Module.page.status(UTF8ToString(text), UTF8ToString(json));
});

EM_JS(void, page_overlay, (const char* help, bool progress, double position, const double* ticks, int count), {
  Module.page.overlay(UTF8ToString(help), progress, position,
                      Array.from(HEAPF64.subarray(ticks >> 3, (ticks >> 3) + count)));
});

EM_JS(void, page_fullscreen, (), { Module.page.toggleFullscreen(); });

// The page measures the picture's room and answers with PageResize.
EM_JS(void, page_opened, (), { Module.page.opened(Module); });

// The DOM's key names for the keys the player and the explorers know.
struct NamedKey {
  const char* dom;
  Key key;
};
constexpr NamedKey kNamedKeys[] = {
    {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right},   {"ArrowUp", Key::Up},
    {"ArrowDown", Key::Down}, {"Enter", Key::Enter},        {"Backspace", Key::Backspace},
    {"Escape", Key::Escape},  {"Home", Key::Home},
    {"End", Key::End},        {"PageUp", Key::PageUp},      {"PageDown", Key::PageDown},
    {"F1", Key::F1},          {"F2", Key::F2},              {"F3", Key::F3},
    {"F4", Key::F4},          {"F6", Key::F6},              {"F7", Key::F7},
    {"F8", Key::F8},          {"F9", Key::F9},              {"F10", Key::F10},
    {"F11", Key::F11},        {"F12", Key::F12},
};

// False for keys the page leaves to the browser (Tab and Shift+Tab move the focus as on any page;
// F5, anything with Ctrl or Meta).
bool KeyFromDom(const EmscriptenKeyboardEvent& e, KeyPress& out) {
  if (e.ctrlKey || e.metaKey) return false;
  out = KeyPress{};
  out.alt = e.altKey;
  if (std::strlen(e.key) == 1 && e.key[0] >= 0x20 && e.key[0] < 0x7F) {
    out.key = Key::Char;
    out.ch = e.key[0];  // the character as typed: Shift is already in it
    return true;
  }
  out.shift = e.shiftKey;
  for (const NamedKey& k : kNamedKeys) {
    if (std::strcmp(e.key, k.dom) == 0) {
      out.key = k.key;
      return true;
    }
  }
  return false;
}

EM_JS(void, page_link, (), { Module.page.link(); });

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void* user) {
  KeyPress key;
  if (!KeyFromDom(*e, key)) return EM_FALSE;
  auto* presenter = static_cast<CanvasPresenter*>(user);
  // The page's own keys, unless a prompt takes every key: l copies a link, Escape in explore mode
  // goes back to the script (the native programs quit on Escape).
  if (!exploreStatus.promptOpen && !key.alt) {
    if (IsChar(key, 'l')) {
      page_link();
      return EM_TRUE;
    }
    if (key.key == Key::Escape && presenter->Exploring()) {
      presenter->BackToScript();
      return EM_TRUE;
    }
  }
  InputEvent event;
  event.kind = InputEvent::Kind::Key;
  event.key = key;
  presenter->Push(event);
  return EM_TRUE;  // the page does not scroll on Space or the arrows
}

// Text for a JSON string: quotes, backslashes and control bytes escaped.
std::string JsonText(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

// The state for scripts, tests and the page's own text for assistive technology: where the run
// stands, and in explore mode what the explorer reports.
std::string StateJson(const PlayerStatus& s) {
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "{\"program\":\"%s\",\"adapter\":\"%s\",\"scene\":%d,\"scenes\":%d,\"t\":%lld,\"total\":%lld,"
                "\"speed\":%g,\"paused\":%s,\"exploring\":%s,\"ended\":%s,\"exitCode\":%d,\"level\":%d,"
                "\"prompt\":%s,\"messageSerial\":%d,",
                s.program.c_str(), s.adapter.c_str(), s.scene, s.scenes, static_cast<long long>(s.t),
                static_cast<long long>(s.total), s.speed, s.paused ? "true" : "false",
                s.exploring ? "true" : "false", s.ended ? "true" : "false", s.ended ? s.exitCode : -1,
                s.exploring ? static_cast<int>(exploreStatus.level) : -1, exploreStatus.promptOpen ? "true" : "false",
                exploreStatus.messageSerial);
  std::string json = buf;
  json += "\"title\":\"" + JsonText(s.title) + "\",";
  json += "\"readout\":\"" + JsonText(s.exploring ? exploreStatus.readout : std::string()) + "\",";
  json += "\"message\":\"" + JsonText(s.exploring ? exploreStatus.message : std::string()) + "\"}";
  return json;
}

}  // namespace

bool CanvasPresenter::Available(std::string& why) const {
  if (page_has_canvas()) return true;
  why = "the page has no canvas with the id 'screen'";
  return false;
}

bool CanvasPresenter::Open(const PresenterSettings&, std::string& why) {
  if (!Available(why)) return false;
  // Bubbling, not capturing: a focused control (a button's Space and Enter, a list's arrows, the
  // formula field) keeps its own keys by stopping them on the way up.
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &OnKeyDown);
  open_ = true;
  layoutDirty_ = true;
  active = this;
  page_opened();
  return true;
}

void CanvasPresenter::Close() {
  if (!open_) return;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
  open_ = false;
  if (active == this) active = nullptr;
}

void CanvasPresenter::Push(const InputEvent& event) {
  queue_.push_back(event);
  page_wake();
}

void CanvasPresenter::Resize(int width, int height) {
  roomW_ = std::max(1, width);
  roomH_ = std::max(1, height);
  layoutDirty_ = true;
  if (shown_.width > 0) Draw(true);
}

void CanvasPresenter::Show(const Picture& picture, const Overlay& overlay) {
  if (!open_) return;
  if (!haveOverlay_ || !(overlay == overlay_)) {
    overlay_ = overlay;
    haveOverlay_ = true;
    std::string help;
    for (const std::string& line : overlay.help) help += line + "\n";
    page_overlay(help.c_str(), overlay.progress, overlay.position, overlay.ticks.data(),
                 static_cast<int>(overlay.ticks.size()));
  }
  if (picture.width <= 0 || picture.height <= 0) return;
  const bool sameLayout = !layoutDirty_ && picture.width == shown_.width && picture.height == shown_.height &&
                          picture.palette == shown_.palette;
  if (sameLayout && picture.indices == shown_.indices) return;
  std::swap(previous_, shown_);
  shown_ = picture;
  Draw(!sameLayout);
}

void CanvasPresenter::Draw(bool whole) {
  // In the canvas's byte order from the start (ToCanvasRgba): the scaled picture is the canvas's
  // bytes as they are, with no pass to reorder them.
  ToCanvasRgba(shown_, source_);
  PictureRect area;
  if (whole) {
    PictureRect box = Letterbox(roomW_, roomH_);
    if (box.Empty()) return;
    if (box.w != box_.w || box.h != box_.h) page_canvas_size(box.w, box.h);
    box_ = box;
    layoutDirty_ = false;
    scaler_.Prepare(shown_.width, shown_.height, box.w, box.h);
    scaler_.Scale(source_, scaled_);
    area = PictureRect{0, 0, box.w, box.h};
  } else {
    area = scaler_.AffectedRect(ChangedRect(previous_, shown_));
    if (area.Empty()) return;
    scaler_.ScaleRect(source_, area, scaled_);
  }
  page_put(reinterpret_cast<const uint8_t*>(scaled_.pixels.data()), scaled_.width, scaled_.height, area.x, area.y,
           area.w, area.h);
}

void CanvasPresenter::SetStatus(const PlayerStatus& status) {
  // Going back to the script ends the explorer's run; that end is no end for the person.
  if (backToScript_) return;
  lastStatus_ = status;
  page_status(status.text.c_str(), StateJson(status).c_str());
}

void CanvasPresenter::BackToScript() {
  if (backToScript_ || !open_) return;
  backToScript_ = true;
  InputEvent close;
  close.kind = InputEvent::Kind::Close;
  Push(close);
}

bool CanvasPresenter::TakeBackToScript() {
  const bool asked = backToScript_;
  backToScript_ = false;
  return asked;
}

void CanvasPresenter::Wait(PlayerTime deadline, const PlayerClock& clock, std::vector<InputEvent>& input) {
  if (queue_.empty() && !StopRequested()) {
    double ms = -1;
    if (deadline != kNoDeadline) {
      ms = std::chrono::duration<double, std::milli>(deadline - clock.Now()).count();
    }
    if (ms < 0 && deadline != kNoDeadline) ms = 0;
    // A run that is behind its deadlines still hands the browser a turn now and then, so the
    // page's input and painting go on while it catches up.
    const PlayerTime now = clock.Now();
    if (ms != 0 || now - lastYield_ > std::chrono::milliseconds(50)) {
      page_sleep(ms);
      lastYield_ = clock.Now();
    }
  }
  input.insert(input.end(), queue_.begin(), queue_.end());
  queue_.clear();
}

void CanvasPresenter::ToggleFullscreen() { page_fullscreen(); }

// The page's buttons and its resizing reach the presenter through these.
extern "C" {

EMSCRIPTEN_KEEPALIVE int PagePress(const char* word) {
  std::vector<KeyStep> steps;
  std::string error;
  if (!active || !ParseKeyScript(word, steps, error) || steps.size() != 1 || steps[0].IsWait()) return 0;
  InputEvent event;
  event.kind = InputEvent::Kind::Key;
  event.key = steps[0].key;
  active->Push(event);
  return 1;
}

// A tap or the pointer over the picture, at (x, y) as shares of its width and height: a move
// (kind 0) places the cursor, a click (kind 1) enlarges or traces there.
EMSCRIPTEN_KEEPALIVE void PagePointer(int kind, double x, double y) {
  if (!active) return;
  InputEvent event;
  event.kind = kind == 1 ? InputEvent::Kind::PointerClick : InputEvent::Kind::PointerMove;
  event.x = x;
  event.y = y;
  active->Push(event);
}

// Keys as --keys words, typed one after the other (the formula field: "e \"y = x\" enter").
EMSCRIPTEN_KEEPALIVE int PageType(const char* script) {
  std::vector<KeyStep> steps;
  std::string error;
  if (!active || !ParseKeyScript(script, steps, error)) return 0;
  for (const KeyStep& step : steps) {
    if (step.IsWait()) continue;
    InputEvent event;
    event.kind = InputEvent::Kind::Key;
    event.key = step.key;
    active->Push(event);
  }
  return 1;
}

EMSCRIPTEN_KEEPALIVE void PageBackToScript() {
  if (active && active->Exploring()) active->BackToScript();
}

EMSCRIPTEN_KEEPALIVE void PageResize(int width, int height) {
  if (active) active->Resize(width, height);
}

}  // extern "C"
