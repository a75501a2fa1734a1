#include "devpath/TextScan.h"
#include "fromtext/FixedNode.h"
#include "fromtext/ParameterText.h"
#include "fromtext/Parsers.h"

namespace {

/* The three strings of an expanded ACPI node follow its fixed fields, each closed by a zero. */
static_assert(NodeKinds[NodeAcpiEx].Length == FieldOffset(AcpiExStrings) + 3);
constexpr UINTN AcpiExFixedLength = NodeKinds[NodeAcpiEx].Length;
constexpr UINTN MaxAcpiExText = MaxNodeLength - AcpiExFixedLength;
static_assert(MaxAcpiExText == 65516, "AcpiEx strings fit a 16-bit length");

constexpr UINTN AcpiAdrSlot = FieldWidth(AcpiAdrFirst);
constexpr UINTN MaxAcpiAdr = (MaxNodeLength - FieldOffset(AcpiAdrFirst)) / AcpiAdrSlot;
static_assert(MaxAcpiAdr == 16382, "AcpiAdr addresses fit a 16-bit length");

constexpr FixedNodeLayout AcpiLayout = {NodeAcpiHid, 2, {Take(AcpiHid), Take(AcpiUid)}};
static_assert(LayoutIsSound(AcpiLayout));

BOOLEAN IsHexPrefixed(const CHAR16 *Text) {
  return Text[0] == u'0' && (Text[1] == u'x' || Text[1] == u'X');
}

/* Copies Count characters as bytes after which the zero-filled node already
   holds the closing zero; returns the place of the next string. */
UINT8 *PlaceString(UINT8 *Field, const CHAR16 *Text, UINTN Count) {
  StoreAscii(Field, Text, Count);
  return Field + Count + 1;
}

/* HID string, UID string and CID string, in the order the node stores them. */
EFI_DEVICE_PATH_PROTOCOL *NewExpandedAcpiNode(UINT32 Hid, UINT32 Uid, UINT32 Cid,
                                              const CHAR16 *HidText, const CHAR16 *UidText,
                                              const CHAR16 *CidText) {
  /* Each count is capped one past the limit, so their sum cannot wrap. */
  UINTN HidChars = TextLength(HidText, MaxAcpiExText + 1);
  UINTN UidChars = TextLength(UidText, MaxAcpiExText + 1);
  UINTN CidChars = TextLength(CidText, MaxAcpiExText + 1);
  if (HidChars + UidChars + CidChars > MaxAcpiExText) {
    return nullptr;
  }
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewNodeOf(NodeAcpiEx, (UINT16)(AcpiExFixedLength + HidChars + UidChars + CidChars));
  if (Node == nullptr) {
    return nullptr;
  }
  WriteField<AcpiExHid>(Node, Hid);
  WriteField<AcpiExUid>(Node, Uid);
  WriteField<AcpiExCid>(Node, Cid);
  UINT8 *String = PlaceString(NodeFieldOf(Node, AcpiExStrings), HidText, HidChars);
  String = PlaceString(String, UidText, UidChars);
  PlaceString(String, CidText, CidChars);
  return Node;
}

/* The address list ends at the first empty parameter or at the end of the
   text; counting stops once the list is known to be too long. */
UINTN CountAddresses(const CHAR16 *Text) {
  UINTN Count = 0;
  while (*Text != 0 && *Text != ',' && Count <= MaxAcpiAdr) {
    Count++;
    while (*Text != 0 && *Text != ',') {
      Text++;
    }
    if (*Text == ',') {
      Text++;
    }
  }
  return Count;
}

}  // namespace

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseAcpiShortcut(CHAR16 *Text, UINT16 Product) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNodeOf(NodeAcpiHid);
  if (Node == nullptr) {
    return nullptr;
  }
  WriteField<AcpiHid>(Node, (UINT32)Product << 16 | PnpVendor);
  WriteField<AcpiUid>(Node, NumberFromText(NextParameter(&Text)));
  return Node;
}

