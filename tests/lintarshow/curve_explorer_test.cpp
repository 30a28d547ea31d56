#include "lintarshow/curve_explorer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "curve_demo_fixture.h"
#include "displaykit/explore_input.h"
#include "displaykit/graphics/machine.h"
#include "lintarshow/curve_script.h"
#include "lintarshow/demo_screens.h"
#include "lintarshow/enlargement.h"
#include "lintarshow/enlargement_limits.h"
#include "lintarshow/plot_arena.h"
#include "lintarshow/plot_frame.h"
#include "support/explore_session.h"
#include "support/listed_keys.h"
#include "support/script_stretches.h"

namespace lintarshow {
namespace {

// The script's first box of scene 7 on each adapter, and the box's size there.
struct BoxCase {
  InstalledAdapter adapter;
  int16_t boxX, boxY;
  int16_t width, height;
};
constexpr BoxCase kBoxCases[] = {{InstalledAdapter::Cga, 150, 80, 63, 39},
                                 {InstalledAdapter::Ega, 300, 140, 127, 69},
                                 {InstalledAdapter::Hercules, 338, 139, 143, 69}};

// What the script drew in scene 7 and at the start of scene 8, as lines of calls.
struct ScriptPictures {
  std::vector<std::string> curvePair;       // the curve-pair screen, labels included
  std::vector<std::string> enlargement[3];  // each enlargement's redraw
  std::string firstBoxReadout;              // the readout the glide to the first box left
  std::vector<std::string> pairPanel;       // scene 7's first panel screen
};

ScriptPictures PlayScript(InstalledAdapter adapter) {
  FreshCurveDemo(adapter);
  ScriptStretches run;
  EXPECT_EQ(RunCurveDemo(), 0);
  ScriptPictures p;
  p.curvePair = CallLines(run.InScene(7, "Pause", 3).calls);
  for (int k = 0; k < 3; ++k) p.enlargement[k] = CallLines(run.InScene(7, "Pause", 4 + k).calls);
  // The stretch before the first enlargement's is the glide's last step.
  const size_t enlarged = static_cast<size_t>(&run.InScene(7, "Pause", 4) - run.stretches.data());
  p.firstBoxReadout = LastText(run.stretches[enlarged - 1].calls);
  return p;
}

bool IsCursorOrReadoutCall(const std::string& line) {
  for (const char* op : {"BackgroundColour", "SetDrawColour", "SetTextFont", "MovePen", "DrawText", "SaveImage",
                         "DrawRectangle"}) {
    if (line.rfind(op, 0) == 0) return true;
  }
  return false;
}

// Where `part` stands within `all` as a contiguous run; npos if it does not.
size_t Find(const std::vector<std::string>& all, const std::vector<std::string>& part) {
  if (part.empty() || part.size() > all.size()) return std::string::npos;
  for (size_t i = 0; i + part.size() <= all.size(); ++i) {
    if (std::equal(part.begin(), part.end(), all.begin() + static_cast<std::ptrdiff_t>(i))) return i;
  }
  return std::string::npos;
}

std::string ReadoutOf(const PlotFrame& frame, int16_t x, int16_t y) {
  const WorldPoint w = ScreenToWorld(frame, x, y);
  char text[64];
  std::snprintf(text, sizeof text, "(%.4f,%.4f)", w.x, w.y);
  return text;
}

// From a fresh start on each adapter: the curve-pair screen as the script draws it, the box walked
// to the script's first box of scene 7 with the script's readout, Enter drawing the script's first
// enlargement call for call, Backspace the curve-pair screen again, call for call and pixel for
// pixel; a click at the same place enlarges the same.
TEST(RunCurveExplorer, EnlargesAndGoesBackAsTheScriptDraws) {
  for (const BoxCase& c : kBoxCases) {
    SCOPED_TRACE(AdapterName(c.adapter));
    const ScriptPictures script = PlayScript(c.adapter);

    FreshCurveDemo(c.adapter);
    const std::vector<ExploreEvent> walk = Walk(0, 0, c.boxX, c.boxY);
    ExploreSession session({{walk}, {{Press(Key::Enter)}}, {{Press(Key::Backspace)}}});
    ASSERT_EQ(RunCurveExplorer(false), 0);
    ASSERT_EQ(session.phases.size(), 4u);
    const ExplorePhase& start = session.phases[0];
    const ExplorePhase& walked = session.phases[1];
    const ExplorePhase& enter = session.phases[2];
    const ExplorePhase& back = session.phases[3];

    const std::vector<std::string> startCalls = CallLines(start.calls);
    const size_t screenAt = Find(startCalls, script.curvePair);
    ASSERT_NE(screenAt, std::string::npos) << "the curve-pair screen as the script draws it";
    for (size_t i = screenAt + script.curvePair.size(); i < startCalls.size(); ++i) {
      EXPECT_TRUE(IsCursorOrReadoutCall(startCalls[i])) << startCalls[i];
    }
    EXPECT_EQ(start.status.level, 1);
    EXPECT_EQ(start.status.readout, ReadoutOf(*plotState.zoomFrame, 0, 0));
    EXPECT_TRUE(start.status.active);
    EXPECT_TRUE(start.advances.empty()) << "a new picture takes no time";

    EXPECT_EQ(walked.status.readout, script.firstBoxReadout);
    EXPECT_EQ(LastText(walked.calls), script.firstBoxReadout);
    EXPECT_EQ(walked.advances.size(), walk.size()) << "one cursor delay per move";

    const std::vector<std::string> enterCalls = CallLines(enter.calls);
    ASSERT_GE(enterCalls.size(), script.enlargement[0].size());
    EXPECT_EQ(std::vector<std::string>(enterCalls.begin(), enterCalls.begin() + script.enlargement[0].size()),
              script.enlargement[0]);
    char box[64];
    std::snprintf(box, sizeof box, "DrawRectangle %d %d %d %d", c.boxX, c.boxY, c.boxX + c.width - 1,
                  c.boxY + c.height - 1);
    EXPECT_EQ(enterCalls.back(), box) << "the box where it was, over the new frame";
    EXPECT_TRUE(enter.advances.empty());
    EXPECT_EQ(enter.status.level, 2);

    const std::vector<std::string> backCalls = CallLines(back.calls);
    ASSERT_GE(backCalls.size(), script.curvePair.size());
    EXPECT_EQ(std::vector<std::string>(backCalls.begin(), backCalls.begin() + script.curvePair.size()),
              script.curvePair);
    EXPECT_EQ(back.pixels, walked.pixels) << "the parent, the box and the readout as before Enter";
    EXPECT_EQ(back.status.level, 1);
    EXPECT_FALSE(exploreStatus.active) << "the explorer has returned";

    // The pointer: moved to the same place, then clicked.
    FreshCurveDemo(c.adapter);
    ExploreSession pointer({{{Pointer(ExploreEvent::Kind::PointerMove, c.boxX, c.boxY)}},
                            {{Pointer(ExploreEvent::Kind::PointerClick, c.boxX, c.boxY)}}});
    RunCurveExplorer(false);
    ASSERT_EQ(pointer.phases.size(), 3u);
    EXPECT_EQ(pointer.phases[1].status.readout, script.firstBoxReadout);
    EXPECT_EQ(pointer.phases[1].advances.size(), 1u) << "a jump is one move";
    EXPECT_EQ(CallLines(pointer.phases[2].calls), enterCalls);
  }
}

// Thrown by a watcher to stop the script at one of its timeline advances, as the host does.
struct ScriptStopped {};

class StopAt : public MachineObserver {
 public:
  StopAt(int scene, AdvanceKind kind, int n) : scene_(scene), kind_(kind), n_(n) { AttachObserver(this); }
  ~StopAt() override { DetachObserver(this); }
  void OnScene(const Machine&, int number, std::string_view) override { current_ = number; }
  void OnAdvance(const Machine&, int64_t, int32_t, AdvanceKind kind) override {
    if (current_ == scene_ && kind == kind_ && ++seen_ == n_) throw ScriptStopped{};
  }

