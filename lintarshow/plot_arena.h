// The store of every PlotFrame and CurvePiece of the program: a stack of records. A take puts a
// new record above all records taken so far; a release to a record gives back that record and
// every record taken after it, and nothing taken before it.
//
// Usage:
//   PlotFrame* child = TakePlotFrame();      // zeroed; never null (memory exhausted: stop 203)
//   CurvePiece* piece = TakeCurvePiece();
//   ReleasePlotArenaTo(child);               // child, piece and anything later are given back
//   if (PlotArenaCanTake(5)) ...             // five more takes would not run out of heap
//
// The records live in fixed-size slots of blocks taken from the emulated heap. A release only
// moves the top back; the blocks stay with the arena and the next takes reuse them in order, so
// a record taken after a release lands where the released one stood.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lintarshow/plot_frame.h"

namespace lintarshow {

struct PlotArenaBlock {
  unsigned char* slots = nullptr;  // slotsPerBlock slots of kPlotArenaSlotBytes
  int32_t slotsUsed = 0;
  PlotArenaBlock* next = nullptr;  // blocks stay chained in the order they were first taken
};

struct PlotArena {
  PlotArenaBlock* first = nullptr;
  PlotArenaBlock* top = nullptr;  // the block that the next take tries first
  int32_t recordsInUse = 0;
};

// Every record, frame or piece, takes one slot.
inline constexpr size_t kPlotArenaSlotBytes =
    ((sizeof(PlotFrame) > sizeof(CurvePiece) ? sizeof(PlotFrame) : sizeof(CurvePiece)) + 15) / 16 * 16;
inline constexpr int32_t kPlotArenaSlotsPerBlock = 16;

extern PlotArena plotArena;

// Forgets every record and block, for a fresh test (the blocks go back to the host's heap).
void ResetPlotArena();

PlotFrame* TakePlotFrame();
CurvePiece* TakeCurvePiece();

// Gives back `record` and every record taken after it. A record that is not currently taken from
// the arena (already given back, or never from it) leaves the arena unchanged and returns false.
bool ReleasePlotArenaTo(const void* record);

// Gives back every record, the first one taken included: for a start afresh when nothing that
// was built is used any more. The blocks stay with the arena.
void ReleaseWholePlotArena();

// Whether `records` more takes can be met without a run-time stop: by the slots the arena's
// blocks still have, and by new blocks within the machine's heap limit. With releasedFirst, as it
// would be after ReleasePlotArenaTo(releasedFirst) (a record not taken now is no release).
bool PlotArenaCanTake(int32_t records, const void* releasedFirst = nullptr);

// How many records are taken and not given back.
inline int32_t PlotArenaRecordsInUse() {
  return plotArena.recordsInUse;
}

}  // namespace lintarshow
