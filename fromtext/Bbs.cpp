/*
 * Builds a BBS boot device node from its text parameters: type, description and status flag, in
 * that order. The description's length is checked before the node is allocated, since it decides
 * the node's size.
 */
#include "devpath/NodeFields.h"
#include "devpath/TextScan.h"
#include "fromtext/ParameterText.h"
#include "fromtext/Parsers.h"

namespace {

constexpr UINT16 kBbsFixedLength = NodeKinds[NodeBbs].Length;
static_assert(kBbsFixedLength == FieldOffset(BbsDescription) + 1, "the description's terminator");

// 9 + 65526 = 65535: the description and its terminator fill the 16-bit length exactly.
constexpr UINTN kBbsDescriptionMax = MaxNodeLength - kBbsFixedLength;

// Names map to their table position plus one, so the first name gives 1; a text that is no known
// name is read as a number.
UINT16 BbsDeviceTypeOf(const CHAR16 *Text) {
  UINTN Index = WordIndex(Text, BbsTypeNames, BBS_TYPE_NAME_COUNT);
  return (UINT16)(Index < BBS_TYPE_NAME_COUNT ? Index + 1 : NumberFromText(Text));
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
  // The fixed length already counts the terminator: "Disk" gives 9 + 4 = 13 bytes.
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNodeOf(NodeBbs, (UINT16)(kBbsFixedLength + Count));
  if (Node == nullptr) {
    return nullptr;
  }
  WriteField<BbsDeviceType>(Node, BbsDeviceTypeOf(DeviceType));
  StoreAscii(NodeFieldOf(Node, BbsDescription), Description, Count);
  WriteField<BbsStatusFlag>(Node, NumberFromText(StatusFlag));
  return Node;
}
