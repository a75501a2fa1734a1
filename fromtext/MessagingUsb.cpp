// USB messaging nodes: the port form, the class keywords and the WWID form.
#include "devpath/TextScan.h"
#include "devpath/Vocabulary.h"
#include "fromtext/FixedNode.h"
#include "fromtext/ParameterText.h"
#include "fromtext/Parsers.h"

namespace {

// Everything before the serial number, header included: 10 bytes, as the sum below uses.
constexpr UINT16 kUsbWwidFixedLength = FieldOffset(UsbWwidSerial);

// 10 + 2 * 32762 = 65534, the longest WWID node the 16-bit length can describe.
constexpr UINTN kWwidSerialMax = (MaxNodeLength - kUsbWwidFixedLength) / 2;
// The pair pins the limit from both sides: 32762 characters fit, and one more would need 65536
// bytes.
static_assert(kUsbWwidFixedLength + 2 * kWwidSerialMax <= MaxNodeLength);
static_assert(kUsbWwidFixedLength + 2 * (kWwidSerialMax + 1) > MaxNodeLength);

// An empty USB class field means "any", which the node spells as all ones.
constexpr UINT8 kAnyByte = 0xFF;
constexpr UINT16 kAnyWord = 0xFFFF;

constexpr FixedNodeLayout UsbLayout = {NodeUsb, 2, {Take(UsbParentPort), Take(UsbInterface)}};
static_assert(LayoutIsSound(UsbLayout));

// The class keywords in the order of UsbClassNames, whose rows give their presets.
enum UsbNamedClass : UINTN {
  kUsbAudio,
  kUsbCDCControl,
  kUsbHID,
  kUsbImage,
  kUsbPrinter,
  kUsbMassStorage,
  kUsbHub,
  kUsbCDCData,
  kUsbSmartCard,
  kUsbVideo,
  kUsbDiagnostic,
  kUsbWireless,
  kUsbDeviceFirmwareUpdate,
  kUsbIrdaBridge,
  kUsbTestAndMeasurement,
  // Counting starts at zero, so this last entry equals the number of keywords before it.
  kUsbNamedClassCount
};
// Catches a keyword added on one side only. It cannot notice two rows in a different order, which
// would swap their presets.
static_assert(kUsbNamedClassCount == USB_CLASS_NAME_COUNT);

EFI_DEVICE_PATH_PROTOCOL *ParseNamedUsbClass(CHAR16 *Text, UsbNamedClass Which) {
  const UsbClassName &Name = UsbClassNames[Which];
  // A named keyword never reads its class from the text. It reads the subclass only if its row
  // does not fix one.
  const UsbClassPreset Preset = {FALSE, Name.Class, (BOOLEAN)!Name.SubClassFixed, Name.SubClass};
  return ParseUsbClassFamily(Text, Preset);
}

}  // namespace

