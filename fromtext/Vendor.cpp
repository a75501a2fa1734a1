#include "devpath/TextScan.h"
#include "devpath/Vocabulary.h"
#include "fromtext/FixedNode.h"
#include "fromtext/ParameterText.h"
#include "fromtext/Parsers.h"

namespace {

/* The vendor data follows the header and the vendor GUID, in the vendor node of every type. */
constexpr UINTN VendorGuidOffset = FieldOffset(MessagingVendorGuid);
constexpr UINTN VendorDataOffset = FieldOffset(MessagingVendorData);
constexpr UINTN MaxVendorData = MaxNodeLength - VendorDataOffset;
static_assert(MaxVendorData == 65515, "vendor data fits a 16-bit length");

/* SAS: address, logical unit and relative target port come first in the
   text, then the four topology parameters, then the reserved field. */
constexpr UINT16 SasLength = VendorShortcuts[VendorSasDevice].Length;
constexpr FieldRule SasFields[] = {Take(SasDeviceAddress), Take(SasDeviceLun),
                                   Take(SasDeviceTargetPort)};
constexpr FieldRule SasReservedField = Take(SasDeviceReserved);
static_assert(FieldsAreSound(SasFields, 3, SasLength) &&
              FieldsAreSound(&SasReservedField, 1, SasLength));

/* The messaging vendor node of a keyword with a GUID of its own. */
EFI_DEVICE_PATH_PROTOCOL *NewMessagingVendorNode(UINTN Shortcut) {
  const VendorShortcut &Vendor = VendorShortcuts[Shortcut];
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNodeOf(NodeMessagingVendor, Vendor.Length);
  if (Node != nullptr) {
    CopyBytes((UINT8 *)Node + VendorGuidOffset, Vendor.Guid, sizeof(EFI_GUID));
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
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewParsedNode(Type, SubType, (UINT16)(VendorDataOffset + DataLength));
  if (Node == nullptr) {
    return nullptr;
  }
  UINT8 *Bytes = (UINT8 *)Node;
  StoreGuid(Bytes + VendorGuidOffset, GuidText);
  /* An odd last digit has no partner: the whole data then stays zero. */
  if (DataChars % 2 == 0) {
    HexTextToBytes(DataText, DataChars, Bytes + VendorDataOffset, DataLength);
  }
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenHw(CHAR16 *Text) {
  return ParseVendorNode(Text, NodeKinds[NodeHardwareVendor].Type,
                         NodeKinds[NodeHardwareVendor].SubType);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenMsg(CHAR16 *Text) {
  return ParseVendorNode(Text, NodeKinds[NodeMessagingVendor].Type,
                         NodeKinds[NodeMessagingVendor].SubType);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenPcAnsi(CHAR16 *) {
  return NewMessagingVendorNode(VendorPcAnsi);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenVt100(CHAR16 *) {
  return NewMessagingVendorNode(VendorVt100);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenVt100Plus(CHAR16 *) {
  return NewMessagingVendorNode(VendorVt100Plus);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenUtf8(CHAR16 *) {
  return NewMessagingVendorNode(VendorUtf8);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseDebugPort(CHAR16 *) {
  return NewMessagingVendorNode(VendorDebugPort);
}

/* Only the words count: any other text, a number included, means no flow control. */
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUartFlowCtrl(CHAR16 *Text) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewMessagingVendorNode(VendorUartFlowControl);
  if (Node == nullptr) {
    return nullptr;
  }
  constexpr UINTN Count = WordCount(UartFlowControlWords);
  UINTN FlowControl = WordIndex(NextParameter(&Text), UartFlowControlWords, Count);
  WriteField<FlowControlMap>(Node, FlowControl < Count ? FlowControl : 0);
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseSAS(CHAR16 *Text) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewMessagingVendorNode(VendorSasDevice);
  if (Node == nullptr) {
    return nullptr;
  }
  UINT8 *Bytes = (UINT8 *)Node;
  StoreParameters(&Text, Bytes, SasFields, 3);
  StoreSasTopology(&Text, NodeFieldOf(Node, SasDeviceTopology));
  StoreParameters(&Text, Bytes, &SasReservedField, 1);
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenMedia(CHAR16 *Text) {
  return ParseVendorNode(Text, NodeKinds[NodeMediaVendor].Type, NodeKinds[NodeMediaVendor].SubType);
}
