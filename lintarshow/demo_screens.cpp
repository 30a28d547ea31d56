#include "lintarshow/demo_screens.h"

#include <cstdint>

#include "displaykit/adapter_profile.h"
#include "displaykit/panel_text.h"
#include "lintarshow/demo_state.h"
#include "lintarshow/formula_screen.h"
#include "lintarshow/frame_drawing.h"
#include "lintarshow/plot_arena.h"
#include "lintarshow/plot_frame.h"
#include "lintarshow/range_finding.h"
#include "lintarshow/user_curves.h"

namespace lintarshow {

namespace {

constexpr int16_t kLabelFont = 0;
constexpr int16_t kLabelColour = 15;

// Whole: a formula of the person's may be longer than a panel line.
void WriteLabels(const ScreenSetup& s) {
  for (int n = 0; n < s.labelCount; ++n) {
    const ScreenLabel& label = s.labels[n];
    WriteLabelText(label.x, TextRowY(label.textRow), label.text, kLabelFont, kLabelColour);
  }
}

}  // namespace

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

constexpr ScreenSetup kRectangularScreen = {
    2, 1, true, 0.2, 0.05, -3.0, 3.0, false, {{2, 2, "y=sin(4x)"}, {2, 24, "y=sin(x)"}}, 2};
constexpr ScreenSetup kPolarScreen = {1, 2, true, 0.1, 0.03, -3.15, 3.15, true, {{2, 24, "r=sin(6t)"}}, 1};
constexpr ScreenSetup kParametricScreen = {
    1, 3, false, 0.1, 0.03, -3.15, 3.15, false, {{10, 23, "x=cos(3t)"}, {10, 24, "y=sin(5t)"}}, 2};
namespace {
constexpr ScreenSetup kSection = {1, 4, true, 0.1, 0.1, -3.15, 3.15, false, {{2, 2, "r=1+2cos(t)"}}, 1};
constexpr ScreenSetup kCurvePair = {
    2, 5, true, 0.3, 0.3, 0.01, 35.0, false, {{2, 2, "y = log(x) + sin(x)"}, {2, 20, "y = x/7"}}, 2};

constexpr const ScreenSetup* kScreens[] = {&kRectangularScreen, &kPolarScreen, &kParametricScreen, &kSection,
                                           &kCurvePair};

}  // namespace

void WriteScreenLabels() {
  if (plotState.curveFamily == kFormulaFamily) {
    WriteLabels(FormulaScreenSetup());
    return;
  }
  for (const ScreenSetup* s : kScreens) {
    if (s->curveFamily == plotState.curveFamily) WriteLabels(*s);
  }
}

void ShowRectangularScreen() {
  ShowScreen(kRectangularScreen);
}
void ShowPolarScreen() {
  ShowScreen(kPolarScreen);
}
void ShowParametricScreen() {
  ShowScreen(kParametricScreen);
}
void ShowSectionScreen() {
  ShowScreen(kSection);
}
void ShowCurvePairScreen() {
  ShowScreen(kCurvePair);
}

}  // namespace lintarshow