 private:
  int scene_;
  AdvanceKind kind_;
  int n_;
  int current_ = 0;
  int seen_ = 0;
};

void PlayScriptUntil(int scene, AdvanceKind kind, int n) {
  StopAt stop(scene, kind, n);
  EXPECT_THROW(RunCurveDemo(), ScriptStopped);
}

// Taken over from the script during the closing screen: the third enlargement, then each frame
// above it drawn again exactly as the script first drew it (the steps it doubled before the later
// enlargements undone), up to the curve-pair screen, and no further.
TEST(RunCurveExplorer, FromTheScriptGoesBackUpTheScriptsOwnChain) {
  for (InstalledAdapter adapter : kPlotAdapters) {
    SCOPED_TRACE(AdapterName(adapter));
    const ScriptPictures script = PlayScript(adapter);

    FreshCurveDemo(adapter);
    PlayScriptUntil(8, AdvanceKind::Pause, 3);  // the last pause, under the coordinates
    ExploreSession session({{{Press(Key::Backspace)}}, {{Press(Key::Backspace)}}, {{Press(Key::Backspace)}},
                            {{Press(Key::Backspace)}}});
    ASSERT_EQ(RunCurveExplorer(true), 0);
    ASSERT_EQ(session.phases.size(), 5u);

    const std::vector<std::string>* expected[] = {&script.enlargement[2], &script.enlargement[1],
                                                  &script.enlargement[0], &script.curvePair};
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(testing::Message() << "level " << 4 - k);
      const std::vector<std::string> calls = CallLines(session.phases[k].calls);
      ASSERT_GE(calls.size(), expected[k]->size());
      EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + expected[k]->size()), *expected[k]);
      EXPECT_EQ(session.phases[k].status.level, 4 - k);
      EXPECT_EQ(calls.back().rfind("DrawRectangle 0 0 ", 0), 0u) << "the box at (0, 0)";
    }
    EXPECT_EQ(session.phases[4].status.message, kTopFrameMessage);
    EXPECT_TRUE(session.phases[4].calls.empty());
  }
}

