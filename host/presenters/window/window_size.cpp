/*
 * Takes the frame allowance off the desktop's area, fits a 4:3 size into the rest, and uses the
 * requested scale instead when it is no larger or the area is unknown.
 */
#include "host/presenters/window/window_size.h"

#include <algorithm>

namespace {

std::string SizeText(int w, int h) {
  return std::to_string(w) + "x" + std::to_string(h);
}

// The largest 4:3 size within w x h: the width a multiple of 4, so the height is whole.
WindowSize LargestFourThree(int w, int h) {
  // A 1904x976 area gives min(1904, 1301) = 1301, cut to 1300, so the height is 975.
  const int width = std::min(w, h * 4 / 3) / 4 * 4;
  return {width, width / 4 * 3};
}

}  // namespace

WindowSizeChoice ChooseWindowSize(PictureSize base, int windowScale, WindowSize usable) {
  const WindowSize asked{base.w * std::max(windowScale, 1), base.h * std::max(windowScale, 1)};
  if (usable.w <= 0 || usable.h <= 0) return {asked, ""};

  WindowSize fit = LargestFourThree(usable.w - kWindowFrameWidth, usable.h - kWindowFrameHeight);
  // Also replaces the negative sizes that come out when the area is smaller than the frame
  // allowance.
  if (fit.w < base.w / 2) fit = {base.w / 2, base.h / 2};
  if (windowScale <= 0) return {fit, ""};
  if (asked.w <= fit.w && asked.h <= fit.h) return {asked, ""};
  return {fit, "--window-scale " + std::to_string(windowScale) + " (" + SizeText(asked.w, asked.h) +
                   ") does not fit the desktop (" + SizeText(usable.w, usable.h) + "): the window opens at " +
                   SizeText(fit.w, fit.h)};
}
