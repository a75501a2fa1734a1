#include "path/KnownReadBack.h"

#include "devpath/NodeKinds.h"
#include "devpath/Vocabulary.h"

namespace {
// Each test looks at the fields its kind's text does not print one for one.
BOOLEAN IsRootBridge(const UINT8 *Bytes) {
  UINT32 Hid = ReadUnaligned32(Bytes + 4);
  UINT32 Product = EisaProduct(Hid);
  return EisaVendor(Hid) == PnpVendor && (Product == AcpiShortcuts[AcpiPciRoot].Product ||
                                          Product == AcpiShortcuts[AcpiPcieRoot].Product);
}

// The text names a GPT or MBR signature by the signature type and the reader
// sets the partition format to match; an MBR signature shows its first 4 bytes.
BOOLEAN HdTextHoldsAll(const UINT8 *Bytes) {
  UINT8 Format = Bytes[40];
  UINT8 SignatureType = Bytes[41];
  if (SignatureType == HdSignatureGpt) {
    return Format == HdSignatureGpt;
  }
  if (SignatureType != HdSignatureMbr || Format != HdSignatureMbr) {
    return FALSE;
  }
  for (UINTN Index = 28; Index < 40; Index++) {
    if (Bytes[Index] != 0) {
      return FALSE;
    }
  }
  return TRUE;
}

// An Ethernet-like interface shows 6 bytes of its address field.
BOOLEAN MacTextHoldsAll(const UINT8 *Bytes) {
  if (Bytes[36] > LastShortMacInterface) {
    return TRUE;
  }
  for (UINTN Index = 4 + ShortMacAddressSize; Index < 4 + MacAddressSize; Index++) {
    if (Bytes[Index] != 0) {
      return FALSE;
    }
  }
  return TRUE;
}

struct KnownKind {
  NodeKind Kind;
  BOOLEAN (*HoldsAll)(const UINT8 *Bytes);  // null: every field prints in full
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
             (Known.HoldsAll == nullptr || Known.HoldsAll((const UINT8 *)Node));
    }
  }
  return FALSE;
}
