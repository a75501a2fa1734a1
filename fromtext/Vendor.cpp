#include "devpath/TextScan.h"
#include "devpath/Vocabulary.h"
#include "fromtext/FixedNode.h"
#include "fromtext/ParameterText.h"
#include "fromtext/Parsers.h"

namespace {

/* Every variable part below is limited by the 16-bit node length. */
constexpr UINTN MaxNodeLength = 0xFFFF;

constexpr UINTN VendorDataOffset = 20;
constexpr UINTN MaxVendorData = MaxNodeLength - VendorDataOffset;
static_assert(MaxVendorData == 65515, "vendor data fits a 16-bit length");

constexpr UINT8 MsgVendorSubType = 10;
constexpr UINT8 kVendorMediaSubType = 0x03;
constexpr UINT8 VendorGuidOffset = 4;
constexpr UINT16 VendorNodeLength = 20;

constexpr WordValue FlowControls[] = {{u"XonXoff", 2}, {u"Hardware", 1}};

/* SAS and SasEx: address, logical unit and relative target port come first in the
   text, then the four topology parameters; SAS closes with its reserved field. */
constexpr UINT16 SasLength = 44;
constexpr UINT8 SasTopologyOffset = 40;
constexpr FieldRule SasFields[] = {
    {24, 8, FIELD_NUMBER}, {32, 8, FIELD_NUMBER}, {42, 2, FIELD_NUMBER}};
constexpr FieldRule SasReservedField = {20, 4, FIELD_NUMBER};
static_assert(FieldsAreSound(SasFields, 3, SasLength) &&
              FieldsAreSound(&SasReservedField, 1, SasLength));

EFI_DEVICE_PATH_PROTOCOL *NewMessagingVendorNode(const EFI_GUID *Guid, UINT16 Length) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNode(MESSAGING_DEVICE_PATH, MsgVendorSubType, Length);
  if (Node != nullptr) {
    CopyBytes((UINT8 *)Node + VendorGuidOffset, Guid, sizeof(EFI_GUID));
  }
  return Node;
}

}  // namespace

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVendorNode(CHAR16 *Text, UINT8 Type, UINT8 SubType) {
  CHAR16 *GuidText = NextParameter(&Text);
  CHAR16 *DataText = NextParameter(&Text);
  UINTN DataChars = TextLength(DataText, 2 * MaxVendorData + 1);
  UINTN DataLength = (DataChars + 1) / 2;
  if (DataLength > MaxVendorData) {
    return nullptr;
  }
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNode(Type, SubType, (UINT16)(VendorDataOffset + DataLength));
  if (Node == nullptr) {
    return nullptr;
  }
  UINT8 *Bytes = (UINT8 *)Node;
  StoreGuid(Bytes + 4, GuidText);
  /* An odd last digit has no partner: the whole data then stays zero. */
  if (DataChars % 2 == 0) {
    HexTextToBytes(DataText, DataChars, Bytes + VendorDataOffset, DataLength);
  }
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenHw(CHAR16 *Text) {
  return ParseVendorNode(Text, HARDWARE_DEVICE_PATH, 4);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenMsg(CHAR16 *Text) {
  return ParseVendorNode(Text, MESSAGING_DEVICE_PATH, MsgVendorSubType);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenPcAnsi(CHAR16 *) {
  return NewMessagingVendorNode(&VenPcAnsiGuid, VendorNodeLength);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenVt100(CHAR16 *) {
  return NewMessagingVendorNode(&VenVt100Guid, VendorNodeLength);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenVt100Plus(CHAR16 *) {
  return NewMessagingVendorNode(&VenVt100PlusGuid, VendorNodeLength);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenUtf8(CHAR16 *) {
  return NewMessagingVendorNode(&VenUtf8Guid, VendorNodeLength);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseDebugPort(CHAR16 *) {
  return NewMessagingVendorNode(&DebugPortGuid, VendorNodeLength);
}

/* Only the two words count: any other text, a number included, means no flow control. */
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUartFlowCtrl(CHAR16 *Text) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewMessagingVendorNode(&UartFlowControlGuid, 24);
  if (Node == nullptr) {
    return nullptr;
  }
  UINTN FlowControl = 0;
  FindWord(NextParameter(&Text), FlowControls, &FlowControl);
  WriteUnaligned32((UINT8 *)Node + VendorNodeLength, (UINT32)FlowControl);
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseSAS(CHAR16 *Text) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewMessagingVendorNode(&SasDeviceGuid, SasLength);
  if (Node == nullptr) {
    return nullptr;
  }
  UINT8 *Bytes = (UINT8 *)Node;
  StoreParameters(&Text, Bytes, SasFields, 3);
  StoreSasTopology(&Text, Bytes + SasTopologyOffset);
  StoreParameters(&Text, Bytes, &SasReservedField, 1);
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenMedia(CHAR16 *Text) {
  return ParseVendorNode(Text, MEDIA_DEVICE_PATH, kVendorMediaSubType);
}
