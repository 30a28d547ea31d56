#include "lintarshow/curve_script.h"

#include <gtest/gtest.h>

#include <array>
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

// Records every call, and cuts the run at each pause: the calls made since the previous pause and
// the plot state as it stands.
class RunLog : public CallLog {
 public:
  struct Stretch {
    std::vector<LoggedCall> calls;  // made before this pause, after the previous one
    int32_t pause = 0;
    PlotSnapshot plot;
  };

  void OnCall(const Machine& m, const CallRecord& call) override {
    CallLog::OnCall(m, call);
    current.push_back(calls.back());
  }
  void OnAdvance(const Machine& m, int64_t from, int32_t ms, AdvanceKind kind) override {
    CallLog::OnAdvance(m, from, ms, kind);
    Stretch s;
    s.calls = std::move(current);
    current.clear();
    s.pause = ms;
    s.plot = SnapshotPlot();
    stretches.push_back(std::move(s));
  }

  std::vector<Stretch> stretches;
  std::vector<LoggedCall> current;
};

// The pauses of the script, in order, and which of them follow a plot.
constexpr int32_t kPauses[] = {4000, 4000, 500, 2500, 4000, 2500, 4000, 2500, 4000};
constexpr int kRectangularPlot = 4;
constexpr int kPolarPlot = 6;
constexpr int kParametricPlot = 8;

struct PlotScene {
  int stretch;
  void (*show)();
  bool colour;
};
constexpr PlotScene kPlotScenes[] = {{kRectangularPlot, &ShowRectangularScreen, true},
                                     {kPolarPlot, &ShowPolarScreen, true},
                                     {kParametricPlot, &ShowParametricScreen, false}};

TEST(RunCurveDemo, PlaysThePlotScenesBetweenTheProductPanelAndTheEnding) {
  for (InstalledAdapter adapter : kPlotAdapters) {
    SCOPED_TRACE(AdapterName(adapter));
    FreshMachine(adapter);
    ResetCurveDemo();
    RunLog log;
    ASSERT_EQ(RunCurveDemo(), 0);
    EXPECT_FALSE(machine.graphicsOpen);

    std::vector<int32_t> pauses;
    for (const auto& s : log.stretches) pauses.push_back(s.pause);
    EXPECT_EQ(pauses, std::vector<int32_t>(std::begin(kPauses), std::end(kPauses)));
    EXPECT_EQ(std::accumulate(pauses.begin() + 2, pauses.begin() + 5, 0), 7000);
    EXPECT_EQ(pauses[5] + pauses[6], 6500);
    EXPECT_EQ(pauses[7] + pauses[8], 6500);

    const std::vector<Line> everyLine = LinesOf(log.calls);
    size_t plotLines = 0;
    for (const PlotScene& scene : kPlotScenes) {
      SCOPED_TRACE(testing::Message() << "plot before pause " << scene.stretch);
      const RunLog::Stretch& s = log.stretches[scene.stretch];
      ExpectPlot(s.calls, s.plot, scene.colour);
      plotLines += LinesOf(s.calls).size();
    }
    EXPECT_EQ(everyLine.size(), plotLines) << "the panels draw text only";
  }
}

// The script hands each screen a state in which it draws exactly what it draws from a fresh start.
TEST(RunCurveDemo, EachPlotIsTheSameAsItsScreenDrawnAlone) {
  for (InstalledAdapter adapter : kPlotAdapters) {
    SCOPED_TRACE(AdapterName(adapter));
    FreshMachine(adapter);
    ResetCurveDemo();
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
  struct Case {
    InstalledAdapter adapter;
    int32_t pitch;
  };
  for (const Case& c : {Case{InstalledAdapter::Cga, 20}, Case{InstalledAdapter::Ega, 44},
                        Case{InstalledAdapter::Hercules, 44}}) {
    SCOPED_TRACE(AdapterName(c.adapter));
    FreshMachine(c.adapter);
    ResetCurveDemo();
    RunLog log;
    RunCurveDemo();
    // Panel text as (y, text) of each DrawText in the stroked font, per stretch.
    auto panel = [&](std::initializer_list<int> stretches) {
      std::vector<std::pair<int32_t, std::string>> out;
      for (int k : stretches) {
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

TEST(InitCurveDemo, SetsUpThePlotStateLastWithTheReadoutHook) {
  FreshMachine(InstalledAdapter::Cga);
  ResetCurveDemo();
  InitCurveDemo();
  EXPECT_FALSE(colourMode);
  ASSERT_NE(plotState.sceneFrame, nullptr);
  EXPECT_EQ(plotState.plotColour[1], 1) << "the colours follow the detected adapter";
  EXPECT_EQ(programHooks.pixelToWorld, &ZoomFramePixelToWorld);
  EXPECT_EQ(programHooks.colourMode, &colourMode);

  ResetCurveDemo();
  EXPECT_EQ(plotState.sceneFrame, nullptr);
  EXPECT_EQ(programHooks.pixelToWorld, nullptr);
}

}  // namespace
}  // namespace lintarshow
