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

// The text must be one node: a path of one node and its end node.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ConvertTextToDeviceNode(const CHAR16 *TextDeviceNode) {
  EFI_DEVICE_PATH_PROTOCOL *Path = ConvertTextToDevicePath(TextDeviceNode);
  if (Path == nullptr) {
    return nullptr;
  }
  EFI_DEVICE_PATH_PROTOCOL *Node = nullptr;
  if (!IsEndEntireNode(Path) && !IsEndInstanceNode(Path) && IsEndEntireNode(NextNode(Path))) {
    Node = (EFI_DEVICE_PATH_PROTOCOL *)PoolAllocateCopy(NodeLength(Path), Path);
  }
  PoolFree(Path);
  return Node;
}

}  // namespace

constinit EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL gDevicePathFromText = {ConvertTextToDeviceNode,
                                                                    ConvertTextToDevicePath};
