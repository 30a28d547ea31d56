#include "lintarshow/plot_arena.h"

#include <cstdlib>
#include <new>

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

bool ReleasePlotArenaTo(const void* record) {
  const auto* bytes = static_cast<const unsigned char*>(record);
  int32_t slotsBefore = 0;  // records taken before the blocks visited so far
  for (PlotArenaBlock* block = plotArena.first; block; block = block->next) {
    const unsigned char* end = block->slots + kBlockBytes;
    if (bytes >= block->slots && bytes < end) {
      const size_t offset = static_cast<size_t>(bytes - block->slots);
      const auto slot = static_cast<int32_t>(offset / kPlotArenaSlotBytes);
      if (offset % kPlotArenaSlotBytes != 0 || slot >= block->slotsUsed) return false;
      block->slotsUsed = slot;
      plotArena.top = block;
      plotArena.recordsInUse = slotsBefore + slot;
      return true;
    }
    if (block == plotArena.top) return false;  // blocks above the top hold nothing taken
    slotsBefore += block->slotsUsed;
  }
  return false;
}

}  // namespace lintarshow
