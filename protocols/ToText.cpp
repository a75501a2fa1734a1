#include "path/PathToText.h"
#include "protocols/DevicePathProtocols.h"

namespace {

// The text of the Size bytes at Path; null when they cannot be read or the
// pool is out.
CHAR16 *TextOf(const EFI_DEVICE_PATH_PROTOCOL *Path, UINTN Size, BOOLEAN DisplayOnly,
               BOOLEAN AllowShortcuts) {
  CHAR16 *Text;
  PathToTextError Error;
  if (Size == 0 ||
      EFI_ERROR(PathToStandardText(Path, Size, DisplayOnly, AllowShortcuts, &Text, &Error))) {
    return nullptr;
  }
  return Text;
}

// A node alone is a path without an end node: the same text as in a path,
// ',' for an end-of-instance node and nothing for an end-of-entire-path node.
CHAR16 *EFIAPI ConvertDeviceNodeToText(const EFI_DEVICE_PATH_PROTOCOL *DeviceNode,
                                       BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  UINTN Size = DeviceNode == nullptr ? 0 : NodeLength(DeviceNode);
  return Size < sizeof(EFI_DEVICE_PATH_PROTOCOL)
             ? nullptr
             : TextOf(DeviceNode, Size, DisplayOnly, AllowShortcuts);
}

CHAR16 *EFIAPI ConvertDevicePathToText(const EFI_DEVICE_PATH_PROTOCOL *DevicePath,
                                       BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  return TextOf(DevicePath, ValidPathSize(DevicePath), DisplayOnly, AllowShortcuts);
}

}  // namespace

constinit EFI_DEVICE_PATH_TO_TEXT_PROTOCOL gDevicePathToText = {ConvertDeviceNodeToText,
                                                                ConvertDevicePathToText};
