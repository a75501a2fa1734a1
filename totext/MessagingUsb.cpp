#include "devpath/NodeFields.h"
#include "totext/CompiledFormat.h"
#include "totext/Formatters.h"

namespace {

constexpr UINTN kUsbWwidSerial = FieldOffset(UsbWwidSerial);

}  // namespace

extern "C" NODE_FORMATTER(FormatUsb) {
  AppendFormat(Buffer, u"USB(0x%x,0x%x)", ReadField<UsbParentPort>(Node),
               ReadField<UsbInterface>(Node));
}

extern "C" NODE_FORMATTER(FormatUsbWwid) {
  UINT16 Interface = ReadField<UsbWwidInterface>(Node);
  UINT16 Vendor = ReadField<UsbWwidVendor>(Node);
  UINT16 Product = ReadField<UsbWwidProduct>(Node);
  UINTN Units = (NodeLength(Node) - kUsbWwidSerial) / 2;
  UINT64 Length;
  const CHAR16 *Serial = Ucs2Field(Node, kUsbWwidSerial, &Length);

  // A serial number that fills the node to its end has no terminator: print
  // a terminated copy. Without one, or when no copy can be had, the length
  // bounds the text instead; both give the same characters.
  CHAR16 *Copy = nullptr;
  if (Units != 0 && ReadUnaligned16(NodeField(Node, kUsbWwidSerial + 2 * (Units - 1))) != 0) {
    Copy = (CHAR16 *)PoolAllocate((Units + 1) * 2);
  }
  if (Copy != nullptr) {
    CopyBytes(Copy, NodeField(Node, kUsbWwidSerial), Units * 2);
    Copy[Units] = 0;
    AppendFormat(Buffer, u"UsbWwid(0x%x,0x%x,0x%x,\"%s\")", Vendor, Product, Interface, Copy);
    PoolFree(Copy);
  } else {
    AppendFormat(Buffer, u"UsbWwid(0x%x,0x%x,0x%x,\"%.*s\")", Vendor, Product, Interface, Length,
                 Serial);
  }
}

extern "C" NODE_FORMATTER(FormatUsbClass) {
  UINT16 Vendor = ReadField<UsbClassVendor>(Node);
  UINT16 Product = ReadField<UsbClassProduct>(Node);
  UINT8 Class = ReadField<UsbClassClass>(Node);
  UINT8 SubClass = ReadField<UsbClassSubClass>(Node);
  UINT8 Protocol = ReadField<UsbClassProtocol>(Node);
  for (const UsbClassName &Name : UsbClassNames) {
    if (Name.Class != Class) {
      continue;
    }
    if (!Name.SubClassFixed) {
      AppendFormat(Buffer, u"%s(0x%x,0x%x,0x%x,0x%x)", Name.Keyword, Vendor, Product, SubClass,
                   Protocol);
      return;
    }
    if (Name.SubClass == SubClass) {
      AppendFormat(Buffer, u"%s(0x%x,0x%x,0x%x)", Name.Keyword, Vendor, Product, Protocol);
      return;
    }
  }
  // Also class 0xFE with a subclass that has no name.
  AppendFormat(Buffer, u"UsbClass(0x%x,0x%x,0x%x,0x%x,0x%x)", Vendor, Product, Class, SubClass,
               Protocol);
}
