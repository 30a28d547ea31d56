#include "lintarshow/curve_explorer.h"

#include <iterator>

#include "displaykit/explore_cursor.h"
#include "displaykit/explore_input.h"
#include "displaykit/text_prompt.h"
#include "formula/formula_message.h"
#include "lintarshow/curve_script.h"
#include "lintarshow/demo_screens.h"
#include "lintarshow/enlargement.h"
#include "lintarshow/enlargement_limits.h"
#include "lintarshow/formula_screen.h"
#include "lintarshow/frame_drawing.h"
#include "lintarshow/plot_arena.h"
#include "lintarshow/plot_frame.h"
#include "lintarshow/typed_curves.h"
#include "lintarshow/user_curves.h"

namespace lintarshow {

CurveExplorer curveExplorer;

namespace {

void ReleaseUserCurves() {
  for (Formula& f : userCurves.formulas) ReleaseFormula(f);
}

}  // namespace

void ResetCurveExplorer() {
  if (curveExplorer.typedCurvesShown) {
    ReleaseUserCurves();
    userCurves = curveExplorer.handedOver;
  }
  curveExplorer = CurveExplorer{};
}

namespace {

using ScreenRoutine = void (*)();

// The screens by the digit that picks them.
constexpr ScreenRoutine kScreens[] = {&ShowRectangularScreen, &ShowPolarScreen, &ShowParametricScreen,
                                      &ShowSectionScreen, &ShowCurvePairScreen};
constexpr int kCurvePairScreen = 5;

CursorMotion& Box() {
  return curveExplorer.box;
}

// The box where it was, drawn afresh over the picture just drawn, with the readout of its corner
// in the frame now on show.
void BoxOverNewPicture() {
  ShowCursorByHand(Box(), Box().cursorX, Box().cursorY);
  exploreStatus.level = plotState.zoomFrame->level;
}

// A frame drawn as it was first shown: a fitted frame as its screen drew it, labels included; an
// enlargement as EnlargeFrame drew it.
void DrawAgain(const PlotFrame& frame) {
  DrawFrame(frame);
  if (!frame.parent) WriteScreenLabels();
}

PlotFrame* TopOf(PlotFrame* frame) {
  while (frame->parent) frame = frame->parent;
  return frame;
}

// A screen as a new top frame. The frames of the picture left behind are never shown again, so
// the whole arena is given back first: switching screens never uses up memory.
void ShowScreenOf(ScreenRoutine screen) {
  ReleaseWholePlotArena();
  PlotFrame* frame = TakePlotFrame();
  frame->curves[1] = TakeCurvePiece();  // the screens write curve 1's range into it
  plotState.sceneFrame = frame;
  plotState.zoomFrame = frame;
  plotState.enlargedFrame = frame;
  screen();
  BoxOverNewPicture();
}

void ShowScreen(int number) { ShowScreenOf(kScreens[number - 1]); }

// The script doubles a frame's step after drawing it and before enlarging it, so that its later
// enlargements sample more coarsely; explore mode does not. Each enlargement above the frame on
// show gets back the step it was drawn with, the one EnlargeFrame gave it: its parent's step as it
// stood then, over the factor. Bottom-up, so that each parent is read before it is put back.
void UndoScriptDoublings(PlotFrame* shown) {
  for (PlotFrame* f = shown->parent; f && f->parent; f = f->parent) {
    f->paramStep = f->parent->paramStep / kBoxZoomFactor;
  }
}

void TakeOverScriptPicture() {
  PlotFrame* shown = scriptScreen.plotOnShow;
  if (!shown) {
    ShowScreen(kCurvePairScreen);
    return;
  }
  UndoScriptDoublings(shown);
  plotState.zoomFrame = shown;
  DrawAgain(*shown);
  BoxOverNewPicture();
}

void Enlarge() {
  PlotFrame* const parent = plotState.zoomFrame;
  const int16_t x = Box().cursorX;
  const int16_t y = Box().cursorY;
  if (parent->level != 0) {
    const EnlargementCheck check = CheckEnlargement(*parent, x, y, kBoxZoomFactor);
    if (check != EnlargementCheck::Possible) {
      SetExploreMessage(EnlargementRefusal(check));
      return;
    }
  }
  EnlargeFrame(plotState.zoomFrame, x, y, kBoxZoomFactor);
  if (plotState.zoomFrame == parent) {  // refused, with its own console lines; nothing was drawn
    SetExploreMessage(kLevelZeroMessage[0]);
    return;
  }
  BoxOverNewPicture();
}

void ShowFrame(PlotFrame* frame) {
  if (frame == plotState.zoomFrame) {
    SetExploreMessage(kTopFrameMessage);
    return;
  }
  plotState.zoomFrame = frame;
  DrawAgain(*frame);
  BoxOverNewPicture();
}

void GoBack() {
  PlotFrame* const parent = plotState.zoomFrame->parent;
  ShowFrame(parent ? parent : plotState.zoomFrame);
}

TextPrompt& Prompt() {
  return curveExplorer.prompt;
}

void OpenFormulaPrompt() {
  OpenTextPrompt(Prompt(), kFormulaMaxLength);
  SetExploreMessage("type y = F, y = F; y = G, r = F or x = F; y = G, then Enter (Escape: back)");
}

// The typed curves in place of those on show, drawn as the command line's are; or the error on
// the prompt, which stays open for the text to be mended.
void DrawTypedCurves() {
  CurveFormulas typed;
  FormulaError error;
  if (!CompileTypedCurves(Prompt().text, typed, error)) {
    ShowPromptError(Prompt(), FormulaErrorText(error, static_cast<size_t>(PromptColumns())), error.position);
    return;
  }
  RememberPromptText(Prompt());
  CloseTextPrompt(Prompt());
  if (curveExplorer.typedCurvesShown) {
    ReleaseUserCurves();  // typed before: ours to give back
  } else {
    curveExplorer.handedOver = userCurves;
    curveExplorer.typedCurvesShown = true;
  }
  userCurves = typed;
  ShowScreenOf(&ShowFormulaScreen);
}

void HandlePromptKey(const KeyPress& k) {
  switch (PromptKey(Prompt(), k)) {
    case PromptAction::Enter: DrawTypedCurves(); return;
    case PromptAction::Cancel: CancelTextPrompt(Prompt()); return;
    case PromptAction::Edited:
    case PromptAction::None: return;
  }
}

void ShowTopFrame(const KeyPress&) { ShowFrame(TopOf(plotState.zoomFrame)); }
void EnlargeKey(const KeyPress&) { Enlarge(); }
void GoBackKey(const KeyPress&) { GoBack(); }
void ShowScreenKey(const KeyPress& k) { ShowScreen(k.ch - '0'); }
void OpenFormulaPromptKey(const KeyPress&) { OpenFormulaPrompt(); }

constexpr ExploreKey kKeys[] = {
    {{{Key::Left}, {Key::Right}, {Key::Up}, {Key::Down}},
     "move the box (Shift: ten pixels); the pointer moves it too",
     nullptr},
    {{{Key::Enter}}, "enlarge the boxed region (a click there does the same)", &EnlargeKey},
    {{{Key::Backspace}}, "back to the parent frame", &GoBackKey},
    {{{Key::Home}}, "back to the top frame", &ShowTopFrame},
    {{CharKey('1'), CharKey('2'), CharKey('3'), CharKey('4'), CharKey('5')},
     "the built-in screens: rectangular, polar, parametric, section, two curves",
     &ShowScreenKey},
    {{CharKey('e')}, "type formulas of your own", &OpenFormulaPromptKey},
};

void HandleKey(const KeyPress& k) {
  if (const ExploreKey* entry = FindExploreKey(kCurveExploreKeys, k); entry && entry->handle) entry->handle(k);
}

}  // namespace

const ExploreKeyTable kCurveExploreKeys{kKeys, std::size(kKeys)};

int RunCurveExplorer(bool fromScript) {
  ResetCurveExplorer();
  exploreStatus.active = true;
  if (fromScript) {
    TakeOverScriptPicture();
  } else {
    StartUpCurveDemo();
    // The person's own curves when there are any, else the enlargement scene's two curves.
    if (userCurves.kind != CurveFormulaKind::None) {
      ShowScreenOf(&ShowFormulaScreen);
    } else {
      ShowScreen(kCurvePairScreen);
    }
  }

  ExploreEvent event;
  while (NextExploreEvent(event)) {
    if (Prompt().open) {
      if (event.kind == ExploreEvent::Kind::Key) HandlePromptKey(event.key);
      continue;
    }
    int16_t x = 0;
    int16_t y = 0;
    if (CursorTargetOf(event, Box(), x, y)) StepCursorByHand(Box(), x, y);
    if (event.kind == ExploreEvent::Kind::PointerClick) {
      Enlarge();
    } else if (event.kind == ExploreEvent::Kind::Key) {
      HandleKey(event.key);
    }
  }
  CloseTextPrompt(Prompt());  // left open by the last key: shown as it stands
  exploreStatus.active = false;
  return 0;
}

}  // namespace lintarshow
