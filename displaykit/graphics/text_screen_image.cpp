// Placeholder: a blank picture of the right size until the bitmap faces are generated.
#include "displaykit/graphics/text_screen_image.h"

TextScreenImage RenderTextScreen(const Machine& m) {
  TextScreenImage img;
  const int cell = m.installed == InstalledAdapter::Cga ? 8 : 14;
  img.width = kTextColumns * 8;
  img.height = kTextRows * cell;
  img.pixels.assign(static_cast<size_t>(img.width) * img.height, 0);
  return img;
}
