// Allocation counting for one call of ours or of a peer: the pool our library
// runs on counts its blocks, and in builds where the C heap can be wrapped the
// peers' malloc calls are counted the same way (requested bytes, no overhead).
#ifndef BENCH_PEERS_COUNTING_H
#define BENCH_PEERS_COUNTING_H

#include <cstddef>

#include "uefi/Uefi.h"

namespace peers {

struct AllocationCount {
  std::size_t Calls = 0;
  std::size_t Live = 0;
  std::size_t Peak = 0;  // the most bytes live at once, from the window's start
};

// Counting runs between the two calls; windows do not nest.
void StartCounting();
AllocationCount StopCounting();

// Whether peers' heap calls are counted: not under a sanitizer, which owns malloc.
bool HeapIsCounted();

// Boot services whose pool is plain heap blocks that count themselves.
EFI_BOOT_SERVICES *CountingBootServices();
// The size a pool block was allocated with.
std::size_t PoolBlockSize(const void *Block);

}  // namespace peers

// Shared with the C heap wrapper, which has no namespace.
extern "C" {
extern int gPeersCounting;
void PeersNoteAllocation(std::size_t Size);
void PeersNoteFree(std::size_t Size);
void *PeersRawAllocate(std::size_t Size);  // never counted as a heap call
void PeersRawFree(void *Block);
void PeersForgetHeapBlocks(void);
int PeersHeapIsCounted(void);
}

#endif
