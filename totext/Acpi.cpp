/*
 * Writes three kinds of ACPI device path node as text, each formatter reading its fields from Node
 * and appending to Buffer. Plain and expanded nodes share the shortcut table, which gives
 * well-known PNP products a keyword of their own. The expanded form also carries three texts,
 * taken in turn by a helper that moves an offset along the node, and has a shorter form for
 * DisplayOnly.
 */
#include "devpath/NodeFields.h"
#include "print/FormatEngine.h"
#include "totext/CompiledFormat.h"
#include "totext/Formatters.h"

namespace {

constexpr UINT16 kPciRootProduct = AcpiShortcuts[AcpiPciRoot].Product;
constexpr UINT16 kPcieRootProduct = AcpiShortcuts[AcpiPcieRoot].Product;

// The ASCII texts of an expanded ACPI node follow each other after its fixed fields,
// each closed by a zero byte; one that runs to the node's end leaves the
// texts after it empty.
struct NodeText {
  // Does not count the closing zero. The text is printed by this length, as it may run to the
  // node's end without a zero.
  UINT64 Length;
  const CHAR8 *Text;
};
NodeText TakeNodeText(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN *Offset) {
  NodeText Field;
  Field.Text = AsciiField(Node, *Offset, &Field.Length);
  // From offset 16, the text "AB" moves the offset to 19, past its zero. Four characters filling a
  // node of 20 bytes would give 21, which is held at 20 so that the next read stays inside the
  // node.
  UINTN Next = *Offset + Field.Length + 1;
  *Offset = Next < NodeLength(Node) ? Next : NodeLength(Node);
  return Field;
}

}  // namespace

extern "C" NODE_FORMATTER(FormatAcpiHid) {
  UINT32 Hid = ReadField<AcpiHid>(Node);
  UINT32 Uid = ReadField<AcpiUid>(Node);
  // A product number only means something together with its vendor, so an ID of another vendor is
  // shown whole, in hex.
  if (EisaVendor(Hid) != PnpVendor) {
    AppendFormat(Buffer, u"Acpi(0x%08x,0x%x)", Hid, Uid);
    return;
  }
  UINT32 Product = EisaProduct(Hid);
  for (const AcpiShortcut &Shortcut : AcpiShortcuts) {
    if (Shortcut.Product == Product) {
      AppendFormat(Buffer, u"%s(0x%x)", Shortcut.Keyword, Uid);
      return;
    }
  }
  // Product 0x0303 with UID 1 gives Acpi(PNP0303,0x1) if no shortcut has that product.
  AppendFormat(Buffer, u"Acpi(PNP%04x,0x%x)", Product, Uid);
}

extern "C" NODE_FORMATTER(FormatAcpiEx) {
  UINT32 Hid = ReadField<AcpiExHid>(Node);
  UINT32 Uid = ReadField<AcpiExUid>(Node);
  UINT32 Cid = ReadField<AcpiExCid>(Node);
  UINTN Offset = FieldOffset(AcpiExStrings);
  // The calls must keep this order, HID, UID, CID, because each one starts where the last ended.
  NodeText HidText = TakeNodeText(Node, &Offset);
  NodeText UidText = TakeNodeText(Node, &Offset);
  NodeText CidText = TakeNodeText(Node, &Offset);

  if (DisplayOnly) {
    UINT32 HidProduct = EisaProduct(Hid);
    UINT32 CidProduct = EisaProduct(Cid);
    const CHAR16 *Root = nullptr;
    // The HID outranks the CID: a PCIe root that names the PCI root as its compatible ID is still
    // shown as PCIe.
    if (HidProduct == kPciRootProduct ||
        (CidProduct == kPciRootProduct && HidProduct != kPcieRootProduct)) {
      Root = AcpiShortcuts[AcpiPciRoot].Keyword;
    } else if (HidProduct == kPcieRootProduct || CidProduct == kPcieRootProduct) {
      Root = AcpiShortcuts[AcpiPcieRoot].Keyword;
    }
    if (Root != nullptr) {
      if (Uid != 0) {
        AppendFormat(Buffer, u"%s(0x%x)", Root, Uid);
      } else {
        AppendFormat(Buffer, u"%s(%.*a)", Root, UidText.Length, UidText.Text);
      }
      return;
    }
  }

  CHAR16 HidName[EISA_ID_TEXT_SIZE];
  CHAR16 CidName[EISA_ID_TEXT_SIZE];
  EisaIdToText(Hid, HidName);
  EisaIdToText(Cid, CidName);
  // The short AcpiExp form is used when the UID text is the only one present. A zero CID is
  // written as 0, not as an ID name.
  if (HidText.Length == 0 && CidText.Length == 0 && UidText.Length != 0) {
    if (Cid == 0) {
      AppendFormat(Buffer, u"AcpiExp(%s,0,%.*a)", HidName, UidText.Length, UidText.Text);
    } else {
      AppendFormat(Buffer, u"AcpiExp(%s,%s,%.*a)", HidName, CidName, UidText.Length, UidText.Text);
    }
    return;
  }

  if (DisplayOnly) {
    // For display each ID appears once: its number when nonzero, otherwise its text, which may be
    // empty.
    if (Hid == 0) {
      AppendFormat(Buffer, u"AcpiEx(%.*a,", HidText.Length, HidText.Text);
    } else {
      AppendFormat(Buffer, u"AcpiEx(%s,", HidName);
    }
    if (Cid == 0) {
      AppendFormat(Buffer, u"%.*a,", CidText.Length, CidText.Text);
    } else {
      AppendFormat(Buffer, u"%s,", CidName);
    }
    if (Uid == 0) {
      AppendFormat(Buffer, u"%.*a)", UidText.Length, UidText.Text);
    } else {
      AppendFormat(Buffer, u"0x%x)", Uid);
    }
    return;
  }

  // The full form keeps numbers and texts side by side, with the CID text ahead of the UID text,
  // unlike their order in the node.
  AppendFormat(Buffer, u"AcpiEx(%s,%s,0x%x,%.*a,%.*a,%.*a)", HidName, CidName, Uid, HidText.Length,
               HidText.Text, CidText.Length, CidText.Text, UidText.Length, UidText.Text);
}

extern "C" NODE_FORMATTER(FormatAcpiAdr) {
  AppendFormat(Buffer, u"AcpiAdr(0x%x", ReadField<AcpiAdrFirst>(Node));
  // Trailing bytes that make no whole address are not shown.
  constexpr UINTN First = FieldOffset(AcpiAdrFurther);
  // The division rounds down: with slots of 4 bytes, 10 bytes after the first address give two
  // more addresses.
  constexpr UINTN Slot = FieldWidth(AcpiAdrFirst);
  UINTN Further = (NodeLength(Node) - First) / Slot;
  for (UINTN Index = 0; Index < Further; Index++) {
    AppendFormat(Buffer, u",0x%x", ReadUnaligned32(NodeField(Node, First + Slot * Index)));
  }
  AppendFormat(Buffer, u")");
}
