#include "devpath/TextScan.h"
#include "devpath/Vocabulary.h"
#include "fromtext/ParameterText.h"
#include "fromtext/Parsers.h"

namespace {
/* The 16-bit length counts the 4-byte header too. */
constexpr UINTN MaxGenericData = MaxNodeLength - sizeof(EFI_DEVICE_PATH_PROTOCOL);
static_assert(MaxGenericData == 65531, "generic data fits a 16-bit length");
}  // namespace

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseGenericPath(UINT8 Type, CHAR16 *Text) {
  CHAR16 *SubTypeText = NextParameter(&Text);
  CHAR16 *DataText = NextParameter(&Text);
  /* Counting stops just past the largest data that fits; an odd last digit is dropped. */
  UINTN DataLength = TextLength(DataText, 2 * MaxGenericData + 2) / 2;
  if (DataLength > MaxGenericData) {
    return nullptr;
  }
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewParsedNode(Type, (UINT8)NumberFromText(SubTypeText),
                    (UINT16)(sizeof(EFI_DEVICE_PATH_PROTOCOL) + DataLength));
  if (Node == nullptr) {
    return nullptr;
  }
  /* Data that is not all hexadecimal leaves every data byte zero. */
  HexTextToBytes(DataText, 2 * DataLength, (UINT8 *)(Node + 1), DataLength);
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParsePath(CHAR16 *Text) {
  UINT8 Type = (UINT8)NumberFromText(NextParameter(&Text));
  return ParseGenericPath(Type, Text);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseHardwarePath(CHAR16 *Text) {
  return ParseGenericPath(HARDWARE_DEVICE_PATH, Text);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseAcpiPath(CHAR16 *Text) {
  return ParseGenericPath(ACPI_DEVICE_PATH, Text);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseMsg(CHAR16 *Text) {
  return ParseGenericPath(MESSAGING_DEVICE_PATH, Text);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseMediaPath(CHAR16 *Text) {
  return ParseGenericPath(MEDIA_DEVICE_PATH, Text);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseBbsPath(CHAR16 *Text) {
  return ParseGenericPath(BBS_DEVICE_PATH, Text);
}
