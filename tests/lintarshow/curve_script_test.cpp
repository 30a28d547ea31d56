/*
 * Plays the whole curve demo on the simulated machine and checks what it leaves behind: pause
 * times, panel text, plotted lines, box walks, frame records and pixels. RunLog cuts the stream of
 * calls at the pauses, so a position in kPauses is also a position in log.stretches, and the k
 * constants name the stretches the tests look up. The tests that use it first reset the demo for
 * an adapter, then create the log, run the script to its end and only then inspect the stretches.
 * Expected positions are tabulated by adapter, because screen size and text pitch differ.
 */
#include "lintarshow/curve_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "curve_demo_fixture.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "displaykit/program_hooks.h"
#include "lintarshow/demo_screens.h"
#include "lintarshow/frame_drawing.h"
#include "lintarshow/plot_frame.h"

namespace lintarshow {
namespace {

// Records every call, and cuts the run at each pause (a cursor step's delay does not cut it):
// the calls made since the previous pause, the cursor delays among them, the plot state and the
// screen as they stand.
class RunLog : public CallLog {
 public:
  // The frame pointers serve to identify records, which the script goes on changing after the
  // pause: reading through zoomFrame once the run is over gives the final values. plot,
  // zoomFarCorner and pixels were taken at the pause itself, so use those for the state as it was
  // on that screen.
  struct Stretch {
    std::vector<LoggedCall> calls;  // made before this pause, after the previous one
    int32_t pause = 0;
    int32_t cursorDelays = 0;
    int32_t cursorDelayMs = 0;
    PlotSnapshot plot;
    PlotFrame* sceneFrame = nullptr;
    PlotFrame* zoomFrame = nullptr;
    PlotFrame* enlargedFrame = nullptr;
    WorldPoint zoomFarCorner{};  // zoomFrame's bottom-right world point on this screen
    std::vector<uint8_t> pixels;
  };

  void OnCall(const Machine& m, const CallRecord& call) override {
    CallLog::OnCall(m, call);
    // The base class has to log the call first, because calls.back() is read here as this call in
    // its logged form.
    current.calls.push_back(calls.back());
  }
  void OnAdvance(const Machine& m, int64_t from, int32_t ms, AdvanceKind kind) override {
    CallLog::OnAdvance(m, from, ms, kind);
    // Cursor delays are only counted. Cutting here would split one box walk into dozens of
    // stretches and shift the index of every later pause.
    if (kind == AdvanceKind::CursorDelay) {
      ++current.cursorDelays;
      current.cursorDelayMs += ms;
      return;
    }
    current.pause = ms;
    current.plot = SnapshotPlot();
    current.sceneFrame = plotState.sceneFrame;
    current.zoomFrame = plotState.zoomFrame;
    current.enlargedFrame = plotState.enlargedFrame;
    // The corner is worked out now, from the origin and scales the frame has at this pause.
    // Without a zoom frame it stays at zero.
    if (const PlotFrame* z = plotState.zoomFrame) current.zoomFarCorner = FrameFarCorner(z->xLeft, z->yTop, z->xScale, z->yScale);
    current.pixels = m.screen.pixels;
    // Rebuilding current right after the move gives the next stretch empty vectors and zero
    // counters; otherwise the delay counts would run on from one stretch into the next. Calls made
    // after the last pause stay in current and never reach stretches.
    stretches.push_back(std::move(current));
    current = Stretch{};
  }

