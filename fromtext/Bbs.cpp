#include "devpath/TextScan.h"
#include "devpath/Vocabulary.h"
#include "fromtext/ParameterText.h"
#include "fromtext/Parsers.h"

namespace {

constexpr UINT8 kBbsSubType = 0x01;
constexpr UINT16 kBbsFixedLength = 9;

// 9 + 65526 = 65535: the description and its terminator fill the 16-bit length exactly.
constexpr UINTN kBbsDescriptionMax = 0xFFFF - kBbsFixedLength;

UINT16 BbsDeviceType(const CHAR16 *Text) {
  UINTN Index = WordIndex(Text, BbsTypeNames, BBS_TYPE_NAME_COUNT);
  return (UINT16)(Index < BBS_TYPE_NAME_COUNT ? Index + 1 : TextToUintn(Text));
}

}  // namespace

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseBBS(CHAR16 *Text) {
  CHAR16 *Cursor = Text;
  CHAR16 *DeviceType = NextParameter(&Cursor);
  CHAR16 *Description = NextParameter(&Cursor);
  CHAR16 *StatusFlag = NextParameter(&Cursor);
  // A description the 16-bit length cannot cover is refused, not cut.
  UINTN Count = TextLength(Description, kBbsDescriptionMax + 1);
  if (Count > kBbsDescriptionMax) {
    return nullptr;
  }
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewNode(BBS_DEVICE_PATH, kBbsSubType, (UINT16)(kBbsFixedLength + Count));
  if (Node == nullptr) {
    return nullptr;
  }
  UINT8 *Bytes = (UINT8 *)Node;
  WriteUnaligned16(Bytes + 4, BbsDeviceType(DeviceType));
  StoreAscii(Bytes + 8, Description, Count);
  WriteUnaligned16(Bytes + 6, (UINT16)TextToUintn(StatusFlag));
  return Node;
}
