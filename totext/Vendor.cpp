#include "devpath/NodeFields.h"
#include "totext/CompiledFormat.h"
#include "totext/Formatters.h"

namespace {

// After the vendor GUID; the same for the vendor node of every type.
constexpr UINTN kVendorDataOffset = FieldOffset(MessagingVendorData);

VOID AppendUartFlowControl(TextBuffer *Buffer, const EFI_DEVICE_PATH_PROTOCOL *Node) {
  UINT32 Map = ReadField<FlowControlMap>(Node) & UartFlowControlMask;
  if (Map < WordCount(UartFlowControlWords)) {  // both bits set has no word, and the node no text
    AppendFormat(Buffer, u"%s(%s)", VendorShortcuts[VendorUartFlowControl].Keyword,
                 UartFlowControlWords[Map]);
  }
}

VOID AppendSasDevice(TextBuffer *Buffer, const EFI_DEVICE_PATH_PROTOCOL *Node) {
  AppendFormat(Buffer, u"SAS(0x%lx,0x%lx,0x%x,", ReadField<SasDeviceAddress>(Node),
               ReadField<SasDeviceLun>(Node), ReadField<SasDeviceTargetPort>(Node));
  AppendSasTopology(Buffer, ReadField<SasDeviceTopology>(Node), u",");
  AppendFormat(Buffer, u"0x%x)", ReadField<SasDeviceReserved>(Node));
}

// A vendor GUID whose text is made from the node's fields; the others print
// their keyword and "()". A node shorter than the shortcut's length keeps the
// generic form, which holds all its bytes.
VOID(*const kShortcutAppenders[VENDOR_SHORTCUT_COUNT])
(TextBuffer *, const EFI_DEVICE_PATH_PROTOCOL *) = {
    nullptr, nullptr, nullptr, nullptr, AppendUartFlowControl, AppendSasDevice, nullptr,
};
static_assert(VendorUartFlowControl == 4 && VendorSasDevice == 5, "appenders in shortcut order");

}  // namespace

extern "C" NODE_FORMATTER(FormatVendor) {
  // The GUID is copied so the engine reads an aligned EFI_GUID.
  EFI_GUID Guid;
  CopyBytes(&Guid, NodeFieldOf(Node, MessagingVendorGuid), sizeof(Guid));
  UINT16 Length = NodeLength(Node);

  if (Node->Type == MESSAGING_DEVICE_PATH && AllowShortcuts) {
    for (UINTN Index = 0; Index < VENDOR_SHORTCUT_COUNT; Index++) {
      const VendorShortcut &Shortcut = VendorShortcuts[Index];
      if (GuidEqual(&Guid, Shortcut.Guid) && Length >= Shortcut.Length) {
        if (kShortcutAppenders[Index] != nullptr) {
          kShortcutAppenders[Index](Buffer, Node);
        } else {
          AppendFormat(Buffer, u"%s()", Shortcut.Keyword);
        }
        return;
      }
    }
  }

  const CHAR16 *Kind = Node->Type == MESSAGING_DEVICE_PATH ? u"Msg"
                       : Node->Type == MEDIA_DEVICE_PATH   ? u"Media"
                                                           : u"Hw";
  AppendFormat(Buffer, u"Ven%s(%g", Kind, &Guid);
  if (Length > kVendorDataOffset) {
    AppendFormat(Buffer, u",");
    AppendHexBytes(Buffer, NodeField(Node, kVendorDataOffset), Length - kVendorDataOffset);
  }
  AppendFormat(Buffer, u")");
}