  std::vector<Stretch> stretches;
  Stretch current;
};

// The pauses of the script, in order, and which of them follow a plot.
constexpr int32_t kPauses[] = {4000, 4000,                          // title, product family
                               500, 2500, 4000, 2500, 4000, 2500, 4000,  // the plot scenes
                               2500, 1000, 4000,                    // a section enlarged
                               300, 2000, 1500, 1500, 1500, 2000,   // two curves, three enlargements
                               2000, 1200, 5000};                   // reading off the coordinates
// A stretch holds what was drawn before its pause, so index 4 is the plot that stands during the
// 4000 ms of kPauses[4]. Adding or removing a pause in the script moves every constant behind it.
constexpr int kRectangularPlot = 4;
constexpr int kPolarPlot = 6;
constexpr int kParametricPlot = 8;
constexpr int kPlotScenesEnd = 9;  // stretches before this one hold the panels and the plot scenes
constexpr int kSectionPlot = 10;
constexpr int kSectionEnlarged = 11;
constexpr int kCurvePairPlot = 14;
constexpr int kPairEnlarged[] = {15, 16, 17};
constexpr int kRedrawn = 19;
constexpr int kLastScreen = 20;

// Ties a stretch of the run to the function that draws the same screen by itself, so the two can
// be compared line for line; colour is the mode passed on to ExpectPlot.
struct PlotScene {
  int stretch;
  void (*show)();
  bool colour;
};
constexpr PlotScene kPlotScenes[] = {{kRectangularPlot, &ShowRectangularScreen, true},
                                     {kPolarPlot, &ShowPolarScreen, true},
                                     {kParametricPlot, &ShowParametricScreen, false}};

TEST(RunCurveDemo, PlaysThePlotScenesAfterTheProductPanel) {
  for (InstalledAdapter adapter : kPlotAdapters) {
    SCOPED_TRACE(AdapterName(adapter));
    FreshCurveDemo(adapter);
    RunLog log;
    ASSERT_EQ(RunCurveDemo(), 0);
    EXPECT_FALSE(machine.graphicsOpen);

    std::vector<int32_t> pauses;
    for (const auto& s : log.stretches) pauses.push_back(s.pause);
    EXPECT_EQ(pauses, std::vector<int32_t>(std::begin(kPauses), std::end(kPauses)));
    // Indices 2 to 4 form one scene: 500 + 2500 for the panel in two parts and 4000 for the plot.
    EXPECT_EQ(std::accumulate(pauses.begin() + 2, pauses.begin() + 5, 0), 7000);
    EXPECT_EQ(pauses[5] + pauses[6], 6500);
    EXPECT_EQ(pauses[7] + pauses[8], 6500);

    // A stray line on a panel would not show up in the plot checks below. The lines of the first
    // nine stretches are therefore totalled and must equal those of the three plots alone.
    size_t everyLine = 0;
    for (int k = 0; k < kPlotScenesEnd; ++k) everyLine += LinesOf(log.stretches[k].calls).size();
    size_t plotLines = 0;
    for (const PlotScene& scene : kPlotScenes) {
      SCOPED_TRACE(testing::Message() << "plot before pause " << scene.stretch);
      const RunLog::Stretch& s = log.stretches[scene.stretch];
      ExpectPlot(s.calls, s.plot, scene.colour);
      plotLines += LinesOf(s.calls).size();
    }
    EXPECT_EQ(everyLine, plotLines) << "the panels draw text only";
  }
}

// The script hands each screen a state in which it draws exactly what it draws from a fresh start.
TEST(RunCurveDemo, EachPlotIsTheSameAsItsScreenDrawnAlone) {
  for (InstalledAdapter adapter : kPlotAdapters) {
    SCOPED_TRACE(AdapterName(adapter));
    FreshCurveDemo(adapter);
    // Only the lines are kept from the run: its log ends with the inner block, before the next log
    // is created. Each screen then gets its own StartCurveDemo, so nothing left by the previous
    // one can influence the match.
    std::vector<std::vector<Line>> inRun;
    {
      RunLog log;
      RunCurveDemo();
      for (const PlotScene& scene : kPlotScenes) inRun.push_back(LinesOf(log.stretches[scene.stretch].calls));
    }
    for (size_t k = 0; k < std::size(kPlotScenes); ++k) {
      StartCurveDemo(adapter);
      CallLog alone;
      kPlotScenes[k].show();
      EXPECT_EQ(LinesOf(alone.calls), inRun[k]) << "plot " << k;
    }
  }
}

TEST(RunCurveDemo, PanelsOfThePlotScenes) {
  for (const PanelPitch& c : kPanelPitches) {
    SCOPED_TRACE(AdapterName(c.adapter));
    FreshCurveDemo(c.adapter);
    RunLog log;
    RunCurveDemo();
    // Panel text as (y, text) of each DrawText in the stroked font, per stretch.
    auto panel = [&](std::initializer_list<int> stretches) {
      std::vector<std::pair<int32_t, std::string>> out;
      for (int k : stretches) {
        // Pen row and font start over in each stretch, so a text counts only if its own stretch
        // has selected font 3 before drawing it.
        int32_t y = 0;
        int32_t font = -1;
        for (const LoggedCall& call : log.stretches[k].calls) {
          if (call.op == "MovePen") y = call.args[1];
          if (call.op == "SetTextFont") font = call.args[0];
          if (call.op == "DrawText" && font == 3) out.emplace_back(y, call.text);
        }
      }
      return out;
    };
    const int32_t p = c.pitch;
    using Panel = std::vector<std::pair<int32_t, std::string>>;
    // The 500 ms pause falls in the middle of this panel, so stretches 2 and 3 are joined in
    // order. The blank line takes up a row of its own, which puts the two formulas at 5 * p and 6
    // * p.
    EXPECT_EQ(panel({2, 3}), (Panel{{0, "WITH LINTAR YOU CAN   "},
                                    {p, "  GRAPH IN            "},
                                    {2 * p, "     RECTANGULAR      "},
                                    {3 * p, "     COORDINATES      "},
                                    {4 * p, " "},
                                    {5 * p, "    Y = SIN(X)        "},
                                    {6 * p, "    Y = SIN(4*X)      "}}));
    EXPECT_EQ(panel({5}), (Panel{{60, "     OR GRAPH IN      "},
                                 {60 + p, "  POLAR COORDINATES   "},
                                 {60 + 2 * p, " "},
                                 {60 + 3 * p, "R = SIN(6*T)          "}}));
    EXPECT_EQ(panel({7}), (Panel{{60, "OR GRAPH IN           "},
                                 {60 + p, "PARAMETRIC COORDINATES"},
                                 {60 + 2 * p, ""},
                                 {60 + 3 * p, "X = COS(3*T)          "},
                                 {60 + 4 * p, "Y = SIN(5*T)          "}}));
  }
}

// Where the box is walked to: targets for the 320x200 screen, rescaled, with the script's own
// corrections on EGA and Hercules.
struct Corner {
  int32_t x;
  int32_t y;
  bool operator==(const Corner&) const = default;
};
struct BoxCase {
  InstalledAdapter adapter;
  // The fifth is rounded down: on Hercules, with last column 719 and last row 347, it gives 143 by
  // 69.
  int32_t width, height;  // the box: a fifth of the screen
  // An x of 150 becomes 300 on EGA and 338 on Hercules. The corrections show where plain scaling
  // fails: doubling 153 gives 306, but the last EGA box goes to 377.
  Corner corners[5];      // scene 6; scene 7's three boxes; scene 8
};
constexpr BoxCase kBoxCases[] = {
    {InstalledAdapter::Cga, 63, 39, {{150, 80}, {150, 80}, {120, 20}, {60, 100}, {153, 100}}},
    {InstalledAdapter::Ega, 127, 69, {{300, 140}, {300, 140}, {240, 35}, {120, 175}, {377, 219}}},
    {InstalledAdapter::Hercules, 143, 69, {{338, 139}, {338, 139}, {270, 35}, {135, 189}, {369, 162}}},
};
// Entry b is the stretch in which the box walks to corners[b], so both arrays must keep the same
// order.
constexpr int kBoxStretches[] = {kSectionEnlarged, kPairEnlarged[0], kPairEnlarged[1], kPairEnlarged[2], kLastScreen};

// x of the crossing of y = x / 7 and y = ln x + sin x near 4.1, by bisection.
double Crossing() {
  // The bracket must enclose a change of sign. At 3.9 the line is below the curve (0.557 against
  // 0.673), at 4.3 it is above (0.614 against 0.542).
  double a = 3.9;
  double b = 4.3;
  // Each round halves an interval of 0.4, so the limit of double precision is reached long before
  // 200 rounds; the remaining ones change nothing that matters.
  for (int i = 0; i < 200; ++i) {
    const double m = (a + b) / 2;
    const double fa = a / 7 - (std::log(a) + std::sin(a));
    const double fm = m / 7 - (std::log(m) + std::sin(m));
    (fa * fm <= 0 ? b : a) = m;
  }
  return a;
}

// Texts drawn in one font, with the pen position each was drawn at.
struct Drawn {
  int32_t x;
  int32_t y;
  std::string text;
  bool operator==(const Drawn&) const = default;
};
// Replays the pen and font settings to give each text its place. The position is that of the last
// MovePen, since DrawText is not taken to advance the pen here, and text drawn before any
// SetTextFont matches no real font.
std::vector<Drawn> TextsInFont(const std::vector<LoggedCall>& calls, int32_t font) {
  std::vector<Drawn> out;
  int32_t x = 0;
  int32_t y = 0;
  int32_t current = -1;
  for (const LoggedCall& call : calls) {
    if (call.op == "MovePen") {
      x = call.args[0];
      y = call.args[1];
    }
    if (call.op == "SetTextFont") current = call.args[0];
    if (call.op == "DrawText" && current == font) out.push_back({x, y, call.text});
  }
  return out;
}

TEST(RunCurveDemo, PausesOfAllEightScenesAndTheCursorDelays) {
  for (const BoxCase& c : kBoxCases) {
    SCOPED_TRACE(AdapterName(c.adapter));
    FreshCurveDemo(c.adapter);
    RunLog log;
    ASSERT_EQ(RunCurveDemo(), 0);
    EXPECT_EQ(machine.text.mode, 2);

    std::vector<int32_t> pauses;
    for (const auto& st : log.stretches) pauses.push_back(st.pause);
    ASSERT_EQ(pauses, std::vector<int32_t>(std::begin(kPauses), std::end(kPauses)));
    EXPECT_EQ(std::accumulate(pauses.begin() + 9, pauses.begin() + 12, 0), 7500);
    EXPECT_EQ(std::accumulate(pauses.begin() + 12, pauses.begin() + 18, 0), 8800);
    EXPECT_EQ(std::accumulate(pauses.begin() + 18, pauses.end(), 0), 8200);
    EXPECT_EQ(std::accumulate(pauses.begin(), pauses.end(), 0), 52500);

    // Every cursor step adds its delay and nothing else does; the pauses take the rest.
    int32_t steps = 0;
    // The walk covers x in steps of 10 and then of 1, y in steps of 5 and then of 1. For (150, 80)
    // that is 15 + 0 + 16 + 0 = 31 steps, for (377, 219) it is 37 + 7 + 43 + 4 = 91.
    for (const Corner& k : c.corners) steps += k.x / 10 + k.x % 10 + k.y / 5 + k.y % 5;
    int32_t delays = 0;
    int32_t delayMs = 0;
    for (const auto& st : log.stretches) {
      delays += st.cursorDelays;
      delayMs += st.cursorDelayMs;
    }
    EXPECT_EQ(delays, steps);
    EXPECT_EQ(delayMs, steps * machine.cursorDelayMs);
    // The clock must equal pauses plus cursor delays exactly, so drawing itself takes no simulated
    // time.
    EXPECT_EQ(machine.timeMs, 52500 + delayMs);
  }
}

TEST(RunCurveDemo, BoxTargetsOnEveryAdapter) {
  for (const BoxCase& c : kBoxCases) {
    SCOPED_TRACE(AdapterName(c.adapter));
    FreshCurveDemo(c.adapter);
    RunLog log;
    RunCurveDemo();
    ASSERT_EQ(log.stretches.size(), std::size(kPauses));
    for (size_t b = 0; b < std::size(kBoxStretches); ++b) {
      SCOPED_TRACE(testing::Message() << "box " << b);
      const RunLog::Stretch& st = log.stretches[kBoxStretches[b]];
      std::vector<LoggedCall> boxes;
      for (const LoggedCall& call : st.calls) {
        if (call.op == "DrawRectangle") boxes.push_back(call);
      }
      ASSERT_FALSE(boxes.empty());
      // Rectangles are given by inclusive corners, hence the - 1: the 63 by 39 box on CGA starts
      // as (0, 0, 62, 38) and ends its first walk as (150, 80, 212, 118).
      EXPECT_EQ(boxes.front().args, (std::vector<int32_t>{0, 0, c.width - 1, c.height - 1})) << "from the corner";
      const Corner want = c.corners[b];
      EXPECT_EQ(boxes.back().args,
                (std::vector<int32_t>{want.x, want.y, want.x + c.width - 1, want.y + c.height - 1}));
      EXPECT_EQ(st.cursorDelays, want.x / 10 + want.x % 10 + want.y / 5 + want.y % 5);
      // The extra box is the one drawn at the start, before any step: 31 steps give 32 rectangles.
      EXPECT_EQ(boxes.size(), static_cast<size_t>(st.cursorDelays + 1)) << "one box per step, no wrap";
    }
  }
}

TEST(RunCurveDemo, FramesThroughTheEnlargementScenes) {
  const double xCross = Crossing();
  const double yCross = xCross / 7;
  for (InstalledAdapter adapter : kPlotAdapters) {
    SCOPED_TRACE(AdapterName(adapter));
    FreshCurveDemo(adapter);
    RunLog log;
    RunCurveDemo();
    ASSERT_EQ(log.stretches.size(), std::size(kPauses));
    // The frame seen at the first pause, before any plot, serves as the reference for telling
    // reuse of the start-up record from a new one.
    PlotFrame* const startUp = log.stretches[0].sceneFrame;

    // Scene 6: the section frame is the start-up record; its enlargement replaces sceneFrame.
    const RunLog::Stretch& section = log.stretches[kSectionPlot];
    EXPECT_EQ(section.sceneFrame, startUp);
    EXPECT_EQ(section.zoomFrame, startUp);
    const RunLog::Stretch& sectionChild = log.stretches[kSectionEnlarged];
    ASSERT_NE(sectionChild.sceneFrame, startUp);
    EXPECT_EQ(sectionChild.zoomFrame, startUp) << "the readout converted with the section frame";
    EXPECT_EQ(sectionChild.enlargedFrame, sectionChild.sceneFrame);
    EXPECT_EQ(sectionChild.plot.frame.level, 2);
    EXPECT_EQ(sectionChild.plot.frame.parent, startUp);
    // The section is drawn with step 0.1 and the box is a fifth of the screen, which agrees with a
    // child step of 0.1 / 5 = 0.02.
    EXPECT_NEAR(sectionChild.plot.frame.paramStep, 0.02, 1e-15);
    EXPECT_NE(sectionChild.plot.frame.curves[1], nullptr);
    // Curves are numbered from 1 and the section has a single one, so the second slot must stay
    // empty in the child too.
    EXPECT_EQ(sectionChild.plot.frame.curves[2], nullptr);

    // Scene 7: the two curves reuse that record, which is enlarged three times over.
    const RunLog::Stretch& pair = log.stretches[kCurvePairPlot];
    EXPECT_EQ(pair.sceneFrame, sectionChild.sceneFrame);
    EXPECT_EQ(pair.zoomFrame, pair.sceneFrame);
    EXPECT_EQ(pair.enlargedFrame, pair.sceneFrame);
    // The record was at level 2 as the section's enlargement; as the frame of a new plot it has to
    // start again at 1.
    EXPECT_EQ(pair.plot.frame.level, 1);

    // The numbers fit a child taking a fifth of its parent's already doubled step: 0.12 / 5 =
    // 0.024, doubled to 0.048 when it becomes a parent itself, and 0.048 / 5 = 0.0096 for the
    // third, which has no child.
    const double steps[] = {0.12, 0.048, 0.0096};  // after the later doublings of the parents
    const RunLog::Stretch* parentStretch = &pair;
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(testing::Message() << "enlargement " << k + 1);
      const RunLog::Stretch& st = log.stretches[kPairEnlarged[k]];
      // z and parent are the live records as the run left them, which is why the steps above
      // include later doublings. The far corners come from the stretches, as they were at each
      // pause.
      const PlotFrame& z = *st.zoomFrame;
      const PlotFrame& parent = *parentStretch->zoomFrame;
      EXPECT_EQ(z.level, 2 + k);
      EXPECT_EQ(z.parent, &parent);
      EXPECT_EQ(parent.child, &z);
      EXPECT_EQ(st.enlargedFrame, &z);
      EXPECT_NEAR(z.paramStep, steps[k], 1e-15);
      for (int i = 1; i <= 2; ++i) EXPECT_NE(z.curves[i], nullptr) << "curve " << i << " crosses the window";
      // The box lies within the screen, so the child's window within the parent's; the crossing
      // of the two curves stays inside every window.
      EXPECT_GE(z.xLeft, parent.xLeft);
      // World y grows upward while rows grow downward, so a window inside its parent has a lower
      // top and a higher bottom.
      EXPECT_LE(z.yTop, parent.yTop);
      EXPECT_LE(st.zoomFarCorner.x, parentStretch->zoomFarCorner.x);
      EXPECT_GE(st.zoomFarCorner.y, parentStretch->zoomFarCorner.y);
      EXPECT_TRUE(z.xLeft <= xCross && xCross <= st.zoomFarCorner.x);
      EXPECT_TRUE(st.zoomFarCorner.y <= yCross && yCross <= z.yTop);
      parentStretch = &st;
    }
    EXPECT_EQ(log.stretches[kPairEnlarged[2]].zoomFrame->child, nullptr);
    EXPECT_EQ(plotState.zoomFrame, log.stretches[kPairEnlarged[2]].zoomFrame);
  }
}

TEST(RunCurveDemo, TheLastScreenShowsTheThirdEnlargementTheBoxAtTheCrossingAndItsCoordinates) {
  const double xCross = Crossing();
  for (const BoxCase& c : kBoxCases) {
    SCOPED_TRACE(AdapterName(c.adapter));
    FreshCurveDemo(c.adapter);
    RunLog log;
    RunCurveDemo();
    ASSERT_EQ(log.stretches.size(), std::size(kPauses));
    const PlotFrame& z = *log.stretches[kPairEnlarged[2]].zoomFrame;

    // A panel was shown between these two stretches, so the picture had to be drawn anew;
    // comparing all pixels proves that the redraw lost nothing, labels included.
    EXPECT_EQ(log.stretches[kRedrawn].pixels, log.stretches[kPairEnlarged[2]].pixels)
        << "the third enlargement, redrawn as it was";
    const RunLog::Stretch& last = log.stretches[kLastScreen];
    for (const LoggedCall& call : last.calls) EXPECT_NE(call.op, "OpenGraphics") << "drawn over the redraw";

    // The box's corner sits on the crossing of the two curves, within two pixels.
    const Corner corner = c.corners[4];
    const PixelPoint crossing = WorldToScreen(z, xCross, xCross / 7);
    EXPECT_LE(std::abs(crossing.column - corner.x), 2);
    EXPECT_LE(std::abs(crossing.row - corner.y), 2);

    // A text row starts at (row - 1) times the character height, 8 pixels on CGA and 14 on the
    // other two: row 20 is 19 * 8 = 152 or 19 * 14 = 266.
    const int32_t row20 = c.adapter == InstalledAdapter::Cga ? 152 : 266;
    const int32_t row21 = c.adapter == InstalledAdapter::Cga ? 160 : 280;
    const int32_t row24 = c.adapter == InstalledAdapter::Cga ? 184 : 322;
    const std::vector<Drawn> texts = TextsInFont(last.calls, 0);
    ASSERT_GE(texts.size(), 4u);
    // The first string has 15 characters including its trailing space, so at 8 pixels each the
    // next one starts at 16 + 120 = 136.
    EXPECT_EQ(std::vector<Drawn>(texts.end() - 3, texts.end()),
              (std::vector<Drawn>{{16, row20, "COORDINATES OF "}, {136, row20, "UPPER LEFT"}, {16, row21, "CORNER OF BOX:"}}));
    // The readout drawn last, in the third enlargement's world.
    const Drawn& readout = texts[texts.size() - 4];
    EXPECT_EQ(readout.x, 1);
    EXPECT_EQ(readout.y, row24);
    // The expected text is computed from the box corner through the third enlargement, so a
    // readout converted with another frame would fail here.
    const WorldPoint w = ScreenToWorld(z, static_cast<int16_t>(corner.x), static_cast<int16_t>(corner.y));
    char expected[64];
    std::snprintf(expected, sizeof expected, "(%.4f,%.4f)", w.x, w.y);
    EXPECT_EQ(readout.text, expected);
    EXPECT_NEAR(w.x, xCross, 0.002);
    EXPECT_NEAR(w.y, xCross / 7, 0.002);
  }
}

TEST(RunCurveDemo, PanelsOfTheEnlargementScenes) {
  for (const PanelPitch& c : kPanelPitches) {
    SCOPED_TRACE(AdapterName(c.adapter));
    FreshCurveDemo(c.adapter);
    RunLog log;
    RunCurveDemo();
    ASSERT_EQ(log.stretches.size(), std::size(kPauses));
    const int32_t p = c.pitch;
    EXPECT_EQ(TextsInFont(log.stretches[9].calls, 3), (std::vector<Drawn>{{0, 60, "OR ENLARGE A SECTION  "},
                                                                         {0, 60 + p, "OF A CURVE            "},
                                                                         {0, 60 + 2 * p, " "},
                                                                         {0, 60 + 3 * p, "R = 1 + 2*COS(T)      "}}));
    // The 300 ms pause splits this panel, so its two parts are joined before comparing.
    // TextsInFont starts afresh for the second part, which must therefore set its own font and pen
    // position.
    std::vector<Drawn> pairPanel = TextsInFont(log.stretches[12].calls, 3);
    const std::vector<Drawn> more = TextsInFont(log.stretches[13].calls, 3);
    pairPanel.insert(pairPanel.end(), more.begin(), more.end());
    EXPECT_EQ(pairPanel, (std::vector<Drawn>{{0, 0, "  YOU CAN EVEN GRAPH  "},
                                            {0, p, "    TWO CURVES AND    "},
                                            {0, 2 * p, "   ENLARGE A REGION   "},
                                            {0, 3 * p, "    SEVERAL TIMES     "},
                                            {0, 4 * p, " "},
                                            {0, 5 * p, "Y = SIN(X) + LOG(X)   "},
                                            {0, 6 * p, "Y = X/7               "}}));
    EXPECT_EQ(TextsInFont(log.stretches[18].calls, 3), (std::vector<Drawn>{{0, 40, "  AND READ OFF THE    "},
                                                                          {0, 40 + p, "   COORDINATES OF     "},
                                                                          {0, 40 + 2 * p, " THEIR INTERSECTION   "}}));
    // Each panel stands on a screen of its own.
    for (int k : {9, 12, 18}) {
      // The three operations are kept in order, so that finding OpenGraphics in front, and only
      // once, shows that no text was drawn before the screen was opened and none was wiped
      // afterwards.
      std::vector<std::string> ops;
      for (const LoggedCall& call : log.stretches[k].calls) {
        if (call.op == "OpenGraphics" || call.op == "DrawText" || call.op == "DrawLine") ops.push_back(call.op);
      }
      ASSERT_FALSE(ops.empty());
      EXPECT_EQ(ops.front(), "OpenGraphics") << "stretch " << k;
      EXPECT_EQ(std::count(ops.begin(), ops.end(), "OpenGraphics"), 1) << "stretch " << k;
      EXPECT_EQ(std::count(ops.begin(), ops.end(), "DrawLine"), 0) << "stretch " << k;
    }
  }
}

// At every pause the script knows which frame's plot it shows: none on a panel screen, the
// screen's frame after each plot, the child after each enlargement, the redrawn third one last.
TEST(RunCurveDemo, KnowsThePlotOnShowAtEveryPause) {
  FreshCurveDemo(InstalledAdapter::Ega);
  struct Watch : MachineObserver {
    std::vector<PlotFrame*> onShow;
    std::vector<PlotFrame*> zoom;
    std::vector<PlotFrame*> scene;
    void OnAdvance(const Machine&, int64_t, int32_t, AdvanceKind kind) override {
      // Leaving out the cursor delays keeps the recorded positions in step with kPauses.
      if (kind != AdvanceKind::Pause) return;
      onShow.push_back(scriptScreen.plotOnShow);
      zoom.push_back(plotState.zoomFrame);
      scene.push_back(plotState.sceneFrame);
    }
  } watch;
  AttachObserver(&watch);
  RunCurveDemo();
  // The observer is a local object registered by address, so it is detached before it goes out of
  // scope.
  DetachObserver(&watch);
  ASSERT_EQ(watch.onShow.size(), std::size(kPauses));
  for (size_t k = 0; k < watch.onShow.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "pause " << k);
    const int i = static_cast<int>(k);
    const bool plot = i == kRectangularPlot || i == kPolarPlot || i == kParametricPlot || i == kSectionPlot ||
                      i == kSectionEnlarged || i == kCurvePairPlot || (i >= kPairEnlarged[0] && i <= kPairEnlarged[2]) ||
                      i == kRedrawn || i == kLastScreen;
    if (!plot) {
      EXPECT_EQ(watch.onShow[k], nullptr);
    } else if (i <= kSectionEnlarged) {
      // Up to the section's enlargement the shown frame is sceneFrame, because zoomFrame still
      // points to the parent at that pause. From the curve pair on, zoomFrame follows the picture.
      EXPECT_EQ(watch.onShow[k], watch.scene[k]);
    } else {
      EXPECT_EQ(watch.onShow[k], watch.zoom[k]);
    }
  }
  ResetCurveDemo();
  EXPECT_EQ(scriptScreen.plotOnShow, nullptr);
}

TEST(InitCurveDemo, SetsUpThePlotStateLastWithTheReadoutHook) {
  FreshCurveDemo(InstalledAdapter::Cga);
  InitCurveDemo();
  EXPECT_FALSE(colourMode);
  ASSERT_NE(plotState.sceneFrame, nullptr);
  EXPECT_EQ(plotState.plotColour[1], 1) << "the colours follow the detected adapter";
  EXPECT_EQ(programHooks.pixelToWorld, &ZoomFramePixelToWorld);
  // The hook holds the address of the flag, not its value, so a screen that switches the mode
  // later is seen through it.
  EXPECT_EQ(programHooks.colourMode, &colourMode);

  ResetCurveDemo();
  EXPECT_EQ(plotState.sceneFrame, nullptr);
  EXPECT_EQ(programHooks.pixelToWorld, nullptr);
}

}  // namespace
}  // namespace lintarshow
