#include "path/KnownReadBack.h"

#include "devpath/NodeFields.h"
#include "devpath/Vocabulary.h"

namespace {
// Eight bytes a test, the last word ending at the last byte.
BOOLEAN AllZero(const UINT8 *Bytes, UINTN Count) {
  if (Count < 8) {
    UINT8 Any = 0;
    for (UINTN Index = 0; Index < Count; Index++) {
      Any |= Bytes[Index];
    }
    return Any == 0;
  }
  UINT64 Any = ReadUnaligned64(Bytes + Count - 8);
  for (UINTN Index = 0; Index + 8 <= Count; Index += 8) {
    Any |= ReadUnaligned64(Bytes + Index);
  }
  return Any == 0;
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

// The IP nodes' texts leave out the ports, which read back as 0, and show
// the origin as a word, which reads back as its code only for a code that
// has a word of its own.
BOOLEAN Ipv4TextHoldsAll(const EFI_DEVICE_PATH_PROTOCOL *Node) {
  return ReadField<Ipv4LocalPort>(Node) == 0 && ReadField<Ipv4RemotePort>(Node) == 0 &&
         ReadField<Ipv4StaticAddress>(Node) < WordCount(Ipv4OriginWords);
}

BOOLEAN Ipv6TextHoldsAll(const EFI_DEVICE_PATH_PROTOCOL *Node) {
  return ReadField<Ipv6LocalPort>(Node) == 0 && ReadField<Ipv6RemotePort>(Node) == 0 &&
         ReadField<Ipv6AddressOrigin>(Node) < WordCount(Ipv6OriginWords);
}

// A name of letters, digits and "\._-" alone is read back as a file name
// as it stands: it holds no keyword's '(', no separator, no blank and no
// control. It must end at its terminator, in the node's last two bytes.
BOOLEAN FileTextHoldsAll(const EFI_DEVICE_PATH_PROTOCOL *Node) {
  const UINT8 *Name = NodeFieldOf(Node, FilePathName);
  UINTN Bytes = NodeLength(Node) - FieldOffset(FilePathName);
  if (Bytes < 2 * 2 || Bytes % 2 != 0 || ReadUnaligned16(Name + Bytes - 2) != 0) {
    return FALSE;
  }
  for (UINTN Offset = 0; Offset < Bytes - 2; Offset += 2) {
    UINT16 Character = ReadUnaligned16(Name + Offset);
    BOOLEAN Plain = (Character >= u'a' && Character <= u'z') ||
                    (Character >= u'A' && Character <= u'Z') ||
                    (Character >= u'0' && Character <= u'9') || Character == u'\\' ||
                    Character == u'.' || Character == u'_' || Character == u'-';
    if (!Plain) {
      return FALSE;
    }
  }
  return TRUE;
}

struct KnownKind {
  NodeKind Kind;
  BOOLEAN SizedByText = FALSE;  // a node of any length, which HoldsAll checks against its text
  BOOLEAN (*HoldsAll)(const EFI_DEVICE_PATH_PROTOCOL *Node) = nullptr;  // null: all print in full
};

// Kinds whose standard text is a number, word, GUID or address per field,
// each read back at its width, or a plain file name: the common nodes of
// disk and network boot paths.
constexpr KnownKind KnownKinds[] = {
    {.Kind = NodePci},
    {.Kind = NodeUsb},
    {.Kind = NodeSata},
    {.Kind = NodeScsi},
    {.Kind = NodeNvme},
    {.Kind = NodeAcpiHid, .HoldsAll = IsRootBridge},
    {.Kind = NodeHardDrive, .HoldsAll = HdTextHoldsAll},
    {.Kind = NodeMac, .HoldsAll = MacTextHoldsAll},
    {.Kind = NodeIpv4, .HoldsAll = Ipv4TextHoldsAll},
    {.Kind = NodeIpv6, .HoldsAll = Ipv6TextHoldsAll},
    {.Kind = NodeFilePath, .SizedByText = TRUE, .HoldsAll = FileTextHoldsAll},
};
}  // namespace

extern "C" BOOLEAN TextKnownToReadBack(const EFI_DEVICE_PATH_PROTOCOL *Node) {
  for (const KnownKind &Known : KnownKinds) {
    if (IsNodeOf(Node, Known.Kind)) {
      // A node longer than its kind's fields reads back shorter.
      return (Known.SizedByText || NodeLength(Node) == NodeKinds[Known.Kind].Length) &&
             (Known.HoldsAll == nullptr || Known.HoldsAll(Node));
    }
  }
  return FALSE;
}
