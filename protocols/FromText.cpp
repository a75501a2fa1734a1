#include "devpath/PathWalk.h"
#include "path/PathFromText.h"
#include "protocols/DevicePathProtocols.h"

namespace {

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ConvertTextToDevicePath(const CHAR16 *TextDevicePath) {
  if (TextDevicePath == nullptr) {
    return nullptr;
  }
  EFI_DEVICE_PATH_PROTOCOL *Path;
  UINTN Size;
  PathFromTextError Error;
  return EFI_ERROR(PathFromText(TextDevicePath, &Path, &Size, &Error)) ? nullptr : Path;
}

// The text must be one node: a path of one node and a bare end node. A text
// that spells out an end with data ("Pci(0x1F,0x2)/Path(0x7F,0xFF,AB)") names
// two nodes.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ConvertTextToDeviceNode(const CHAR16 *TextDeviceNode) {
  if (TextDeviceNode == nullptr) {
    return nullptr;
  }
  EFI_DEVICE_PATH_PROTOCOL *Path;
  UINTN Size;
  PathFromTextError Error;
  if (EFI_ERROR(PathFromText(TextDeviceNode, &Path, &Size, &Error))) {
    return nullptr;
  }
  EFI_DEVICE_PATH_PROTOCOL *Node = nullptr;
  if (!IsEndEntireNode(Path) && !IsEndInstanceNode(Path) &&
      NodeLength(Path) + sizeof(EFI_DEVICE_PATH_PROTOCOL) == Size) {
    Node = (EFI_DEVICE_PATH_PROTOCOL *)PoolAllocateCopy(NodeLength(Path), Path);
  }
  PoolFree(Path);
  return Node;
}

}  // namespace

constinit EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL gDevicePathFromText = {ConvertTextToDeviceNode,
                                                                    ConvertTextToDevicePath};
