#include "path/KnownReadBack.h"

#include "devpath/NodeFields.h"
#include "devpath/Vocabulary.h"

namespace {
BOOLEAN AllZero(const UINT8 *Bytes, UINTN Count) {
  for (UINTN Index = 0; Index < Count; Index++) {
    if (Bytes[Index] != 0) {
      return FALSE;
    }
  }
  return TRUE;
}

// Each test looks at the fields its kind's text does not print one for one.
BOOLEAN IsRootBridge(const EFI_DEVICE_PATH_PROTOCOL *Node) {
  UINT32 Hid = ReadField<AcpiHid>(Node);
  UINT32 Product = EisaProduct(Hid);
  return EisaVendor(Hid) == PnpVendor && (Product == AcpiShortcuts[AcpiPciRoot].Product ||
                                          Product == AcpiShortcuts[AcpiPcieRoot].Product);
}

// The text names a GPT or MBR signature by the signature type and the reader
// sets the partition format to match; an MBR signature shows its first 4 bytes.
BOOLEAN HdTextHoldsAll(const EFI_DEVICE_PATH_PROTOCOL *Node) {
  UINT8 Format = ReadField<HdFormat>(Node);
  UINT8 SignatureType = ReadField<HdSignatureType>(Node);
  if (SignatureType == HdSignatureGpt) {
    return Format == HdSignatureGpt;
  }
  if (SignatureType != HdSignatureMbr || Format != HdSignatureMbr) {
    return FALSE;
  }
  return AllZero(NodeFieldOf(Node, HdSignature) + sizeof(UINT32),
                 FieldWidth(HdSignature) - sizeof(UINT32));
}

// An Ethernet-like interface shows 6 bytes of its address field.
BOOLEAN MacTextHoldsAll(const EFI_DEVICE_PATH_PROTOCOL *Node) {
  return ReadField<MacInterfaceType>(Node) > LastShortMacInterface ||
         AllZero(NodeFieldOf(Node, MacAddress) + ShortMacAddressSize,
                 FieldWidth(MacAddress) - ShortMacAddressSize);
}

struct KnownKind {
  NodeKind Kind;
  BOOLEAN (*HoldsAll)(const EFI_DEVICE_PATH_PROTOCOL *Node);  // null: every field prints in full
};

// Kinds whose standard text is a number, word or GUID per field, each read
// back at its width; the common nodes of boot paths.
constexpr KnownKind KnownKinds[] = {
    {NodePci, nullptr},
    {NodeUsb, nullptr},
    {NodeSata, nullptr},
    {NodeAcpiHid, IsRootBridge},
    {NodeHardDrive, HdTextHoldsAll},
    {NodeMac, MacTextHoldsAll},
};
}  // namespace

extern "C" BOOLEAN TextKnownToReadBack(const EFI_DEVICE_PATH_PROTOCOL *Node) {
  for (const KnownKind &Known : KnownKinds) {
    if (IsNodeOf(Node, Known.Kind)) {
      // A node longer than its kind's fields reads back shorter.
      return NodeLength(Node) == NodeKinds[Known.Kind].Length &&
             (Known.HoldsAll == nullptr || Known.HoldsAll(Node));
    }
  }
  return FALSE;
}