FIXED_NODE_KEYWORD(USB, UsbLayout)

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbClassFamily(CHAR16 *Text, UsbClassPreset Preset) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNodeOf(NodeUsbClass);
  if (Node == nullptr) {
    return nullptr;
  }
  CHAR16 *Cursor = Text;
  // Vendor and product come first in every form, so they are taken before the preset decides what
  // follows.
  CHAR16 *Vendor = NextParameter(&Cursor);
  CHAR16 *Product = NextParameter(&Cursor);
  // NextParameter runs only when the class comes from the text, so a fixed class uses up no
  // parameter. The general form reads vendor, product, class, subclass, protocol; a keyword with
  // only its class fixed reads vendor, product, subclass, protocol.
  WriteField<UsbClassClass>(Node, Preset.ClassFromText
                                      ? (UINT8)NumberOr(NextParameter(&Cursor), kAnyByte)
                                      : Preset.FixedClass);
  WriteField<UsbClassSubClass>(Node, Preset.SubClassFromText
                                         ? (UINT8)NumberOr(NextParameter(&Cursor), kAnyByte)
                                         : Preset.FixedSubClass);
  WriteField<UsbClassProtocol>(Node, NumberOr(NextParameter(&Cursor), kAnyByte));
  WriteField<UsbClassVendor>(Node, NumberOr(Vendor, kAnyWord));
  WriteField<UsbClassProduct>(Node, NumberOr(Product, kAnyWord));
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbClass(CHAR16 *Text) {
  // Both flags are TRUE, so the two zeros are never stored.
  return ParseUsbClassFamily(Text, UsbClassPreset{TRUE, 0, TRUE, 0});
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbAudio(CHAR16 *Text) {
  // The keywords from here to ParseUsbTestAndMeasurement differ only in the row they pick.
  return ParseNamedUsbClass(Text, kUsbAudio);
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbCDCControl(CHAR16 *Text) {
  return ParseNamedUsbClass(Text, kUsbCDCControl);
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbHID(CHAR16 *Text) {
  return ParseNamedUsbClass(Text, kUsbHID);
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbImage(CHAR16 *Text) {
  return ParseNamedUsbClass(Text, kUsbImage);
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbPrinter(CHAR16 *Text) {
  return ParseNamedUsbClass(Text, kUsbPrinter);
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbMassStorage(CHAR16 *Text) {
  return ParseNamedUsbClass(Text, kUsbMassStorage);
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbHub(CHAR16 *Text) {
  return ParseNamedUsbClass(Text, kUsbHub);
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbCDCData(CHAR16 *Text) {
  return ParseNamedUsbClass(Text, kUsbCDCData);
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbSmartCard(CHAR16 *Text) {
  return ParseNamedUsbClass(Text, kUsbSmartCard);
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbVideo(CHAR16 *Text) {
  return ParseNamedUsbClass(Text, kUsbVideo);
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbDiagnostic(CHAR16 *Text) {
  return ParseNamedUsbClass(Text, kUsbDiagnostic);
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbWireless(CHAR16 *Text) {
  return ParseNamedUsbClass(Text, kUsbWireless);
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbDeviceFirmwareUpdate(CHAR16 *Text) {
  return ParseNamedUsbClass(Text, kUsbDeviceFirmwareUpdate);
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbIrdaBridge(CHAR16 *Text) {
  return ParseNamedUsbClass(Text, kUsbIrdaBridge);
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbTestAndMeasurement(CHAR16 *Text) {
  return ParseNamedUsbClass(Text, kUsbTestAndMeasurement);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbWwid(CHAR16 *Text) {
  CHAR16 *Cursor = Text;
  CHAR16 *Vendor = NextParameter(&Cursor);
  CHAR16 *Product = NextParameter(&Cursor);
  CHAR16 *Interface = NextParameter(&Cursor);
  CHAR16 *Serial = NextParameter(&Cursor);
  // Counting stops just past the longest serial number that could still fit
  // once its two quotes are dropped.
  UINTN Count = TextLength(Serial, kWwidSerialMax + 3);
  // At least two characters are required so that a lone quote is not taken as both the opening and
  // the closing one.
  BOOLEAN Quoted = Count >= 2 && Serial[0] == u'"' && Serial[Count - 1] == u'"';
  UINTN Kept = Quoted ? Count - 2 : Count;
  // A count that stopped at the limit of 32765 leaves at least 32763 even without quotes, so a
  // text that was not fully counted always ends here. It is refused before a node exists, leaving
  // nothing to release.
  if (Kept > kWwidSerialMax) {
    return nullptr;
  }
  if (Quoted) {
    // The closing quote has to go first, because Count indexes from the opening quote and the next
    // line moves Serial past it.
    Serial[Count - 1] = 0;
    Serial++;
  }
  // Kept is already bounded, so the cast cannot cut the length. A serial of "ABC" makes 10 + 2 * 3
  // = 16 bytes.
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNodeOf(NodeUsbWwid, (UINT16)(kUsbWwidFixedLength + 2 * Kept));
  if (Node == nullptr) {
    return nullptr;
  }
  // The node stores the interface first, although the text gives vendor and product before it.
  WriteField<UsbWwidInterface>(Node, NumberFromText(Interface));
  WriteField<UsbWwidVendor>(Node, NumberFromText(Vendor));
  WriteField<UsbWwidProduct>(Node, NumberFromText(Product));
  UINT8 *SerialField = NodeFieldOf(Node, UsbWwidSerial);
  // No terminator is written; the end of the serial number follows from the node length. An empty
  // serial leaves the node at 10 bytes.
  for (UINTN Index = 0; Index < Kept; Index++) {
    WriteUnaligned16(SerialField + 2 * Index, Serial[Index]);
  }
  return Node;
}
