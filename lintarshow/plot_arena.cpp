#include "lintarshow/plot_arena.h"

#include <cstdlib>
#include <new>

#include "displaykit/graphics/machine.h"
#include "displaykit/graphics/runtime.h"

namespace lintarshow {

PlotArena plotArena;

namespace {

constexpr size_t kBlockBytes = kPlotArenaSlotBytes * kPlotArenaSlotsPerBlock;

PlotArenaBlock* NewBlock() {
  // The block's bookkeeping and its slots are one request, so a heap limit meets the arena at
  // the same moments whatever the record mix.
  void* memory = TakeHeap(sizeof(PlotArenaBlock) + kBlockBytes);
  auto* block = new (memory) PlotArenaBlock{};
  block->slots = static_cast<unsigned char*>(memory) + sizeof(PlotArenaBlock);
  return block;
}

// The next free slot, above every record taken so far.
void* TakeSlot() {
  if (!plotArena.first) {
    plotArena.first = NewBlock();
    plotArena.top = plotArena.first;
  }
  PlotArenaBlock* block = plotArena.top;
  if (block->slotsUsed == kPlotArenaSlotsPerBlock) {
    if (!block->next) block->next = NewBlock();
    block = block->next;
    block->slotsUsed = 0;
    plotArena.top = block;
  }
  void* slot = block->slots + static_cast<size_t>(block->slotsUsed) * kPlotArenaSlotBytes;
  ++block->slotsUsed;
  ++plotArena.recordsInUse;
  return slot;
}

}  // namespace

void ResetPlotArena() {
  // TakeHeap's memory comes from the C heap; a reset between tests is the only place it goes back.
  PlotArenaBlock* block = plotArena.first;
  while (block) {
    PlotArenaBlock* next = block->next;
    std::free(block);
    block = next;
  }
  plotArena = PlotArena{};
}

PlotFrame* TakePlotFrame() {
  return new (TakeSlot()) PlotFrame{};
}

CurvePiece* TakeCurvePiece() {
  return new (TakeSlot()) CurvePiece{};
}

namespace {

// Where a record that is currently taken stands: its block, its slot there, and how many records
// the blocks before it hold. False for anything else.
bool FindTakenRecord(const void* record, PlotArenaBlock*& found, int32_t& slot, int32_t& slotsBefore) {
  const auto* bytes = static_cast<const unsigned char*>(record);
  slotsBefore = 0;
  for (PlotArenaBlock* block = plotArena.first; block; block = block->next) {
    const unsigned char* end = block->slots + kBlockBytes;
    if (bytes >= block->slots && bytes < end) {
      const size_t offset = static_cast<size_t>(bytes - block->slots);
      slot = static_cast<int32_t>(offset / kPlotArenaSlotBytes);
      found = block;
      return offset % kPlotArenaSlotBytes == 0 && slot < block->slotsUsed;
    }
    if (block == plotArena.top) return false;  // blocks above the top hold nothing taken
    slotsBefore += block->slotsUsed;
  }
  return false;
}

}  // namespace

bool ReleasePlotArenaTo(const void* record) {
  PlotArenaBlock* block = nullptr;
  int32_t slot = 0;
  int32_t slotsBefore = 0;
  if (!FindTakenRecord(record, block, slot, slotsBefore)) return false;
  block->slotsUsed = slot;
  plotArena.top = block;
  plotArena.recordsInUse = slotsBefore + slot;
  return true;
}

void ReleaseWholePlotArena() {
  if (plotArena.first) {
    plotArena.first->slotsUsed = 0;
    plotArena.top = plotArena.first;
  }
  plotArena.recordsInUse = 0;
}

bool PlotArenaCanTake(int32_t records, const void* releasedFirst) {
  // Where the next take would land, after the release if there is one.
  PlotArenaBlock* block = plotArena.top;
  int32_t used = block ? block->slotsUsed : 0;
  int32_t slot = 0;
  int32_t slotsBefore = 0;
  if (releasedFirst && FindTakenRecord(releasedFirst, block, slot, slotsBefore)) used = slot;

  // The free slots of that block and of every block the arena keeps after it (a release keeps
  // its blocks, and later takes use them again in order).
  int64_t room = 0;
  if (block) {
    room = kPlotArenaSlotsPerBlock - used;
    for (const PlotArenaBlock* b = block->next; b; b = b->next) room += kPlotArenaSlotsPerBlock;
  }
  if (records <= room) return true;
  if (machine.heapLimit < 0) return true;

  // Each further block is one request from the heap, met while the total stays within the limit.
  const int64_t blocks = (records - room + kPlotArenaSlotsPerBlock - 1) / kPlotArenaSlotsPerBlock;
  const int64_t bytes = blocks * static_cast<int64_t>(sizeof(PlotArenaBlock) + kBlockBytes);
  return machine.heapTaken <= machine.heapLimit - bytes;
}

}  // namespace lintarshow
