/*
 * Checks how FrameSchedule turns screens shown at given times into frames that follow each other
 * without gaps. The tests call Show with rising times, drain Next after each call, then call
 * Finish with the end time and the final screen and drain once more. One-pixel pictures named by
 * letters keep the expected timelines readable.
 */
#include "host/outputs/recording/frame_schedule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A picture of one pixel whose index names it ('A' = 0, 'B' = 1, ...) in a palette of 16 grey
// levels, so a case reads as letters.
Picture Named(char name) {
  Picture p;
  p.width = p.height = 1;
  p.indices = {static_cast<uint8_t>(name - 'A')};
  // Entries differ by 16 in their first component, so the letters A to P all look different to the
  // schedule.
  for (int i = 0; i < 16; ++i) p.palette.push_back({static_cast<uint8_t>(i * 16), 0, 0});
  return p;
}

struct Step {
  int64_t t;
  char picture;
};

// A frame covers its start but not its end, so one frame's end is the next one's start.
struct Expect {
  char picture;
  int64_t start, end;
};

// Gives text such as "A[0,100) B[100,120) ", so a failed case prints both timelines in full.
std::string Show(const std::vector<Expect>& frames) {
  std::string s;
  for (const Expect& f : frames) s += std::string(1, f.picture) + "[" + std::to_string(f.start) + "," + std::to_string(f.end) + ") ";
  return s;
}

// Times in milliseconds of the recording, with the GIF's minimum of 20.
TEST(FrameSchedule, TurnsTheTimelineIntoFrames) {
  struct Case {
    const char* what;
    std::vector<Step> steps;  // the screen from t on (the last: the final screen at the end)
    std::vector<Expect> frames;
  };
  // With changes at 100, 115, 130 and 145, B opens a frame at 100 and the next marks are 120, 140
  // and 160; each shows the screen current at that moment, hence C, D and E. At the end, a B first
  // seen at 990 needs 20 ms, so A is cut back to 970. When the frame before has no time to spare,
  // as with B from 500 and an end at 525, the final screen takes that frame over whole.
  const Case cases[] = {
      {"one screen", {{0, 'A'}, {1000, 'A'}}, {{'A', 0, 1000}}},
      {"a change after the minimum", {{0, 'A'}, {1000, 'B'}, {2000, 'B'}}, {{'A', 0, 1000}, {'B', 1000, 2000}}},
      {"a screen that looks the same is no new frame", {{0, 'A'}, {500, 'A'}, {700, 'B'}, {900, 'B'}},
       {{'A', 0, 700}, {'B', 700, 900}}},
      {"changes faster than the minimum show at its marks",
       {{0, 'A'}, {100, 'B'}, {115, 'C'}, {130, 'D'}, {145, 'E'}, {1000, 'E'}},
       {{'A', 0, 100}, {'B', 100, 120}, {'C', 120, 140}, {'D', 140, 160}, {'E', 160, 1000}}},
      {"a change shown for less than the minimum still gets it", {{0, 'A'}, {100, 'B'}, {110, 'A'}, {1000, 'A'}},
       {{'A', 0, 100}, {'B', 100, 120}, {'A', 120, 1000}}},
      {"changes between two marks are never shown", {{0, 'A'}, {100, 'B'}, {105, 'C'}, {110, 'D'}, {1000, 'D'}},
       {{'A', 0, 100}, {'B', 100, 120}, {'D', 120, 1000}}},
      {"a screen replaced at the same moment never shows", {{0, 'A'}, {100, 'B'}, {100, 'C'}, {500, 'C'}},
       {{'A', 0, 100}, {'C', 100, 500}}},
      {"the final screen takes its minimum from the frame before", {{0, 'A'}, {990, 'B'}},
       {{'A', 0, 970}, {'B', 970, 990}}},
      {"a final screen after a short frame merges with it", {{0, 'A'}, {500, 'B'}, {510, 'C'}, {525, 'C'}},
       {{'A', 0, 500}, {'C', 500, 525}}},
      {"a run shorter than the minimum is one frame", {{0, 'A'}, {5, 'B'}}, {{'B', 0, 5}}},
      {"the final screen after a pending change", {{0, 'A'}, {1000, 'B'}, {1010, 'C'}},
       {{'A', 0, 990}, {'C', 990, 1010}}},
  };
  for (const Case& c : cases) {
    FrameSchedule schedule(20);
    std::vector<Expect> got;
    ScheduledFrame f;
    // Stops before the last step, which goes to Finish because it carries the end time.
    for (size_t k = 0; k + 1 < c.steps.size(); ++k) {
      schedule.Show(c.steps[k].t, Named(c.steps[k].picture));
      while (schedule.Next(f)) got.push_back({static_cast<char>('A' + f.picture.indices[0]), f.start, f.end});
    }
    schedule.Finish(c.steps.back().t, Named(c.steps.back().picture));
    while (schedule.Next(f)) got.push_back({static_cast<char>('A' + f.picture.indices[0]), f.start, f.end});
    EXPECT_EQ(Show(got), Show(c.frames)) << c.what;
  }
}

// Only what can no longer move is handed out before the end, and the frames tile the whole time.
TEST(FrameSchedule, HoldsBackTheLastTwoFramesUntilTheEnd) {
  FrameSchedule schedule(20);
  ScheduledFrame f;
  std::vector<ScheduledFrame> out;
  for (int k = 0; k < 10; ++k) {
    schedule.Show(k * 100, Named(static_cast<char>('A' + k)));
    while (schedule.Next(f)) out.push_back(f);
  }
  EXPECT_EQ(out.size(), 7u) << "frames 0..6 decided; 7 and 8 may still move, 9 is pending";
  // J is the screen already shown at 900, so Finish adds no frame of its own and the total stays
  // at ten.
  schedule.Finish(1000, Named('J'));
  while (schedule.Next(f)) out.push_back(f);
  ASSERT_EQ(out.size(), 10u);
  // Walks the frames with the expected start: a gap or an overlap breaks the chain, and the last
  // end must be the time given to Finish.
  int64_t t = 0;
  for (const ScheduledFrame& frame : out) {
    EXPECT_EQ(frame.start, t);
    t = frame.end;
  }
  EXPECT_EQ(t, 1000);
}

TEST(FrameSchedule, SameLookIsByColourNotByIndex) {
  Picture a = Named('A');
  Picture b = a;
  b.palette[5] = {1, 2, 3};  // an entry no pixel uses
  Picture c = a;
  // The pixel moves to index 1, which then gets the colour of index 0, so the indices differ while
  // the look does not.
  c.indices[0] = 1;
  c.palette[1] = c.palette[0];  // another index of the same colour
  EXPECT_TRUE(SameLook(a, b));
  EXPECT_TRUE(SameLook(a, c));
  FrameSchedule schedule(20);
  schedule.Show(0, a);
  schedule.Show(100, b);
  schedule.Show(200, c);
  EXPECT_TRUE(schedule.Started());
  schedule.Finish(300, c);
  ScheduledFrame f;
  int frames = 0;
  while (schedule.Next(f)) ++frames;
  // All three pictures look alike, so the changes at 100 and 200 open no frame and a single one
  // lasts until 300.
  EXPECT_EQ(frames, 1);
}

TEST(FrameSchedule, NothingShownIsNotStarted) {
  FrameSchedule schedule(20);
  EXPECT_FALSE(schedule.Started());
  ScheduledFrame f;
  // Asking for a frame before anything is shown is allowed and yields none.
  EXPECT_FALSE(schedule.Next(f));
}

}  // namespace
