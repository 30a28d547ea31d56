/*
 * Exercises a record arena that hands out frames and curve pieces in the order asked for and takes
 * them back like a stack: releasing to a record gives back that record and what was taken after
 * it. The arena and the simulated machine's heap counters are global, so the fixture resets the
 * arena around every test. Three things are followed throughout: the count of records in use, the
 * addresses that takes return, and machine.heapTaken, which may grow only when a new block is
 * needed. Running past machine.heapLimit ends the program with exit code 203.
 */
#include "lintarshow/plot_arena.h"

#include <gtest/gtest.h>

#include <vector>

#include "displaykit/graphics/machine.h"
#include "support/test_support.h"

namespace lintarshow {
namespace {

class PlotArenaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshMachine();
    ResetPlotArena();
  }
  void TearDown() override { ResetPlotArena(); }
};

TEST_F(PlotArenaTest, TakesAreZeroedAndDistinct) {
  PlotFrame* f = TakePlotFrame();
  CurvePiece* p = TakeCurvePiece();
  ASSERT_NE(f, nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_NE(static_cast<void*>(f), static_cast<void*>(p));
  EXPECT_EQ(f->level, 0);
  EXPECT_EQ(f->parent, nullptr);
  EXPECT_EQ(f->child, nullptr);
  EXPECT_EQ(f->curves[1], nullptr);
  EXPECT_EQ(f->curves[2], nullptr);
  EXPECT_EQ(p->next, nullptr);
  EXPECT_EQ(PlotArenaRecordsInUse(), 2);
}

// The pattern of an enlargement: a parent and its pieces stay; releasing to the child gives back
// the child and everything built for it, and the next child is built in the same place.
TEST_F(PlotArenaTest, ReleaseGivesBackTheRecordAndEverythingAfterItOnly) {
  PlotFrame* parent = TakePlotFrame();
  CurvePiece* parentPiece = TakeCurvePiece();
  parent->curves[1] = parentPiece;
  parentPiece->tStart = -3.0;
  parentPiece->tEnd = 3.0;
  PlotFrame* child = TakePlotFrame();
  CurvePiece* childPiece = TakeCurvePiece();
  child->level = 2;
  childPiece->tEnd = 1.0;
  ASSERT_EQ(PlotArenaRecordsInUse(), 4);

  // The child was the third of four records, so the two taken before it remain and the count falls
  // from 4 to 2.
  ASSERT_TRUE(ReleasePlotArenaTo(child));
  EXPECT_EQ(PlotArenaRecordsInUse(), 2);
  EXPECT_EQ(parent->curves[1], parentPiece);
  EXPECT_EQ(parentPiece->tStart, -3.0);
  EXPECT_EQ(parentPiece->tEnd, 3.0);

  PlotFrame* again = TakePlotFrame();
  EXPECT_EQ(again, child);
  // The level was set to 2 before the release, so a zero here shows that the take itself clears
  // the slot.
  EXPECT_EQ(again->level, 0) << "a record taken again starts zeroed";
  EXPECT_EQ(static_cast<void*>(TakeCurvePiece()), static_cast<void*>(childPiece));
}

TEST_F(PlotArenaTest, ReleaseAcrossBlocksReusesTheBlocksInOrder) {
  std::vector<void*> taken;
  // Three full blocks and five records in a fourth, so the release below has to step back over
  // several block boundaries.
  const int total = 3 * kPlotArenaSlotsPerBlock + 5;
  for (int i = 0; i < total; ++i) {
    // Frames and pieces are mixed on purpose: both fill one slot of the same size, which is why
    // the retakes below can ask for pieces only and still meet the old addresses.
    taken.push_back(i % 3 == 0 ? static_cast<void*>(TakePlotFrame()) : static_cast<void*>(TakeCurvePiece()));
  }
  const int64_t heapAfterTakes = machine.heapTaken;

  const int keep = kPlotArenaSlotsPerBlock - 2;  // the release point lies in the first block
  ASSERT_TRUE(ReleasePlotArenaTo(taken[keep]));
  // The record at index keep is itself given back, so exactly the keep records before it (0 to
  // keep - 1) stay in use.
  EXPECT_EQ(PlotArenaRecordsInUse(), keep);
  for (int i = keep; i < total; ++i) {
    EXPECT_EQ(static_cast<void*>(TakeCurvePiece()), taken[i]) << "take " << i;
  }
  EXPECT_EQ(machine.heapTaken, heapAfterTakes) << "blocks given back are reused, not taken anew";
  EXPECT_EQ(PlotArenaRecordsInUse(), total);
}

TEST_F(PlotArenaTest, ReleaseToARecordNotTakenChangesNothing) {
  PlotFrame* a = TakePlotFrame();
  PlotFrame* b = TakePlotFrame();
  TakeCurvePiece();
  ASSERT_TRUE(ReleasePlotArenaTo(b));
  EXPECT_FALSE(ReleasePlotArenaTo(b)) << "already given back";
  CurvePiece outside;
  EXPECT_FALSE(ReleasePlotArenaTo(&outside));
  EXPECT_EQ(PlotArenaRecordsInUse(), 1);
  ASSERT_TRUE(ReleasePlotArenaTo(a));
  EXPECT_EQ(PlotArenaRecordsInUse(), 0);
}

TEST_F(PlotArenaTest, ATakeBeyondTheHeapLimitIsTheMemoryStop) {
  machine.heapLimit = 0;
  // The exit happens in the death test's child process, so the arena and counters of this process
  // are left as they were.
  EXPECT_EXIT(TakePlotFrame(), ::testing::ExitedWithCode(203), "heap overflow");
}

TEST_F(PlotArenaTest, TheHeapIsTakenOnlyWhenABlockIsFull) {
  TakePlotFrame();
  machine.heapLimit = machine.heapTaken;  // nothing more may be taken from the heap
  // Starts at 1 because the frame above already fills one slot; the loop uses up the block, and
  // the next take is the first to need the heap.
  for (int i = 1; i < kPlotArenaSlotsPerBlock; ++i) TakeCurvePiece();
  EXPECT_EXIT(TakeCurvePiece(), ::testing::ExitedWithCode(203), "heap overflow");
}

// Whether takes can be met: first by the slots of the blocks the arena has (a release keeps its
// blocks), then by new blocks while the heap limit allows them, to the byte.
TEST_F(PlotArenaTest, TellsWhetherTakesCanBeMetBeforeTheyAre) {
  // The full heap cost of one block, header and slots together, so that the cases can set a limit
  // one byte short of it.
  const int64_t block = static_cast<int64_t>(sizeof(PlotArenaBlock) + kPlotArenaSlotBytes * kPlotArenaSlotsPerBlock);
  std::vector<PlotFrame*> frames;
  for (int i = 0; i < kPlotArenaSlotsPerBlock + 2; ++i) frames.push_back(TakePlotFrame());  // two blocks
  // Two blocks less the kPlotArenaSlotsPerBlock + 2 frames taken; with 16 slots to a block that is
  // 32 - 18 = 14.
  const int32_t freeNow = 2 * kPlotArenaSlotsPerBlock - PlotArenaRecordsInUse();
  struct Case {
    const char* what;
    int64_t heapAbove;  // the limit above what is taken; -1 for no limit
    int32_t records;
    const void* releasedFirst;
    bool can;
  };
  // With 16 slots to a block, 14 takes fit without the heap, 15 to 30 need one new block and 31
  // needs two. The literal index 16 names the second block's first record only for that block
  // size, so it has to follow the constant.
  const Case cases[] = {
      {"no limit", -1, 1000, nullptr, true},
      {"the free slots of the last block", 0, freeNow, nullptr, true},
      {"one more needs a block", 0, freeNow + 1, nullptr, false},
      {"a block one byte short", block - 1, freeNow + 1, nullptr, false},
      {"exactly one block", block, freeNow + kPlotArenaSlotsPerBlock, nullptr, true},
      {"two blocks' worth with one", block, freeNow + kPlotArenaSlotsPerBlock + 1, nullptr, false},
      {"after giving back the second block's records", 0, kPlotArenaSlotsPerBlock, frames[16], true},
      {"after giving back everything but the first record", 0, 2 * kPlotArenaSlotsPerBlock - 1, frames[1], true},
      {"... and not one more", 0, 2 * kPlotArenaSlotsPerBlock, frames[1], false},
      {"a record not taken is no release", 0, freeNow + 1, &block, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    machine.heapLimit = c.heapAbove < 0 ? -1 : machine.heapTaken + c.heapAbove;
    // The question must neither take nor release anything, even when a release point is given:
    // every row, and the takes after the loop, count on the same 14 free slots.
    EXPECT_EQ(PlotArenaCanTake(c.records, c.releasedFirst), c.can);
  }
  machine.heapLimit = machine.heapTaken + block;
  ASSERT_TRUE(PlotArenaCanTake(freeNow + kPlotArenaSlotsPerBlock));
  for (int i = 0; i < freeNow + kPlotArenaSlotsPerBlock; ++i) TakeCurvePiece();  // met without a stop
  EXPECT_EQ(machine.heapTaken, machine.heapLimit);
  EXPECT_FALSE(PlotArenaCanTake(1));
}

TEST_F(PlotArenaTest, ReleasingTheWholeArenaKeepsItsBlocksForTheNextTakes) {
  PlotFrame* first = TakePlotFrame();
  for (int i = 0; i < kPlotArenaSlotsPerBlock + 3; ++i) TakeCurvePiece();
  const int64_t heap = machine.heapTaken;
  ReleaseWholePlotArena();
  EXPECT_EQ(PlotArenaRecordsInUse(), 0);
  // The block is still there, but a record counts as taken only while it is in use, so its old
  // address is refused as a release point.
  EXPECT_FALSE(ReleasePlotArenaTo(first)) << "given back already";
  EXPECT_EQ(TakePlotFrame(), first);
  for (int i = 0; i < kPlotArenaSlotsPerBlock + 3; ++i) TakeCurvePiece();
  EXPECT_EQ(machine.heapTaken, heap);
  EXPECT_EQ(PlotArenaRecordsInUse(), kPlotArenaSlotsPerBlock + 4);
}

}  // namespace
}  // namespace lintarshow