// Taken over at other moments: during a panel (no plot on show: the curve-pair screen), and
// during a glide over the section (its frame drawn again, without the script's box).
TEST(RunCurveExplorer, FromTheScriptStartsOnThePlotOnShowOrTheCurvePair) {
  struct Case {
    int scene;
    AdvanceKind kind;
    int n;
    int16_t family;
    const char* what;
  };
  const Case cases[] = {{2, AdvanceKind::Pause, 1, 5, "product panel"},
                        {7, AdvanceKind::Pause, 2, 5, "scene 7's panel, after the section's enlargement"},
                        {6, AdvanceKind::CursorDelay, 20, 4, "mid-glide over the section"},
                        {5, AdvanceKind::Pause, 2, 3, "the parametric plot"}};
  const ScriptPictures script = PlayScript(InstalledAdapter::Ega);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshCurveDemo(InstalledAdapter::Ega);
    std::vector<std::string> plot;
    {
      ScriptStretches run;
      PlayScriptUntil(c.scene, c.kind, c.n);
      if (c.family != 5) {
        // The screen routine's own drawing: the stretch that ended with the plot's pause.
        for (const ScriptStretch& s : run.stretches) {
          if (s.scene == c.scene && s.endedBy == "Pause" && CallLines(s.calls).size() > 40) plot = CallLines(s.calls);
        }
      }
    }
    if (c.family == 5) plot = script.curvePair;
    ExploreSession session({});
    ASSERT_EQ(RunCurveExplorer(true), 0);
    const std::vector<std::string> calls = CallLines(session.phases[0].calls);
    ASSERT_FALSE(plot.empty());
    EXPECT_EQ(Find(calls, plot), 0u) << "drawn first, exactly as the script drew it";
    EXPECT_EQ(plotState.curveFamily, c.family);
    EXPECT_EQ(session.phases[0].status.level, 1);
    EXPECT_EQ(calls.back().rfind("DrawRectangle 0 0 ", 0), 0u);
  }
}

