#include "lintarshow/demo_screens.h"

#include <cstdint>

#include "displaykit/adapter_profile.h"
#include "displaykit/panel_text.h"
#include "lintarshow/demo_state.h"
#include "lintarshow/frame_drawing.h"
#include "lintarshow/plot_arena.h"
#include "lintarshow/plot_frame.h"
#include "lintarshow/range_finding.h"

namespace lintarshow {

namespace {

struct ScreenLabel {
  int16_t x;
  int16_t textRow;
  const char* text;
};

// What distinguishes one screen from another. The steps are the nearest reals to the decimals.
struct ScreenSetup {
  int16_t curveCount;
  int16_t curveFamily;
  bool colour;         // colour graphics; otherwise the 640-column high-resolution screen
  double rangingStep;  // paramStep while fitting
  double drawingStep;  // paramStep for drawing and for a later enlargement
  double tStart;
  double tEnd;
  bool widenWindow;  // widen the fitted window by half about its centre, horizontally
  ScreenLabel labels[2];
  int labelCount;
};

constexpr int16_t kLabelFont = 0;
constexpr int16_t kLabelColour = 15;

void WriteLabels(const ScreenSetup& s) {
  for (int n = 0; n < s.labelCount; ++n) {
    const ScreenLabel& label = s.labels[n];
    WritePanelText(label.x, TextRowY(label.textRow), label.text, kLabelFont, kLabelColour);
  }
}

void ShowScreen(const ScreenSetup& s) {
  PlotFrame& frame = *plotState.sceneFrame;

  plotState.curveCount = s.curveCount;
  colourMode = s.colour;
  // The width the fit divides by. The CGA colour screens are 320 columns wide; the parametric
  // plot is fitted to 640 columns on every adapter, even where its screen is wider.
  if (s.colour) {
    if (adapterProfile.adapterKind == kCga) adapterProfile.maxX = adapterProfile.colourMaxX;
  } else {
    adapterProfile.maxX = 639;
  }
  plotState.curveFamily = s.curveFamily;

  if (plotState.curveCount == 2) {
    frame.curves[2] = TakeCurvePiece();
    frame.curves[2]->next = nullptr;
  } else {
    frame.curves[2] = nullptr;
  }
  for (int16_t i = 1; i <= plotState.curveCount; ++i) frame.curves[i]->next = nullptr;
  frame.paramStep = s.rangingStep;
  for (int16_t i = 1; i <= plotState.curveCount; ++i) {
    frame.curves[i]->tStart = s.tStart;
    frame.curves[i]->tEnd = s.tEnd;
  }

  FitFrameToCurves();

  if (s.widenWindow) {
    frame.xLeft = frame.xLeft - adapterProfile.maxX / (4.0 * frame.xScale);
    frame.xScale = (frame.xScale * 2.0) / 3.0;
  }

  frame.paramStep = s.drawingStep;
  DrawFrame(frame);
  WriteLabels(s);
}

constexpr ScreenSetup kRectangular = {
    2, 1, true, 0.2, 0.05, -3.0, 3.0, false, {{2, 2, "y=sin(4x)"}, {2, 24, "y=sin(x)"}}, 2};
constexpr ScreenSetup kPolar = {1, 2, true, 0.1, 0.03, -3.15, 3.15, true, {{2, 24, "r=sin(6t)"}}, 1};
constexpr ScreenSetup kParametric = {
    1, 3, false, 0.1, 0.03, -3.15, 3.15, false, {{10, 23, "x=cos(3t)"}, {10, 24, "y=sin(5t)"}}, 2};
constexpr ScreenSetup kSection = {1, 4, true, 0.1, 0.1, -3.15, 3.15, false, {{2, 2, "r=1+2cos(t)"}}, 1};
constexpr ScreenSetup kCurvePair = {
    2, 5, true, 0.3, 0.3, 0.01, 35.0, false, {{2, 2, "y = log(x) + sin(x)"}, {2, 20, "y = x/7"}}, 2};

constexpr const ScreenSetup* kScreens[] = {&kRectangular, &kPolar, &kParametric, &kSection, &kCurvePair};

}  // namespace

void WriteScreenLabels() {
  for (const ScreenSetup* s : kScreens) {
    if (s->curveFamily == plotState.curveFamily) WriteLabels(*s);
  }
}

void ShowRectangularScreen() {
  ShowScreen(kRectangular);
}
void ShowPolarScreen() {
  ShowScreen(kPolar);
}
void ShowParametricScreen() {
  ShowScreen(kParametric);
}
void ShowSectionScreen() {
  ShowScreen(kSection);
}
void ShowCurvePairScreen() {
  ShowScreen(kCurvePair);
}

}  // namespace lintarshow
