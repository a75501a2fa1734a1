#include "devpath/Vocabulary.h"
#include "totext/Formatters.h"

namespace {

constexpr UINTN kVendorDataOffset = 20;  // header and vendor GUID

constexpr const CHAR16 *kFlowControlWords[] = {u"None", u"Hardware", u"XonXoff"};

VOID AppendUartFlowControl(TextBuffer *Buffer, const EFI_DEVICE_PATH_PROTOCOL *Node) {
  UINT32 Map = ReadUnaligned32(NodeField(Node, 20)) & 3;
  if (Map < 3) {  // both bits set has no word, and the node no text
    AppendFormatted(Buffer, u"UartFlowCtrl(%s)", kFlowControlWords[Map]);
  }
}

VOID AppendSasDevice(TextBuffer *Buffer, const EFI_DEVICE_PATH_PROTOCOL *Node) {
  AppendFormatted(Buffer, u"SAS(0x%lx,0x%lx,0x%x,", ReadUnaligned64(NodeField(Node, 24)),
                  ReadUnaligned64(NodeField(Node, 32)), ReadUnaligned16(NodeField(Node, 42)));
  AppendSasTopology(Buffer, ReadUnaligned16(NodeField(Node, 40)), u",");
  AppendFormatted(Buffer, u"0x%x)", ReadUnaligned32(NodeField(Node, 20)));
}

// Messaging vendor GUIDs with a text of their own. A node too short for the
// fields its text shows keeps the generic form, which holds all its bytes.
struct VendorShortcut {
  const EFI_GUID *Guid;
  UINT16 MinimumLength;
  const CHAR16 *Text;                                              // a fixed text, or
  VOID (*Append)(TextBuffer *, const EFI_DEVICE_PATH_PROTOCOL *);  // one made from the fields
};
constexpr VendorShortcut kVendorShortcuts[] = {
    {&VenPcAnsiGuid, 20, u"VenPcAnsi()", nullptr},
    {&VenVt100Guid, 20, u"VenVt100()", nullptr},
    {&VenVt100PlusGuid, 20, u"VenVt100Plus()", nullptr},
    {&VenUtf8Guid, 20, u"VenUtf8()", nullptr},
    {&UartFlowControlGuid, 24, nullptr, AppendUartFlowControl},
    {&SasDeviceGuid, 44, nullptr, AppendSasDevice},
    {&DebugPortGuid, 20, u"DebugPort()", nullptr},
};
static_assert(sizeof(kVendorShortcuts) / sizeof(kVendorShortcuts[0]) == 7);

}  // namespace

extern "C" NODE_FORMATTER(FormatVendor) {
  // The GUID is copied so the engine reads an aligned EFI_GUID.
  EFI_GUID Guid;
  CopyBytes(&Guid, NodeField(Node, 4), sizeof(Guid));
  UINT16 Length = NodeLength(Node);

  if (Node->Type == MESSAGING_DEVICE_PATH && AllowShortcuts) {
    for (const VendorShortcut &Shortcut : kVendorShortcuts) {
      if (GuidEqual(&Guid, Shortcut.Guid) && Length >= Shortcut.MinimumLength) {
        if (Shortcut.Append != nullptr) {
          Shortcut.Append(Buffer, Node);
        } else {
          AppendFormatted(Buffer, Shortcut.Text);
        }
        return;
      }
    }
  }

  const CHAR16 *Kind = Node->Type == MESSAGING_DEVICE_PATH ? u"Msg"
                       : Node->Type == MEDIA_DEVICE_PATH   ? u"Media"
                                                           : u"Hw";
  AppendFormatted(Buffer, u"Ven%s(%g", Kind, &Guid);
  if (Length > kVendorDataOffset) {
    AppendFormatted(Buffer, u",");
    AppendHexBytes(Buffer, NodeField(Node, kVendorDataOffset), Length - kVendorDataOffset);
  }
  AppendFormatted(Buffer, u")");
}