// Each digit shows its screen as the screen routine draws it, as a new top frame, and the box
// keeps its place; switching screens again and again uses no more records.
TEST(RunCurveExplorer, TheDigitsShowTheFiveScreens) {
  void (*const screens[])() = {&ShowRectangularScreen, &ShowPolarScreen, &ShowParametricScreen,
                               &ShowSectionScreen, &ShowCurvePairScreen};
  for (InstalledAdapter adapter : kPlotAdapters) {
    SCOPED_TRACE(AdapterName(adapter));
    std::vector<std::vector<std::string>> alone;
    for (auto* show : screens) {
      StartCurveDemo(adapter);
      CallLog log;
      show();
      alone.push_back(CallLines(log.calls));
    }

    FreshCurveDemo(adapter);
    const std::string digits = "1234554321";
    std::vector<int32_t> records;  // in use after each digit
    std::vector<int64_t> heap;
    auto count = [&] {
      records.push_back(PlotArenaRecordsInUse());
      heap.push_back(machine.heapTaken);
    };
    std::vector<ExploreBatch> batches = {{Walk(0, 0, 40, 30)}, {{Press(Key::Enter)}}};
    for (char d : digits) batches.push_back({{PressChar(d)}, count});
    batches.push_back({{}, count});
    ExploreSession session(batches);
    RunCurveExplorer(false);
    ASSERT_EQ(session.phases.size(), batches.size() + 1);
    for (size_t k = 0; k < digits.size(); ++k) {
      const size_t screen = static_cast<size_t>(digits[k] - '1');
      SCOPED_TRACE(testing::Message() << "key " << digits[k]);
      const ExplorePhase& phase = session.phases[k + 3];
      const std::vector<std::string> calls = CallLines(phase.calls);
      EXPECT_EQ(Find(calls, alone[screen]), 0u);
      EXPECT_EQ(phase.status.level, 1);
      EXPECT_EQ(calls.back().rfind("DrawRectangle 40 30 ", 0), 0u) << "the box kept its place";
      // A frame and curve 1's piece, and curve 2's piece on the two-curve screens.
      EXPECT_EQ(records[k + 1], screen == 0 || screen == 4 ? 3 : 2);
      EXPECT_EQ(heap[k + 1], heap[1]) << "no new heap";
    }
  }
}


std::vector<std::string> Ops(const std::vector<LoggedCall>& calls) {
  std::vector<std::string> out;
  for (const LoggedCall& c : calls) out.push_back(c.op);
  return out;
}

// Nothing above the top frame: Backspace and Home say so and draw nothing.
TEST(RunCurveExplorer, AtTheTopFrameBackspaceAndHomeOnlySaySo) {
  FreshCurveDemo(InstalledAdapter::Ega);
  ExploreSession session({{{Press(Key::Backspace)}}, {{Press(Key::Home)}}, {{Press(Key::Enter), Press(Key::Enter)}},
                          {{Press(Key::Home)}}});
  RunCurveExplorer(false);
  ASSERT_EQ(session.phases.size(), 5u);
  for (size_t k : {1u, 2u}) {
    EXPECT_TRUE(session.phases[k].calls.empty());
    EXPECT_EQ(session.phases[k].status.message, kTopFrameMessage);
    EXPECT_EQ(session.phases[k].status.level, 1);
  }
  EXPECT_EQ(session.phases[2].status.messageSerial, session.phases[1].status.messageSerial + 1) << "said again";
  EXPECT_EQ(session.phases[3].status.level, 3);
  EXPECT_EQ(session.phases[4].status.level, 1) << "Home from two levels down";
  EXPECT_EQ(session.phases[4].pixels, session.phases[0].pixels) << "the top frame with the box at (0, 0)";
}

