#include "displaykit/coordinate_readout.h"

#include <cstdio>
#include <cstring>

#include "displaykit/graphics/graphics.h"

#include "displaykit/adapter_profile.h"
#include "displaykit/panel_text.h"
#include "displaykit/program_hooks.h"

namespace {

constexpr int16_t kReadoutRow = 24;
constexpr int16_t kReadoutX = 1;
constexpr int16_t kReadoutColour = 15;

// Fixed point with 4 decimals, cut to 10 characters. A value that rounds to zero is shown
// without a sign: "-0.0000" would only confuse the reader.
std::string NumberText(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4f", v);
  std::string text = buffer;
  if (text == "-0.0000") text.erase(0, 1);
  if (text.size() > static_cast<size_t>(kReadoutTextLength)) text.resize(kReadoutTextLength);
  return text;
}

}  // namespace

std::string ReadoutLine(const std::string& textX, const std::string& textY) {
  return "(" + textX + "," + textY + ")";
}

void ShowCursorCoords(CursorMotion& motion) {
  if (!programHooks.pixelToWorld) return;
  const int16_t y = TextRowY(kReadoutRow);
  // Drawing the shown text again in the background colour clears its letters.
  WritePanelText(kReadoutX, y, ReadoutLine(motion.readoutTextX, motion.readoutTextY), kBitmapFont,
                 motion.eraseColour);
  double worldX = 0.0;
  double worldY = 0.0;
  programHooks.pixelToWorld(motion.cursorX, motion.cursorY, worldX, worldY);
  motion.readoutTextX = NumberText(worldX);
  motion.readoutTextY = NumberText(worldY);
  WritePanelText(kReadoutX, y, ReadoutLine(motion.readoutTextX, motion.readoutTextY), kBitmapFont,
                 kReadoutColour);
}

namespace {

// v with the given decimals into buffer; a value that rounds to zero without a sign.
void FixedText(double v, int decimals, char (&buffer)[64]) {
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  bool zero = true;
  for (const char* p = buffer; *p; ++p) zero = zero && (*p == '-' || *p == '0' || *p == '.');
  if (zero && buffer[0] == '-') std::snprintf(buffer, sizeof buffer, "%.*f", decimals, 0.0);
}

bool SameText(double a, double b, int decimals) {
  char ta[64], tb[64];
  FixedText(a, decimals, ta);
  FixedText(b, decimals, tb);
  return std::strcmp(ta, tb) == 0;
}

}  // namespace

std::string PreciseCoordinates(int16_t x, int16_t y) {
  if (!programHooks.pixelToWorld) return "";
  double wx = 0, wy = 0, rightX = 0, rightY = 0, downX = 0, downY = 0;
  programHooks.pixelToWorld(x, y, wx, wy);
  programHooks.pixelToWorld(static_cast<int16_t>(x + 1), y, rightX, rightY);
  programHooks.pixelToWorld(x, static_cast<int16_t>(y + 1), downX, downY);
  int decimals = 4;
  while (decimals < 16 && (SameText(wx, rightX, decimals) || SameText(wy, downY, decimals))) ++decimals;
  char tx[64], ty[64], line[140];
  FixedText(wx, decimals, tx);
  FixedText(wy, decimals, ty);
  std::snprintf(line, sizeof line, "(%s,%s)", tx, ty);
  return line;
}
