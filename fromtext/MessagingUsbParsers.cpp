// Messaging nodes for UART, the USB class and WWID forms, logical units and wireless links.
#include "devpath/TextScan.h"
#include "devpath/Vocabulary.h"
#include "fromtext/FixedNode.h"
#include "fromtext/ParameterText.h"
#include "fromtext/Parsers.h"

namespace {

constexpr UINT8 kUartSubType = 0x0E;
constexpr UINT8 kUsbClassSubType = 0x0F;
constexpr UINT8 kUsbWwidSubType = 0x10;
constexpr UINT8 kUnitSubType = 0x11;
constexpr UINT8 kBluetoothSubType = 0x1B;
constexpr UINT8 kWiFiSubType = 0x1C;
constexpr UINT8 kBluetoothLeSubType = 0x1E;

// The lengths include the 4-byte header. WiFi is 4 + 32 for the network name, Bluetooth 4 + 6 for
// the address, and Bluetooth LE one byte more for the address type.
constexpr UINT16 kUartLength = 19;
constexpr UINT16 kUsbClassLength = 11;
constexpr UINT16 kUsbWwidFixedLength = 10;
constexpr UINT16 kUnitLength = 5;
constexpr UINT16 kBluetoothLength = 10;
constexpr UINT16 kWiFiLength = 36;
constexpr UINT16 kBluetoothLeLength = 11;

constexpr UINT64 kDefaultBaudRate = 115200;
constexpr UINT8 kDefaultDataBits = 8;
constexpr UINTN kBluetoothAddressSize = 6;
constexpr UINTN kSsidMax = 32;
// 10 + 2 * 32762 = 65534, the longest WWID node the 16-bit length can describe.
constexpr UINTN kWwidSerialMax = (0xFFFF - kUsbWwidFixedLength) / 2;
// Both bounds are checked, so changing the fixed length cannot leave the limit too high or
// needlessly low.
static_assert(kUsbWwidFixedLength + 2 * kWwidSerialMax <= 0xFFFF);
static_assert(kUsbWwidFixedLength + 2 * (kWwidSerialMax + 1) > 0xFFFF);

constexpr FixedNodeLayout UnitLayout = {
    MESSAGING_DEVICE_PATH, kUnitSubType, kUnitLength, 1, {{4, 1, FIELD_NUMBER}}};
static_assert(LayoutIsSound(UnitLayout));

// Parity is chosen by its first letter alone, so "Even" and "E" agree; the
// letter's position is the stored value.
constexpr CHAR16 kParityLetters[] = u"DNEOMS";
// The position is the stored value here as well, but the whole word must match: "1.5" is stored as
// 2.
constexpr const CHAR16 *kStopBitWords[] = {u"D", u"1", u"1.5", u"2"};

UINT8 ParityValue(const CHAR16 *Text) {
  // Stops at the string's terminator, so an empty text matches no letter and goes to the number
  // conversion. "Even" finds E at position 2 and stores 2.
  for (UINTN Value = 0; kParityLetters[Value] != 0; Value++) {
    if (Text[0] == kParityLetters[Value]) {
      return (UINT8)Value;
    }
  }
  return (UINT8)TextToUintn(Text);
}

UINT8 StopBitsValue(const CHAR16 *Text) {
  constexpr UINTN Count = sizeof kStopBitWords / sizeof *kStopBitWords;
  // Words are tried before numbers, so "2" stores 3, its position in the table, and not 2. An
  // index equal to Count means no word matched, and the text is read as a number.
  UINTN Index = WordIndex(Text, kStopBitWords, Count);
  return (UINT8)(Index < Count ? Index : TextToUintn(Text));
}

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
  // Not a keyword but the number of them, compared below with the size of the name table.
  kUsbNamedClassCount
};
static_assert(kUsbNamedClassCount == USB_CLASS_NAME_COUNT);

EFI_DEVICE_PATH_PROTOCOL *ParseNamedUsbClass(CHAR16 *Text, UsbNamedClass Which) {
  const UsbClassName &Name = UsbClassNames[Which];
  // The flags are turned round here: the row says whether its subclass is fixed, while the preset
  // says whether to read it from the text.
  const UsbClassPreset Preset = {FALSE, Name.Class, (BOOLEAN)!Name.SubClassFixed, Name.SubClass};
  return ParseUsbClassFamily(Text, Preset);
}