FIXED_NODE_KEYWORD(Acpi, AcpiLayout)

namespace {
BOOLEAN ReadAcpiShortcut(const NodeParameters *Parameters, UINT16 Product,
                         EFI_DEVICE_PATH_PROTOCOL **Built) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewFixedNodeOf(NodeAcpiHid);
  ParameterCursor Cursor(*Parameters);
  UINT64 Uid = Cursor.TakeNumber(ParameterNumber);
  if (Node != nullptr) {
    WriteField<AcpiHid>(Node, (UINT32)Product << 16 | PnpVendor);
    WriteField<AcpiUid>(Node, Uid);
  }
  return Cursor.Finish(Node, Built);
}
}  // namespace

// Each shortcut's parser and reader, by its row of AcpiShortcuts.
#define ACPI_SHORTCUT_KEYWORD(Letters)                                                \
  extern "C" EFI_DEVICE_PATH_PROTOCOL *Parse##Letters(CHAR16 *Text) {                 \
    return ParseAcpiShortcut(Text, AcpiShortcuts[Acpi##Letters].Product);             \
  }                                                                                   \
  extern "C" BOOLEAN Read##Letters(const NodeParameters *Parameters,                  \
                                   EFI_DEVICE_PATH_PROTOCOL **Built) {                \
    return ReadAcpiShortcut(Parameters, AcpiShortcuts[Acpi##Letters].Product, Built); \
  }
ACPI_SHORTCUT_KEYWORD(PciRoot)
ACPI_SHORTCUT_KEYWORD(PcieRoot)
ACPI_SHORTCUT_KEYWORD(Floppy)
ACPI_SHORTCUT_KEYWORD(Keyboard)
ACPI_SHORTCUT_KEYWORD(Serial)
ACPI_SHORTCUT_KEYWORD(ParallelPort)
#undef ACPI_SHORTCUT_KEYWORD

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseAcpiEx(CHAR16 *Text) {
  CHAR16 *Hid = NextParameter(&Text);
  CHAR16 *Cid = NextParameter(&Text);
  CHAR16 *Uid = NextParameter(&Text);
  CHAR16 *HidText = NextParameter(&Text);
  CHAR16 *CidText = NextParameter(&Text);
  CHAR16 *UidText = NextParameter(&Text);
  return NewExpandedAcpiNode(TextToEisaId(Hid), (UINT32)NumberFromText(Uid), TextToEisaId(Cid),
                             HidText, UidText, CidText);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseAcpiExp(CHAR16 *Text) {
  CHAR16 *Hid = NextParameter(&Text);
  CHAR16 *Cid = NextParameter(&Text);
  CHAR16 *UidText = NextParameter(&Text);
  UINT32 CidValue = IsHexPrefixed(Cid)             ? TextToEisaId(Cid)
                    : Cid[0] == 0 || Cid[0] == '0' ? 0
                                                   : TextToEisaId(Cid);
  return NewExpandedAcpiNode(TextToEisaId(Hid), 0, CidValue, u"", UidText, u"");
}

/* The list is counted before anything is allocated, so the node is made once
   at its final size and a list too long for the length field is refused. */
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseAcpiAdr(CHAR16 *Text) {
  UINTN Count = CountAddresses(Text);
  if (Count > MaxAcpiAdr) {
    return nullptr;
  }
  UINTN Slots = Count == 0 ? 1 : Count;
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewNodeOf(NodeAcpiAdr, (UINT16)(sizeof(EFI_DEVICE_PATH_PROTOCOL) + Slots * AcpiAdrSlot));
  if (Node == nullptr) {
    return nullptr;
  }
  UINT8 *Slot = NodeFieldOf(Node, AcpiAdrFirst);
  for (UINTN Index = 0; Index < Count; Index++, Slot += AcpiAdrSlot) {
    WriteUnaligned32(Slot, (UINT32)NumberFromText(NextParameter(&Text)));
  }
  return Node;
}