// No room in the arena for the next enlargement: refused with nothing drawn or taken, and going
// back first makes the room. The room is counted exactly: one byte of heap short of the block the
// enlargement needs is a refusal, the block itself is enough.
TEST(RunCurveExplorer, RefusesAnEnlargementTheArenaHasNoRoomFor) {
  FreshCurveDemo(InstalledAdapter::Ega);
  constexpr int64_t kBlockBytes =
      static_cast<int64_t>(sizeof(PlotArenaBlock) + kPlotArenaSlotBytes * kPlotArenaSlotsPerBlock);
  struct Seen {
    int32_t records;
    int64_t heap;
  };
  std::vector<Seen> seen;
  auto note = [&] { seen.push_back({PlotArenaRecordsInUse(), machine.heapTaken}); };
  std::vector<ExploreBatch> batches;
  batches.push_back({{}, [] { machine.heapLimit = machine.heapTaken; }});  // no heap beyond what is taken
  for (int k = 0; k < 8; ++k) batches.push_back({{Press(Key::Enter)}, note});
  batches.push_back({{Press(Key::Backspace), Press(Key::Enter)}, note});
  batches.push_back({{Press(Key::Enter)}, [&] { note(); machine.heapLimit = machine.heapTaken + kBlockBytes - 1; }});
  batches.push_back({{Press(Key::Enter)}, [&] { note(); machine.heapLimit = machine.heapTaken + kBlockBytes; }});
  batches.push_back({{}, note});
  ExploreSession session(batches);
  RunCurveExplorer(false);
  ASSERT_EQ(session.phases.size(), batches.size() + 1);

  // Phases 2..9 are the eight Enters; seen[k] is taken before batch k + 2.
  int refused = -1;
  for (int k = 0; k < 8; ++k) {
    if (!session.phases[static_cast<size_t>(k) + 2].status.message.empty()) {
      refused = k;
      break;
    }
  }
  ASSERT_GE(refused, 1) << "the first block holds at least one enlargement";
  const ExplorePhase& refusal = session.phases[static_cast<size_t>(refused) + 2];
  EXPECT_EQ(refusal.status.message, "no room for a deeper enlargement: go back first");
  EXPECT_TRUE(refusal.calls.empty());
  EXPECT_EQ(refusal.status.level, refused + 1);
  EXPECT_EQ(seen[static_cast<size_t>(refused) + 1].records, seen[static_cast<size_t>(refused)].records);

  const ExplorePhase& backAndEnter = session.phases[10];
  EXPECT_EQ(backAndEnter.status.level, refused + 1) << "the frame built again in the room its old self left";
  const ExplorePhase& oneByteShort = session.phases[11];
  EXPECT_EQ(oneByteShort.status.level, refused + 1);
  EXPECT_TRUE(oneByteShort.calls.empty());
  const ExplorePhase& oneBlock = session.phases[12];
  EXPECT_EQ(oneBlock.status.level, refused + 2);
  EXPECT_EQ(seen.back().heap, seen[seen.size() - 2].heap + kBlockBytes) << "exactly one block taken";
}

// Enlarging again and again ends with a refusal while the reals still tell every pixel of the
// deepest frame apart (one step more and the sampling of a parent piece would stop advancing).
TEST(RunCurveExplorer, RefusesAWindowFinerThanTheRealsResolve) {
  for (InstalledAdapter adapter : kPlotAdapters) {
    SCOPED_TRACE(AdapterName(adapter));
    FreshCurveDemo(adapter);
    std::vector<ExploreBatch> batches = {{Walk(0, 0, 40, 20)}};
    for (int k = 0; k < 30; ++k) batches.push_back({{Press(Key::Enter)}});
    ExploreSession session(batches);
    RunCurveExplorer(false);
    int deepest = 0;
    std::string message;
    for (const ExplorePhase& p : session.phases) {
      if (!p.status.message.empty() && message.empty()) {
        message = p.status.message;
        EXPECT_TRUE(p.calls.empty());
      }
      deepest = std::max<int>(deepest, p.status.level);
    }
    EXPECT_EQ(message, "no deeper enlargement: the reals cannot resolve a finer window");
    EXPECT_GE(deepest, 12);
    const PlotFrame& f = *plotState.zoomFrame;
    EXPECT_EQ(f.level, deepest);
    const WorldPoint far = FrameFarCorner(f.xLeft, f.yTop, f.xScale, f.yScale);
    double previous = ScreenToWorld(f, 0, 0).x;
    for (int16_t column = 0; column <= adapterProfile.maxX; ++column) {
      const WorldPoint w = ScreenToWorld(f, column, 0);
      if (column > 0) {
        ASSERT_GT(w.x, previous) << "column " << column;
      }
      previous = w.x;
      ASSERT_EQ(WorldToScreen(f, w.x, f.yTop).column, column);
    }
    for (int16_t row = 0; row <= adapterProfile.maxY; ++row) {
      ASSERT_EQ(WorldToScreen(f, f.xLeft, ScreenToWorld(f, 0, row).y).row, row);
    }
    EXPECT_GT(far.x, f.xLeft);
  }
}

