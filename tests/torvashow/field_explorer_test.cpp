#include "torvashow/field_explorer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "displaykit/adapter_profile.h"
#include "displaykit/explore_input.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "support/explore_session.h"
#include "support/listed_keys.h"
#include "support/script_stretches.h"
#include "torvashow/field_script.h"
#include "torvashow/flow_tracer.h"
#include "torvashow/slope_field.h"
#include "torvashow/user_equation.h"
#include "torvashow_fixture.h"

namespace torvashow {
namespace {

struct Point {
  int16_t x, y;
};

// The script's four points on each adapter (the last one on the bordered screen without the field).
struct PointsCase {
  InstalledAdapter adapter;
  Point points[4];
};
constexpr PointsCase kCases[] = {
    {InstalledAdapter::Cga, {{300, 80}, {300, 130}, {214, 20}, {320, 100}}},
    {InstalledAdapter::Ega, {{300, 140}, {300, 228}, {214, 35}, {320, 175}}},
    {InstalledAdapter::Hercules, {{338, 139}, {338, 227}, {241, 35}, {360, 174}}},
};

// The flow curve through a point among the calls: the first run of consecutive lines that starts
// there as a chain (each line from the end of the last), which neither the crosshair's arms nor
// the field's segments are; both directions, up to the first call that is not a line. Empty when
// there is none.
std::vector<std::string> CurveThrough(const std::vector<LoggedCall>& calls, Point p, size_t* at = nullptr) {
  auto isLine = [&](size_t i) { return i < calls.size() && calls[i].op == "DrawLine"; };
  for (size_t i = 0; i < calls.size(); ++i) {
    if (!isLine(i) || calls[i].args[0] != p.x || calls[i].args[1] != p.y) continue;
    bool chain = true;
    for (size_t k = i + 1; k < i + 10 && chain; ++k) {
      chain = isLine(k) && calls[k].args[0] == calls[k - 1].args[2] && calls[k].args[1] == calls[k - 1].args[3];
    }
    if (!chain) continue;
    size_t end = i;
    while (isLine(end)) ++end;
    if (at) *at = i;
    return CallLines(calls, i, end - i);
  }
  return {};
}

// The readout shown last before a call.
std::string ReadoutBefore(const std::vector<LoggedCall>& calls, size_t end) {
  for (size_t i = end; i-- > 0;) {
    if (calls[i].op == "DrawText" && !calls[i].text.empty() && calls[i].text[0] == '(') return calls[i].text;
  }
  return "";
}

// The crosshair walked to each of the script's points and Enter there: the curve the script drew
// through it, line for line, and the readout the script showed there, on every adapter.
TEST(RunFieldExplorer, DrawsTheScriptsCurvesThroughTheScriptsPoints) {
  for (const PointsCase& c : kCases) {
    SCOPED_TRACE(InstalledAdapterName(c.adapter));
    FreshFieldDemo(c.adapter);
    std::vector<std::string> curves[4];
    std::string readouts[4];
    {
      CallLog script;
      ASSERT_EQ(RunFieldDemo(), 0);
      for (int k = 0; k < 4; ++k) {
        size_t at = 0;
        curves[k] = CurveThrough(script.calls, c.points[k], &at);
        ASSERT_FALSE(curves[k].empty()) << "point " << k;
        readouts[k] = ReadoutBefore(script.calls, at);
      }
    }

    FreshFieldDemo(c.adapter);
    std::vector<ExploreBatch> batches;
    Point from{0, 0};
    for (const Point& p : c.points) {
      batches.push_back({Walk(from.x, from.y, p.x, p.y)});
      batches.push_back({{Press(Key::Enter)}});
      from = p;
    }
    ExploreSession session(batches);
    ASSERT_EQ(RunFieldExplorer(false), 0);
    ASSERT_EQ(session.phases.size(), 9u);
    EXPECT_EQ(session.phases[0].status.readout, "(-3.0000,3.0000)");
    EXPECT_EQ(session.phases[0].status.level, -1);
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(testing::Message() << "point " << k);
      const ExplorePhase& walked = session.phases[2 * k + 1];
      const ExplorePhase& traced = session.phases[2 * k + 2];
      EXPECT_EQ(walked.status.readout, readouts[k]);
      EXPECT_EQ(CurveThrough(traced.calls, c.points[k]), curves[k]);
      EXPECT_TRUE(traced.advances.empty()) << "a curve takes no time";
      EXPECT_EQ(traced.calls.back().op, "DrawLine") << "the crosshair drawn again over the curve";
    }
  }
}

// The start is the field screen as the script shows it before its first glide, from a fresh start
// and from the script stopped during a glide; 'c' draws it again and so clears the curves.
TEST(RunFieldExplorer, StartsOnTheFieldScreenAndClearsToIt) {
  FreshFieldDemo(InstalledAdapter::Ega);
  std::vector<std::string> field;
  {
    ScriptStretches run;
    RunFieldDemo();
    for (const std::string& line : CallLines(run.InScene(3, "Pause", 1).calls)) {
      if (line.rfind("Scene", 0) != 0) field.push_back(line);  // the field screen, not the scene's mark
    }
  }
  ASSERT_GT(field.size(), 1000u);

  for (bool fromScript : {false, true}) {
    SCOPED_TRACE(fromScript ? "from the script" : "afresh");
    FreshFieldDemo(InstalledAdapter::Ega);
    if (fromScript) {
      struct ScriptStopped {};
      struct StopInGlide : MachineObserver {
        int scene = 0;
        int delays = 0;
        void OnScene(const Machine&, int number, std::string_view) override { scene = number; }
        void OnAdvance(const Machine&, int64_t, int32_t, AdvanceKind kind) override {
          if (scene == 6 && kind == AdvanceKind::CursorDelay && ++delays == 70) throw ScriptStopped{};
        }
      } stop;
      AttachObserver(&stop);
      EXPECT_THROW(RunFieldDemo(), ScriptStopped);
      DetachObserver(&stop);
    }
    // A jump from (0, 0): a walk along the top rows would leave the crosshair's unsaved arms there.
    ExploreSession session({{{Pointer(ExploreEvent::Kind::PointerMove, 300, 140)}}, {{Press(Key::Enter)}},
                            {{PressChar('c')}}});
    ASSERT_EQ(RunFieldExplorer(fromScript), 0);
    ASSERT_EQ(session.phases.size(), 4u);
    const std::vector<std::string> start = CallLines(session.phases[0].calls);
    const size_t fieldAt = start.size() >= field.size() ? start.size() - field.size() : 0;
    size_t found = std::string::npos;
    for (size_t i = 0; i + field.size() <= start.size(); ++i) {
      if (std::equal(field.begin(), field.end(), start.begin() + static_cast<std::ptrdiff_t>(i))) found = i;
    }
    ASSERT_NE(found, std::string::npos) << "the script's field screen";
    EXPECT_LE(found, fieldAt);
    EXPECT_EQ(session.phases[0].status.readout, "(-3.0000,3.0000)");

    const ExplorePhase& walked = session.phases[1];
    const ExplorePhase& cleared = session.phases[3];
    EXPECT_EQ(CallLines(cleared.calls, 0, field.size()), field);
    // The field, the crosshair, no curve. (Under the readout the field differs: the readout erases
    // its last text in the background colour, and the walk's screen had one readout more.)
    ASSERT_EQ(cleared.pixels.size(), walked.pixels.size());
    const int readoutTop = TextRowY(24);
    int differing = 0;
    for (size_t i = 0; i < cleared.pixels.size(); ++i) {
      const int x = static_cast<int>(i % machine.screen.width);
      const int y = static_cast<int>(i / machine.screen.width);
      if (y >= readoutTop && y < readoutTop + 8 && x <= 1 + 22 * 8) continue;
      differing += cleared.pixels[i] != walked.pixels[i];
    }
    EXPECT_EQ(differing, 0);
    EXPECT_NE(session.phases[2].pixels, walked.pixels) << "the curve was there";
    EXPECT_EQ(cleared.status.readout, walked.status.readout);
  }
}

// The crosshair over a point the curve was traced through is put back without wiping the curve.
TEST(RunFieldExplorer, MovingOnLeavesTheCurveUnderTheCrosshairWhole) {
  for (const PointsCase& c : kCases) {
    SCOPED_TRACE(InstalledAdapterName(c.adapter));
    const Point p = c.points[0];
    StartFieldWindow(c.adapter);
    OpenHighResScreen();
    DrawSlopeField();
    SetDrawColour(15);
    TraceFlowCurve(p.x, p.y);
    const std::vector<uint8_t> expected = machine.screen.pixels;
    const int16_t width = machine.screen.width;

    FreshFieldDemo(c.adapter);
    ExploreSession session({{{Pointer(ExploreEvent::Kind::PointerClick, p.x, p.y)}},
                            {{Pointer(ExploreEvent::Kind::PointerMove, static_cast<int16_t>(p.x + 100),
                                      static_cast<int16_t>(p.y + 30))}}});
    RunFieldExplorer(false);
    ASSERT_EQ(session.phases.size(), 3u);
    int differing = 0;
    for (int y = p.y - 4; y <= p.y + 4; ++y) {
      for (int x = p.x - 6; x <= p.x + 6; ++x) {
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
        differing += session.phases[2].pixels[i] != expected[i];
      }
    }
    EXPECT_EQ(differing, 0);
  }
}


// An equation typed at the prompt: its field on the window on show, and the flow curves of the
// new equation, as the same equation from the command line on that window gives them.
TEST(RunFieldExplorer, ATypedEquationIsDrawnAsTheCommandLinesOnTheWindowOnShow) {
  for (const PointsCase& c : kCases) {
    SCOPED_TRACE(InstalledAdapterName(c.adapter));
    const Point p = c.points[0];
    const std::vector<ExploreEvent> walk = Walk(0, 0, p.x, p.y);
    FreshFieldDemo(c.adapter);
    GiveUserEquation("dy/dx = x - y^2", -4.0, 4.0, -3.0, 2.0);
    std::vector<ExplorePhase> given;
    {
      ExploreSession session({{walk}, {{Press(Key::Enter)}}});
      RunFieldExplorer(false);
      given = session.phases;
    }

    FreshFieldDemo(c.adapter);
    GiveUserEquation("dy/dx = sin(x + y)", -4.0, 4.0, -3.0, 2.0);
    ExploreSession session({{TypedAtThePrompt("dy/dx = x - y^2")}, {walk}, {{Press(Key::Enter)}}});
    RunFieldExplorer(false);
    ASSERT_EQ(session.phases.size(), 4u);
    EXPECT_EQ(session.phases[1].pixels, given[0].pixels) << "the new field, the crosshair at (0, 0)";
    EXPECT_FALSE(session.phases[1].status.promptOpen);
    EXPECT_TRUE(session.phases[1].advances.empty());
    EXPECT_EQ(session.phases[2].status.readout, given[1].status.readout);
    const std::vector<std::string> curve = CurveThrough(session.phases[3].calls, p);
    ASSERT_FALSE(curve.empty());
    EXPECT_EQ(curve, CurveThrough(given[2].calls, p));
    EXPECT_EQ(session.phases[3].pixels, given[2].pixels);
    EXPECT_STREQ(userEquation.label, "dy/dx = x - y^2");
    EXPECT_EQ(userEquation.xMin, -4.0);
    EXPECT_EQ(userEquation.yMax, 2.0);
    ResetFieldDemo();
    ForgetUserEquation();
  }
}

// Escape puts the picture back, and the next flow curve is drawn as if there had been no prompt
// (in the curves' colour, not the prompt's last); keys typed into the prompt trace nothing.
TEST(RunFieldExplorer, EscapeLeavesTheFieldAndTheNextCurveAsTheyWere) {
  for (const PointsCase& c : kCases) {
    SCOPED_TRACE(InstalledAdapterName(c.adapter));
    const Point p = c.points[1];
    const std::vector<ExploreEvent> walk = Walk(0, 0, p.x, p.y);
    FreshFieldDemo(c.adapter);
    std::vector<ExplorePhase> plain;
    {
      ExploreSession session({{walk}, {{Press(Key::Enter)}}});
      RunFieldExplorer(false);
      plain = session.phases;
    }
    FreshFieldDemo(c.adapter);
    std::vector<ExploreEvent> keys = TypedAtThePrompt("dy/dx = (x");  // an error: the prompt stays
    keys.push_back(PressChar('c'));
    keys.push_back(Pointer(ExploreEvent::Kind::PointerClick, 5, 5));
    ExploreSession session({{walk}, {keys}, {{Press(Key::Escape)}}, {{Press(Key::Enter)}}});
    RunFieldExplorer(false);
    ASSERT_EQ(session.phases.size(), 5u);
    EXPECT_TRUE(session.phases[2].status.promptOpen);
    EXPECT_EQ(fieldExplorer.prompt.text, "dy/dx = (xc");
    EXPECT_FALSE(userEquation.given);
    EXPECT_EQ(session.phases[3].pixels, session.phases[1].pixels);
    EXPECT_EQ(session.phases[4].pixels, plain[2].pixels);
  }
}

// A typed equation is given back when another is typed and by the reset, which puts the host's
// back (a run without one goes back to none).
TEST(RunFieldExplorer, TypedEquationsAreGivenBackAndTheHostsPutBack) {
  FreshFieldDemo(InstalledAdapter::Ega);
  {
    ExploreSession session({{TypedAtThePrompt("dy/dx = x")}, {TypedAtThePrompt("dy/dx = y")}});
    RunFieldExplorer(false);
  }
  EXPECT_TRUE(userEquation.given);
  EXPECT_EQ(UserSlope(1.0, 2.0), 2.0);
  ResetFieldDemo();
  EXPECT_FALSE(userEquation.given);
  EXPECT_EQ(userEquation.slope.code, nullptr);

  GiveUserEquation("dy/dx = -x");
  const FormulaCode* hosts = userEquation.slope.code;
  {
    ExploreSession session(std::vector<ExploreBatch>{{TypedAtThePrompt("dy/dx = x*y")}});
    RunFieldExplorer(false);
  }
  EXPECT_EQ(UserSlope(2.0, 3.0), 6.0);
  ResetFieldDemo();
  EXPECT_EQ(userEquation.slope.code, hosts);
  EXPECT_STREQ(userEquation.label, "dy/dx = -x");
  ForgetUserEquation();
}

// Every key the help lists in explore mode does what the help says: each entry of the table the
// help is made from, each of its keys, pressed with a flow curve drawn through (300, 140); and
// every entry has its check here, so a key added to the table without one fails.
TEST(RunFieldExplorer, EveryListedKeyDoesWhatItsHelpSays) {
  const ListedKeyCase cases[] = {
      {"Arrows",
       [](const ExplorePhase& before, const ExplorePhase& after, const KeyPress&) {
         EXPECT_NE(after.status.readout, before.status.readout) << "the crosshair moved";
         EXPECT_EQ(after.advances.size(), 1u) << "one glide step";
       }},
      {"Enter",
       [](const ExplorePhase& before, const ExplorePhase& after, const KeyPress&) {
         // A second curve through a point just below the first one's.
         size_t lines = 0;
         for (const LoggedCall& call : after.calls) lines += call.op == "DrawLine";
         EXPECT_GT(lines, 20u) << "a flow curve traced";
         EXPECT_NE(after.pixels, before.pixels);
         EXPECT_EQ(after.status.readout, before.status.readout) << "the crosshair stayed";
       }},
      {"c",
       [](const ExplorePhase& before, const ExplorePhase& after, const KeyPress&) {
         EXPECT_GT(after.calls.size(), 1000u) << "the field drawn again";
         EXPECT_NE(after.pixels, before.pixels) << "the curve is gone";
       }},
      OpensThePrompt("e", "the equation prompt"),
  };
  CheckEveryListedKey(kFieldExploreKeys, cases, [](const KeyPress& key, std::vector<ExplorePhase>& phases) {
    FreshFieldDemo(InstalledAdapter::Ega);
    ExploreSession session({{{Pointer(ExploreEvent::Kind::PointerMove, 300, 140)}},
                            {{Press(Key::Enter)}},
                            {{Pointer(ExploreEvent::Kind::PointerMove, 300, 160)}},
                            {{PressOf(key)}}});
    ASSERT_EQ(RunFieldExplorer(false), 0);
    ASSERT_EQ(session.phases.size(), 5u);
    phases = std::move(session.phases);
  });
}

}  // namespace
}  // namespace torvashow
