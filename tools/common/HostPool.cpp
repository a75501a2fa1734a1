#include "tools/common/HostPool.h"

#include <cstdlib>

#include "devpath/Memory.h"

namespace tools {
namespace {

EFI_STATUS EFIAPI AllocateFromHeap(EFI_MEMORY_TYPE Type, UINTN Size, VOID **Buffer) {
  if (Buffer == nullptr || Type >= EfiMaxMemoryType) {
    return EFI_INVALID_PARAMETER;
  }
  // A zero-byte request still gets a distinct block, as pool allocators give.
  *Buffer = std::malloc(Size == 0 ? 1 : Size);
  return *Buffer != nullptr ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

EFI_STATUS EFIAPI FreeToHeap(VOID *Buffer) {
  if (Buffer == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  std::free(Buffer);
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