// A frame built under other curve constants (level 0) keeps its own refusal: three console lines
// in low intensity, nothing drawn, the frame unchanged; the status repeats the first line.
TEST(RunCurveExplorer, LeavesTheLevelZeroRefusalToTheEnlargement) {
  FreshCurveDemo(InstalledAdapter::Ega);
  PlotFrame* frame = nullptr;
  ExploreSession session({{{Press(Key::Enter)}, [&] {
                             frame = plotState.zoomFrame;
                             frame->level = 0;
                           }}});
  RunCurveExplorer(false);
  ASSERT_EQ(session.phases.size(), 2u);
  EXPECT_EQ(session.consoleLines,
            (std::vector<std::string>{kLevelZeroMessage[0], kLevelZeroMessage[1], kLevelZeroMessage[2]}));
  EXPECT_EQ(session.phases[1].status.message, kLevelZeroMessage[0]);
  for (const std::string& op : Ops(session.phases[1].calls)) {
    EXPECT_TRUE(op == "SetLowIntensity" || op == "ConsoleLine") << op;
  }
  EXPECT_EQ(plotState.zoomFrame, frame);
  EXPECT_EQ(frame->child, nullptr);
}


// The calls from the last screen opened on.
std::vector<std::string> AfterLastScreen(const std::vector<LoggedCall>& calls) {
  size_t last = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].op == "OpenGraphics") last = i;
  }
  return CallLines(calls, last, calls.size() - last);
}

// Typed at the prompt, each kind of curve is drawn as the same curves from the command line are
// when explore mode starts on them, call for call, with the box where it was; walking the box and
// enlarging then give the same pictures.
TEST(RunCurveExplorer, TypedCurvesAreDrawnAsTheCommandLinesCurves) {
  const struct {
    const char* typed;
    CurveFormulaKind kind;
    std::vector<std::string> given;
  } cases[] = {
      {"y = sin(x); y = sin(4*x)", CurveFormulaKind::Rectangular, {"y = sin(x)", "y = sin(4*x)"}},
      {"y = ln(x)", CurveFormulaKind::Rectangular, {"y = ln(x)"}},
      {"r = 1 + 2*sin(5*t)", CurveFormulaKind::Polar, {"r = 1 + 2*sin(5*t)"}},
      {"x = cos(3*t); y = sin(5*t)", CurveFormulaKind::Parametric, {"x = cos(3*t); y = sin(5*t)"}},
  };
  const std::vector<ExploreEvent> walk = Walk(0, 0, 40, 30);
  for (InstalledAdapter adapter : kPlotAdapters) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << AdapterName(adapter) << ": " << c.typed);
      FreshCurveDemo(adapter);
      GiveUserCurves(c.kind, c.given);
      std::vector<ExplorePhase> given;
      {
        ExploreSession session({{walk}, {{Press(Key::Enter)}}});
        RunCurveExplorer(false);
        given = session.phases;
      }
      ASSERT_EQ(given.size(), 3u);

      FreshCurveDemo(adapter);
      ExploreSession session({{TypedAtThePrompt(c.typed)}, {walk}, {{Press(Key::Enter)}}});
      RunCurveExplorer(false);
      ASSERT_EQ(session.phases.size(), 4u);
      const ExplorePhase& typed = session.phases[1];
      EXPECT_EQ(AfterLastScreen(typed.calls), AfterLastScreen(given[0].calls));
      EXPECT_FALSE(typed.status.promptOpen);
      EXPECT_EQ(typed.status.level, 1);
      EXPECT_TRUE(typed.advances.empty()) << "neither the prompt nor the picture takes time";
      EXPECT_EQ(session.phases[2].pixels, given[1].pixels);
      EXPECT_EQ(session.phases[2].status.readout, given[1].status.readout);
      EXPECT_EQ(CallLines(session.phases[3].calls), CallLines(given[2].calls)) << "the same enlargement";
      EXPECT_EQ(session.phases[3].status.level, 2);
    }
  }
}

