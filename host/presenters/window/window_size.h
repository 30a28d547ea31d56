// The first size of the window: the largest 4:3 picture that fits the desktop's usable area, or
// the size --window-scale asks for when that fits too. Every mode's picture is already stretched
// to 4:3 by the sharp scaler, so any 4:3 size shows it; nothing here needs whole multiples.
//
// Usage (the window presenter, before creating the window):
//   SDL_Rect r; WindowSize usable{};
//   if (SDL_GetDisplayUsableBounds(0, &r) == 0) usable = {r.w, r.h};
//   WindowSizeChoice c = ChooseWindowSize(BasePictureSize(adapter), settings.windowScale, usable);
//   if (!c.note.empty()) std::fprintf(stderr, "%s: %s\n", program, c.note.c_str());
//   SDL_CreateWindow(title, x, y, c.size.w, c.size.h, flags);
#pragma once

#include <string>

#include "host/picture/picture_scaling.h"

// Room the desktop keeps around a window's picture for the window's frame and title bar.
inline constexpr int kWindowFrameWidth = 16;
inline constexpr int kWindowFrameHeight = 64;

struct WindowSize {
  int w = 0;
  int h = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

struct WindowSizeChoice {
  WindowSize size;   // the window's inner size, always 4:3
  std::string note;  // "" or one line saying that --window-scale was fitted to the desktop
};

// base: the 4:3 picture at scale 1 (640x480, 720x540 with Hercules); windowScale: --window-scale
// (0 when not given); usable: the desktop's usable area, {0, 0} when it is not known. The window
// is never smaller than half the base picture, the smallest the window may be made.
WindowSizeChoice ChooseWindowSize(PictureSize base, int windowScale, WindowSize usable);