// Twelve hex digits, in text order from the lowest byte; anything shorter
// or not hexadecimal leaves the address zero.
VOID StoreBluetoothAddress(EFI_DEVICE_PATH_PROTOCOL *Node, const CHAR16 *Text) {
  // Two digits make a byte, so 12 digits fill the 6 bytes straight after the header, where both
  // Bluetooth nodes keep their address.
  HexTextToBytes(Text, 2 * kBluetoothAddressSize, (UINT8 *)Node + 4, kBluetoothAddressSize);
}

}  // namespace

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUart(CHAR16 *Text) {
  CHAR16 *Cursor = Text;
  CHAR16 *BaudRate = NextParameter(&Cursor);
  CHAR16 *DataBits = NextParameter(&Cursor);
  CHAR16 *Parity = NextParameter(&Cursor);
  CHAR16 *StopBits = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNode(MESSAGING_DEVICE_PATH, kUartSubType, kUartLength);
  if (Node == nullptr) {
    return nullptr;
  }
  UINT8 *Bytes = (UINT8 *)Node;
  // The rate is a 64-bit field at offset 8, and nothing here writes bytes 4 to 7. "DEFAULT" stores
  // 115200 and, on the next line, 8 data bits.
  WriteUnaligned64(Bytes + 8, TextIs(BaudRate, u"DEFAULT") ? kDefaultBaudRate : Number64(BaudRate));
  Bytes[16] = TextIs(DataBits, u"DEFAULT") ? kDefaultDataBits : (UINT8)TextToUintn(DataBits);
  Bytes[17] = ParityValue(Parity);
  Bytes[18] = StopBitsValue(StopBits);
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbClassFamily(CHAR16 *Text, UsbClassPreset Preset) {
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewNode(MESSAGING_DEVICE_PATH, kUsbClassSubType, kUsbClassLength);
  if (Node == nullptr) {
    return nullptr;
  }
  // An empty field means "any", which the node spells as all ones.
  CHAR16 *Cursor = Text;
  // These two are read now but stored last. The order of the writes is free, whereas the order of
  // the NextParameter calls is the syntax of the text.
  CHAR16 *Vendor = NextParameter(&Cursor);
  CHAR16 *Product = NextParameter(&Cursor);
  UINT8 *Bytes = (UINT8 *)Node;
  // The cursor moves only in the branch that reads the text. With a fixed class, the third
  // parameter is therefore the subclass, or the protocol if the subclass is fixed too.
  Bytes[8] =
      Preset.ClassFromText ? (UINT8)NumberOr(NextParameter(&Cursor), 0xFF) : Preset.FixedClass;
  Bytes[9] = Preset.SubClassFromText ? (UINT8)NumberOr(NextParameter(&Cursor), 0xFF)
                                     : Preset.FixedSubClass;
  Bytes[10] = (UINT8)NumberOr(NextParameter(&Cursor), 0xFF);
  WriteUnaligned16(Bytes + 4, (UINT16)NumberOr(Vendor, 0xFFFF));
  WriteUnaligned16(Bytes + 6, (UINT16)NumberOr(Product, 0xFFFF));
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbClass(CHAR16 *Text) {
  // The general form presets nothing: class and subclass both come from the text, which makes the
  // zeros mere fillers.
  return ParseUsbClassFamily(Text, UsbClassPreset{TRUE, 0, TRUE, 0});
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbAudio(CHAR16 *Text) {
  // Each of these wrappers just names its row in UsbClassNames, so a change to a class or subclass
  // preset belongs in that table.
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
  // Quotes are dropped only as a pair; a quote at one end alone stays part of the serial number.
  BOOLEAN Quoted = Count >= 2 && Serial[0] == u'"' && Serial[Count - 1] == u'"';
  UINTN Kept = Quoted ? Count - 2 : Count;
  // The longest quoted serial counts 32764 and keeps 32762. A count that reached the limit of
  // 32765 keeps at least 32763, so an overlong serial is refused, not shortened.
  if (Kept > kWwidSerialMax) {
    return nullptr;
  }
  if (Quoted) {
    // Done before Serial moves, since Count is measured from the opening quote.
    Serial[Count - 1] = 0;
    Serial++;
  }
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewNode(MESSAGING_DEVICE_PATH, kUsbWwidSubType, (UINT16)(kUsbWwidFixedLength + 2 * Kept));
  if (Node == nullptr) {
    return nullptr;
  }
  UINT8 *Bytes = (UINT8 *)Node;
  // Offsets 4, 6 and 8 hold interface, vendor and product, while the text order is vendor,
  // product, interface.
  WriteUnaligned16(Bytes + 4, (UINT16)TextToUintn(Interface));
  WriteUnaligned16(Bytes + 6, (UINT16)TextToUintn(Vendor));
  WriteUnaligned16(Bytes + 8, (UINT16)TextToUintn(Product));
  // Each character takes two bytes from offset 10 on, and no terminator follows, because the node
  // length marks the end.
  for (UINTN Index = 0; Index < Kept; Index++) {
    WriteUnaligned16(Bytes + kUsbWwidFixedLength + 2 * Index, Serial[Index]);
  }
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUnit(CHAR16 *Text) {
  return ParseFixedNode(Text, &UnitLayout);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseBluetooth(CHAR16 *Text) {
  CHAR16 *Cursor = Text;
  CHAR16 *Address = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewNode(MESSAGING_DEVICE_PATH, kBluetoothSubType, kBluetoothLength);
  // The address is stored only if there is a node; otherwise the null goes back to the caller.
  if (Node != nullptr) {
    StoreBluetoothAddress(Node, Address);
  }
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseWiFi(CHAR16 *Text) {
  CHAR16 *Cursor = Text;
  CHAR16 *Ssid = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNode(MESSAGING_DEVICE_PATH, kWiFiSubType, kWiFiLength);
  if (Node == nullptr) {
    return nullptr;
  }
  // A network name has at most 32 bytes; a longer text is cut there.
  UINTN Count = TextLength(Ssid, kSsidMax + 1);
  // Counting to 33 is enough to tell that a name is too long. A 40-character text counts as 33, is
  // ended after 32 characters and then fills bytes 4 to 35, up to the end of the node.
  if (Count > kSsidMax) {
    Ssid[kSsidMax] = 0;
    Count = kSsidMax;
  }
  StoreAscii((UINT8 *)Node + 4, Ssid, Count);
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseBluetoothLE(CHAR16 *Text) {
  CHAR16 *Cursor = Text;
  CHAR16 *Address = NextParameter(&Cursor);
  CHAR16 *AddressType = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewNode(MESSAGING_DEVICE_PATH, kBluetoothLeSubType, kBluetoothLeLength);
  if (Node != nullptr) {
    // The address fills bytes 4 to 9, which leaves byte 10, the node's last, for the address type.
    StoreBluetoothAddress(Node, Address);
    ((UINT8 *)Node)[10] = (UINT8)TextToUintn(AddressType);
  }
  return Node;
}