// While the prompt is open, every key is the prompt's and the pointer does nothing: no box moves,
// no screen or enlargement, no time; an error leaves the curves on show. Escape puts back the
// picture under the prompt exactly, and the box walks on from there as if there had been none.
TEST(RunCurveExplorer, ThePromptTakesEveryKeyAndEscapePutsThePictureBack) {
  const std::vector<ExploreEvent> on = Walk(300, 140, 315, 150);
  FreshCurveDemo(InstalledAdapter::Ega);
  std::vector<ExplorePhase> plain;
  {
    ExploreSession session({{Walk(0, 0, 300, 140)}, {on}});
    RunCurveExplorer(false);
    plain = session.phases;
  }

  FreshCurveDemo(InstalledAdapter::Ega);
  std::vector<ExploreEvent> keys = {PressChar('e'),
                                    PressChar('2'),
                                    Press(Key::Enter),
                                    Press(Key::Backspace),
                                    Press(Key::Right, true),
                                    Press(Key::Down),
                                    Press(Key::Up),
                                    Press(Key::Home),
                                    PressChar('q'),
                                    Pointer(ExploreEvent::Kind::PointerMove, 10, 10),
                                    Pointer(ExploreEvent::Kind::PointerClick, 10, 10),
                                    Press(Key::Enter)};
  ExploreSession session({{Walk(0, 0, 300, 140)}, {keys}, {{Press(Key::Escape)}}, {on}});
  RunCurveExplorer(false);
  ASSERT_EQ(session.phases.size(), 5u);
  const ExplorePhase& walked = session.phases[1];
  const ExplorePhase& open = session.phases[2];
  EXPECT_TRUE(open.status.promptOpen);
  EXPECT_EQ(open.status.level, 1);
  EXPECT_EQ(open.status.readout, walked.status.readout);
  EXPECT_TRUE(open.advances.empty());
  for (const LoggedCall& call : open.calls) {
    ASSERT_NE(call.op, "OpenGraphics");
    ASSERT_NE(call.op, "DrawRectangle") << "the box is not drawn anew";
  }
  EXPECT_EQ(curveExplorer.prompt.text, "q2") << "typed, and the q put where the place was moved to";
  EXPECT_NE(Find(CallLines(open.calls), {"DrawText 'expected 'y =' at 1'"}), std::string::npos);
  EXPECT_EQ(userCurves.kind, CurveFormulaKind::None);

  const ExplorePhase& cancelled = session.phases[3];
  EXPECT_FALSE(cancelled.status.promptOpen);
  EXPECT_EQ(cancelled.pixels, walked.pixels);
  EXPECT_EQ(session.phases[4].pixels, plain[2].pixels);
  EXPECT_EQ(session.phases[4].status.readout, plain[2].status.readout);
}

// An error on the 40-column screen, in the command line's words shortened to the row, with its
// caret; the text mended where the error put the place, and then drawn.
TEST(RunCurveExplorer, AnErrorIsShownOnThePromptAndTheTextMended) {
  FreshCurveDemo(InstalledAdapter::Cga);
  std::vector<ExploreEvent> mend = {PressChar('*'), Press(Key::Enter)};
  ExploreSession session({{TypedAtThePrompt("y = 2 3")}, {mend}});
  RunCurveExplorer(false);
  ASSERT_EQ(session.phases.size(), 3u);
  const std::vector<std::string> calls = CallLines(session.phases[1].calls);
  // The words on row 23, the caret under the '3' on row 25 ("> " first, as the command line
  // indents the formula by two), two pixels below the row's top on CGA (PromptCaretY).
  EXPECT_NE(Find(calls, {"MovePen 0 176", "DrawText 'unexpected number '3' at 7'"}), std::string::npos);
  EXPECT_NE(Find(calls, {"MovePen 0 194", "DrawText '        ^'"}), std::string::npos);
  EXPECT_TRUE(session.phases[1].status.promptOpen);
  EXPECT_FALSE(session.phases[2].status.promptOpen);
  EXPECT_EQ(userCurves.kind, CurveFormulaKind::Rectangular);
  EXPECT_STREQ(userCurves.labels[0], "y = 2 *3");
}

