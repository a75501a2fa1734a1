// Sanitizer builds: the sanitizer owns malloc, so peers' heap calls go uncounted.
#include <cstdlib>

#include "Counting.h"

extern "C" {
void PeersForgetHeapBlocks(void) {}
int PeersHeapIsCounted(void) {
  return 0;
}
void *PeersRawAllocate(std::size_t Size) {
  return std::malloc(Size);
}
void PeersRawFree(void *Block) {
  std::free(Block);
}
}
