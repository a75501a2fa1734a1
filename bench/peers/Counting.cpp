/*
 * Measures how many allocations a call makes and how many requested bytes it holds at once.
 * Between StartCounting and StopCounting a global flag makes the pool functions here, and the heap
 * wrapper that shares the flag, report to one window. Each pool block carries its size in a
 * header, so a free can subtract what the allocation added.
 */
#include "Counting.h"

#include <cstdlib>

extern "C" {

int gPeersCounting;
static peers::AllocationCount gWindow;

void PeersNoteAllocation(std::size_t Size) {
  gWindow.Calls++;
  gWindow.Live += Size;
  if (gWindow.Live > gWindow.Peak) {
    gWindow.Peak = gWindow.Live;
  }
}

void PeersNoteFree(std::size_t Size) {
  // A block from before the window was never added.
  gWindow.Live -= Size < gWindow.Live ? Size : gWindow.Live;
}

}  // extern "C"

namespace peers {

namespace {

// The size sits in front of the block, 16 bytes to keep the block aligned.
constexpr std::size_t HeaderBytes = 16;

EFI_STATUS EFIAPI AllocatePool(EFI_MEMORY_TYPE, UINTN Size, VOID **Buffer) {
  // The raw allocator bypasses the counted malloc, so a block is noted once, by its requested size
  // and without the header.
  auto *Block = static_cast<unsigned char *>(PeersRawAllocate(HeaderBytes + Size));
  if (Block == nullptr) {
    return EFI_OUT_OF_RESOURCES;
  }
  *reinterpret_cast<std::size_t *>(Block) = Size;
  if (gPeersCounting) {
    PeersNoteAllocation(Size);
  }
  *Buffer = Block + HeaderBytes;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI FreePool(VOID *Buffer) {
  if (Buffer == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  if (gPeersCounting) {
    PeersNoteFree(PoolBlockSize(Buffer));
  }
  PeersRawFree(static_cast<unsigned char *>(Buffer) - HeaderBytes);
  return EFI_SUCCESS;
}

}  // namespace

void StartCounting() {
  gWindow = {};
  PeersForgetHeapBlocks();
  // Raised last, when the totals and the tracked heap blocks of the previous window are already
  // cleared.
  gPeersCounting = 1;
}

AllocationCount StopCounting() {
  gPeersCounting = 0;
  return gWindow;
}

bool HeapIsCounted() {
  return PeersHeapIsCounted() != 0;
}

EFI_BOOT_SERVICES *CountingBootServices() {
  static EFI_BOOT_SERVICES Services = [] {
    EFI_BOOT_SERVICES Table = {};
    Table.AllocatePool = &AllocatePool;
    Table.FreePool = &FreePool;
    return Table;
  }();
  return &Services;
}

std::size_t PoolBlockSize(const void *Block) {
  return *reinterpret_cast<const std::size_t *>(static_cast<const unsigned char *>(Block) -
                                                HeaderBytes);
}

}  // namespace peers