// The curves typed are given back when others are typed and by the reset, which puts the host's
// back (none, for a run that plays the script again); the prompt recalls the formulas drawn,
// newest first.
TEST(RunCurveExplorer, TypedCurvesAreGivenBackAndTheHostsPutBack) {
  FreshCurveDemo(InstalledAdapter::Ega);
  {
    ExploreSession session(std::vector<ExploreBatch>{{TypedAtThePrompt("y = x")}});
    RunCurveExplorer(false);
  }
  EXPECT_EQ(userCurves.kind, CurveFormulaKind::Rectangular);
  ResetCurveDemo();
  EXPECT_EQ(userCurves.kind, CurveFormulaKind::None);
  EXPECT_EQ(userCurves.formulas[0].code, nullptr);

  GiveUserCurves(CurveFormulaKind::Rectangular, {"y = x"});
  const FormulaCode* hosts = userCurves.formulas[0].code;
  std::string recalled[2];
  ExploreSession session({{TypedAtThePrompt("r = t")},
                          {TypedAtThePrompt("y = 2*x")},
                          {{PressChar('e'), Press(Key::Up)}},
                          {{Press(Key::Up)}, [&] { recalled[0] = curveExplorer.prompt.text; }}});
  RunCurveExplorer(false);
  recalled[1] = curveExplorer.prompt.text;
  EXPECT_EQ(recalled[0], "y = 2*x");
  EXPECT_EQ(recalled[1], "r = t");
  EXPECT_EQ(userCurves.kind, CurveFormulaKind::Rectangular);
  EXPECT_STREQ(userCurves.labels[0], "y = 2*x");
  EXPECT_NE(userCurves.formulas[0].code, hosts);

  ResetCurveDemo();
  EXPECT_EQ(userCurves.formulas[0].code, hosts);
  EXPECT_STREQ(userCurves.labels[0], "y = x");
  EXPECT_EQ(curveExplorer.prompt.historyCount, 0);
  EXPECT_FALSE(curveExplorer.typedCurvesShown);
  ForgetUserCurves();
}

// Every key the help lists in explore mode does what the help says: each entry of the table the
// help is made from, each of its keys, pressed two enlargements down with the box at (40, 30);
// and every entry has its check here, so a key added to the table without one fails.
TEST(RunCurveExplorer, EveryListedKeyDoesWhatItsHelpSays) {
  void (*const screens[])() = {&ShowRectangularScreen, &ShowPolarScreen, &ShowParametricScreen,
                               &ShowSectionScreen, &ShowCurvePairScreen};
  std::vector<std::vector<std::string>> alone;
  for (auto* show : screens) {
    StartCurveDemo(InstalledAdapter::Ega);
    CallLog log;
    show();
    alone.push_back(CallLines(log.calls));
  }
  const ListedKeyCase cases[] = {
      {"Arrows",
       [](const ExplorePhase& before, const ExplorePhase& after, const KeyPress&) {
         EXPECT_NE(after.status.readout, before.status.readout) << "the box moved";
         EXPECT_EQ(after.advances.size(), 1u) << "one glide step";
         EXPECT_EQ(after.status.level, before.status.level);
       }},
      {"Enter",
       [](const ExplorePhase& before, const ExplorePhase& after, const KeyPress&) {
         EXPECT_EQ(after.status.level, before.status.level + 1) << "the boxed region enlarged";
       }},
      {"Backspace",
       [](const ExplorePhase& before, const ExplorePhase& after, const KeyPress&) {
         EXPECT_EQ(after.status.level, before.status.level - 1) << "the parent frame";
       }},
      {"Home",
       [](const ExplorePhase&, const ExplorePhase& after, const KeyPress&) {
         EXPECT_EQ(after.status.level, 1) << "the top frame";
       }},
      {"1 .. 5",
       [&](const ExplorePhase&, const ExplorePhase& after, const KeyPress& key) {
         EXPECT_EQ(Find(CallLines(after.calls), alone[static_cast<size_t>(key.ch - '1')]), 0u) << "its screen";
       }},
      OpensThePrompt("e", "the formula prompt"),
  };
  CheckEveryListedKey(kCurveExploreKeys, cases, [](const KeyPress& key, std::vector<ExplorePhase>& phases) {
    FreshCurveDemo(InstalledAdapter::Ega);
    ExploreSession session({{Walk(0, 0, 40, 30)}, {{Press(Key::Enter)}}, {{Press(Key::Enter)}}, {{PressOf(key)}}});
    ASSERT_EQ(RunCurveExplorer(false), 0);
    ASSERT_EQ(session.phases.size(), 5u);
    ASSERT_EQ(session.phases[3].status.level, 3);
    phases = std::move(session.phases);
  });
}

}  // namespace
}  // namespace lintarshow
