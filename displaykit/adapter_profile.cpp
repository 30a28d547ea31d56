/*
 * Finds out which display adapter is present and keeps its kind, pixel limits and aspect ratio in
 * one shared profile, from which graphics is then opened in a colour or high-resolution mode.
 * Detection must come first: with the kind still 0, SetScreenMode opens nothing and TextRowY falls
 * back to 14-pixel rows. Callers set screenMode and backgroundColour in the profile before each
 * SetScreenMode.
 */
#include "displaykit/adapter_profile.h"

#include <string>

#include "displaykit/graphics/console.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/runtime.h"

AdapterProfile adapterProfile;

void ResetAdapterProfile() { adapterProfile = AdapterProfile{}; }

namespace {

[[noreturn]] void AbortStartUp(const char* name) {
  WriteConsoleLine(std::string(name) + "Wrong graphics adapter: program terminated.");
  EndProgram(1);
}

// Passes local copies, so anything OpenGraphics writes back to its arguments leaves the profile
// unchanged.
void OpenInProfileKind(int16_t mode) {
  int16_t kind = adapterProfile.adapterKind;
  OpenGraphics(kind, mode);
}

}  // namespace

void DetectAdapter() {
  if (RegisterLinkedDriver(LinkedDriver::Cga) < 0) AbortStartUp("CGA");
  if (RegisterLinkedDriver(LinkedDriver::EgaVga) < 0) AbortStartUp("EGA/VGA");
  if (RegisterLinkedDriver(LinkedDriver::Herc) < 0) AbortStartUp("Herc");
  if (RegisterLinkedFont() < 0) AbortStartUp("SansSerif");

  // When nothing is detected the mode stays as initialised here (0), which the CGA driver
  // does not have: the retry below then fails and the program ends with code 1.
  int16_t mode = 0;
  adapterProfile.adapterKind = 0;
  OpenGraphics(adapterProfile.adapterKind, mode);

  int16_t& kind = adapterProfile.adapterKind;
  // kind is a reference, so the substitute lands in the profile itself: Ega64 becomes EGA, any
  // other unlisted kind CGA. The mode from the first open is kept for the second.
  if (kind != kCga && kind != kEga && kind != kHercules) kind = kind == AdapterKind::Ega64 ? kEga : kCga;
  OpenGraphics(kind, mode);

  const int16_t error = GraphicsError();
  CloseGraphics();
  if (error != 0) EndProgram(1);

  // The aspect pairs are rows to columns in lowest terms: 350/640 gives 35/64, 348/720 gives
  // 87/180, 200/640 gives 5/16.
  switch (kind) {
    case kEga:
      adapterProfile.maxX = 639;
      adapterProfile.maxY = 349;
      adapterProfile.aspectNum = 35;
      adapterProfile.aspectDen = 64;
      adapterProfile.colourMaxX = 639;
      break;
    case kHercules:
      adapterProfile.maxX = 719;
      adapterProfile.maxY = 347;
      adapterProfile.aspectNum = 87;
      adapterProfile.aspectDen = 180;
      break;
    default:  // CGA
      adapterProfile.maxX = 639;
      adapterProfile.maxY = 199;
      adapterProfile.aspectNum = 5;
      adapterProfile.aspectDen = 16;
      adapterProfile.colourMaxX = 319;
      break;
  }
}

void SetScreenMode() {
  const int16_t kind = adapterProfile.adapterKind;
  if (adapterProfile.screenMode == kColourGraphicsMode) {
    switch (kind) {
      case kEga:
        OpenInProfileKind(GraphicsMode::EgaHigh);
        SetBackgroundColour(adapterProfile.backgroundColour);
        break;
      case kCga:
        OpenInProfileKind(GraphicsMode::CgaColour);
        // CGA alone changes width between the two modes, so maxX must follow each switch, here to
        // 319 and back to 639 in high resolution.
        adapterProfile.maxX = 319;
        SetBackgroundColour(adapterProfile.backgroundColour);
        break;
      case kHercules:
        OpenInProfileKind(GraphicsMode::HerculesMono);
        adapterProfile.maxX = 719;
        break;
      default:
        break;
    }
  } else if (adapterProfile.screenMode == kHighResGraphicsMode) {
    switch (kind) {
      case kEga:
        OpenInProfileKind(GraphicsMode::EgaHigh);
        SetBackgroundColour(adapterProfile.backgroundColour);
        break;
      case kCga:
        OpenInProfileKind(GraphicsMode::CgaHigh);
        adapterProfile.maxX = 639;
        SetDrawColour(7);
        break;
      case kHercules:
        OpenInProfileKind(GraphicsMode::HerculesMono);
        adapterProfile.maxX = 719;
        SetDrawColour(1);
        break;
      default:
        break;
    }
  }
}

int16_t TextRowY(int16_t row) {
  // Rows count from 1: row 24 starts at 23 * 8 = 184 on CGA and 23 * 14 = 322 elsewhere.
  return static_cast<int16_t>((row - 1) * (adapterProfile.adapterKind == kCga ? 8 : 14));
}
