#include "tools/common/HostPool.h"

#include <malloc.h>

#include <cstdlib>

#include "devpath/Memory.h"

namespace tools {
namespace {

// The block freed last, kept for the next request it can hold: a run of
// lines takes and gives back a path's block of the same size for each line,
// which the C heap's own bookkeeping made a tenth of a line's reading.
// Blocks larger than KeptMost go back to the heap at once.
constexpr std::size_t KeptMost = 4096;
void *Kept = nullptr;
std::size_t KeptSize = 0;

EFI_STATUS EFIAPI AllocateFromHeap(EFI_MEMORY_TYPE Type, UINTN Size, VOID **Buffer) {
  if (Buffer == nullptr || Type >= EfiMaxMemoryType) {
    return EFI_INVALID_PARAMETER;
  }
  if (Kept != nullptr && Size <= KeptSize) {
    *Buffer = Kept;
    Kept = nullptr;
    return EFI_SUCCESS;
  }
  // A zero-byte request still gets a distinct block, as pool allocators give.
  *Buffer = std::malloc(Size == 0 ? 1 : Size);
  return *Buffer != nullptr ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

EFI_STATUS EFIAPI FreeToHeap(VOID *Buffer) {
  if (Buffer == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  std::size_t Size = malloc_usable_size(Buffer);
  if (Size > KeptMost) {
    std::free(Buffer);
    return EFI_SUCCESS;
  }
  std::free(Kept);
  Kept = Buffer;
  KeptSize = Size;
  return EFI_SUCCESS;
}

}  // namespace

void UseHostPool() {
  static EFI_BOOT_SERVICES Services = [] {
    EFI_BOOT_SERVICES Pool = {};
    Pool.AllocatePool = AllocateFromHeap;
    Pool.FreePool = FreeToHeap;
    return Pool;
  }();
  gBootServices = &Services;
}

}  // namespace tools
