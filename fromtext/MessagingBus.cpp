// Messaging buses, storage, serial lines and logical units.
#include "devpath/TextScan.h"
#include "fromtext/FixedNode.h"
#include "fromtext/ParameterText.h"
#include "fromtext/Parsers.h"

namespace {

constexpr UINT8 kUartSubType = 0x0E;
constexpr UINT8 kUnitSubType = 0x11;
constexpr UINT8 kSataSubType = 0x12;

constexpr UINT16 kUartLength = 19;
constexpr UINT16 kUnitLength = 5;
constexpr UINT16 kSataLength = 10;

constexpr WordValue AtaChannels[] = {{u"Primary", 0}, {u"Secondary", 1}};
constexpr WordValue AtaDrives[] = {{u"Master", 0}, {u"Slave", 1}};
constexpr WordValue SasLocations[] = {{u"External", 1}, {u"Internal", 0}};
constexpr WordValue SasConnections[] = {{u"Expanded", 1}, {u"Direct", 0}};

enum : UINT8 { SasNoTopology, SasSata, SasSas };
constexpr WordValue SasDeviceTypes[] = {
    {u"NoTopology", SasNoTopology}, {u"SATA", SasSata}, {u"SAS", SasSas}};

/* Topology word: bits 0-3 whether a drive bay is given, 4 SATA, 5 external, 6-7 connection. */
constexpr UINT16 SasNoDriveBay = 0x0001;
constexpr UINT16 SasDriveBay = 0x0002;
constexpr UINT16 SasSataBit = 0x0010;
constexpr int SasLocationShift = 5;
constexpr int SasConnectionShift = 6;
constexpr int SasDriveBayShift = 8;

constexpr FixedNodeLayout ScsiLayout = {
    MESSAGING_DEVICE_PATH, 2, 8, 2, {{4, 2, FIELD_NUMBER}, {6, 2, FIELD_NUMBER}}};
constexpr FixedNodeLayout FibreLayout = {
    MESSAGING_DEVICE_PATH, 3, 24, 2, {{8, 8, FIELD_NUMBER}, {16, 8, FIELD_NUMBER}}};
constexpr FixedNodeLayout FibreExLayout = {
    MESSAGING_DEVICE_PATH,
    21,
    24,
    2,
    {{8, 8, FIELD_NUMBER_MSB_FIRST}, {16, 8, FIELD_NUMBER_MSB_FIRST}}};
constexpr FixedNodeLayout I1394Layout = {
    MESSAGING_DEVICE_PATH, 4, 16, 1, {{8, 8, FIELD_HEX_NUMBER}}};
constexpr FixedNodeLayout I2oLayout = {MESSAGING_DEVICE_PATH, 6, 8, 1, {{4, 4, FIELD_NUMBER}}};
constexpr FixedNodeLayout InfinibandLayout = {MESSAGING_DEVICE_PATH,
                                              9,
                                              48,
                                              5,
                                              {{4, 4, FIELD_NUMBER},
                                               {8, 16, FIELD_GUID},
                                               {24, 8, FIELD_NUMBER},
                                               {32, 8, FIELD_NUMBER},
                                               {40, 8, FIELD_NUMBER}}};
constexpr FixedNodeLayout UfsLayout = {
    MESSAGING_DEVICE_PATH, 25, 6, 2, {{4, 1, FIELD_NUMBER}, {5, 1, FIELD_NUMBER}}};
constexpr FixedNodeLayout SdLayout = {MESSAGING_DEVICE_PATH, 26, 5, 1, {{4, 1, FIELD_NUMBER}}};
constexpr FixedNodeLayout EmmcLayout = {MESSAGING_DEVICE_PATH, 29, 5, 1, {{4, 1, FIELD_NUMBER}}};
constexpr FixedNodeLayout UnitLayout = {
    MESSAGING_DEVICE_PATH, kUnitSubType, kUnitLength, 1, {{4, 1, FIELD_NUMBER}}};
static_assert(LayoutIsSound(ScsiLayout) && LayoutIsSound(FibreLayout) &&
              LayoutIsSound(FibreExLayout) && LayoutIsSound(I1394Layout) &&
              LayoutIsSound(I2oLayout) && LayoutIsSound(InfinibandLayout) &&
              LayoutIsSound(UfsLayout) && LayoutIsSound(SdLayout) && LayoutIsSound(EmmcLayout) &&
              LayoutIsSound(UnitLayout));

constexpr UINT16 SasExLength = 24;
constexpr UINT8 SasExTopologyOffset = 20;
constexpr FieldRule SasExFields[] = {
    {4, 8, FIELD_NUMBER_MSB_FIRST}, {12, 8, FIELD_NUMBER_MSB_FIRST}, {22, 2, FIELD_NUMBER}};
static_assert(FieldsAreSound(SasExFields, 3, SasExLength));

constexpr UINTN NvmeEuiOffset = 8;
constexpr UINTN NvmeEuiGroups = 8;

constexpr UINT64 kDefaultBaudRate = 115200;
constexpr UINT8 kDefaultDataBits = 8;
// Parity is chosen by its first letter alone, so "Even" and "E" agree; the
// letter's position is the stored value.
constexpr CHAR16 kParityLetters[] = u"DNEOMS";
constexpr const CHAR16 *kStopBitWords[] = {u"D", u"1", u"1.5", u"2"};

UINT8 ParityValue(const CHAR16 *Text) {
  for (UINTN Value = 0; kParityLetters[Value] != 0; Value++) {
    if (Text[0] == kParityLetters[Value]) {
      return (UINT8)Value;
    }
  }
  return (UINT8)TextToUintn(Text);
}

UINT8 StopBitsValue(const CHAR16 *Text) {
  constexpr UINTN Count = sizeof kStopBitWords / sizeof *kStopBitWords;
  UINTN Index = WordIndex(Text, kStopBitWords, Count);
  return (UINT8)(Index < Count ? Index : TextToUintn(Text));
}

/* Cuts one hyphen-separated group off the text and returns it. */
CHAR16 *NextGroup(CHAR16 **Cursor) {
  CHAR16 *Group = *Cursor;
  CHAR16 *Walk = Group;
  while (*Walk != 0 && *Walk != '-') {
    Walk++;
  }
  if (*Walk == '-') {
    *Walk++ = 0;
  }
  *Cursor = Walk;
  return Group;
}

}  // namespace

/* Takes the topology's four parameters (device type, location, connection,
   drive bay) from the cursor and stores the word. */
extern "C" VOID StoreSasTopology(CHAR16 **Cursor, UINT8 *Field) {
  CHAR16 *DeviceType = NextParameter(Cursor);
  CHAR16 *Location = NextParameter(Cursor);
  CHAR16 *Connection = NextParameter(Cursor);
  CHAR16 *DriveBay = NextParameter(Cursor);
  WriteUnaligned16(Field, TextToSasTopology(DeviceType, Location, Connection, DriveBay));
}

extern "C" UINT16 TextToSasTopology(const CHAR16 *DeviceType, const CHAR16 *Location,
                                    const CHAR16 *Connection, const CHAR16 *DriveBay) {
  UINTN Kind;
  if (!FindWord(DeviceType, SasDeviceTypes, &Kind)) {
    return (UINT16)TextToUintn(DeviceType);
  }
  if (Kind == SasNoTopology) {
    return 0;
  }
  UINT16 Bay = (UINT16)TextToUintn(DriveBay);
  UINT16 Word =
      Bay == 0 ? SasNoDriveBay : (UINT16)(SasDriveBay | ((Bay - 1) & 0xFF) << SasDriveBayShift);
  if (Kind == SasSata) {
    Word |= SasSataBit;
  }
  Word |= (UINT16)((WordOrNumber(Location, SasLocations) & 1) << SasLocationShift);
  Word |= (UINT16)((WordOrNumber(Connection, SasConnections) & 3) << SasConnectionShift);
  return Word;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseAta(CHAR16 *Text) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNode(MESSAGING_DEVICE_PATH, 1, 8);
  if (Node == nullptr) {
    return nullptr;
  }
  UINT8 *Bytes = (UINT8 *)Node;
  Bytes[4] = (UINT8)WordOrNumber(NextParameter(&Text), AtaChannels);
  Bytes[5] = (UINT8)WordOrNumber(NextParameter(&Text), AtaDrives);
  WriteUnaligned16(Bytes + 6, (UINT16)TextToUintn(NextParameter(&Text)));
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseScsi(CHAR16 *Text) {
  return ParseFixedNode(Text, &ScsiLayout);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseFibre(CHAR16 *Text) {
  return ParseFixedNode(Text, &FibreLayout);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseFibreEx(CHAR16 *Text) {
  return ParseFixedNode(Text, &FibreExLayout);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseI1394(CHAR16 *Text) {
  return ParseFixedNode(Text, &I1394Layout);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseI2O(CHAR16 *Text) {
  return ParseFixedNode(Text, &I2oLayout);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseInfiniband(CHAR16 *Text) {
  return ParseFixedNode(Text, &InfinibandLayout);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseSasEx(CHAR16 *Text) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNode(MESSAGING_DEVICE_PATH, 22, SasExLength);
  if (Node == nullptr) {
    return nullptr;
  }
  UINT8 *Bytes = (UINT8 *)Node;
  StoreParameters(&Text, Bytes, SasExFields, 3);
  StoreSasTopology(&Text, Bytes + SasExTopologyOffset);
  return Node;
}

/* The EUI-64's first group is its most significant byte and lands last. */
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseNVMe(CHAR16 *Text) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNode(MESSAGING_DEVICE_PATH, 23, 16);
  if (Node == nullptr) {
    return nullptr;
  }
  UINT8 *Bytes = (UINT8 *)Node;
  WriteUnaligned32(Bytes + 4, (UINT32)TextToUintn(NextParameter(&Text)));
  CHAR16 *Eui = NextParameter(&Text);
  for (UINTN Group = 1; Group <= NvmeEuiGroups; Group++) {
    UINT64 Value = 0;
    HexTextToUint64(NextGroup(&Eui), nullptr, &Value);
    Bytes[NvmeEuiOffset + NvmeEuiGroups - Group] = (UINT8)Value;
  }
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUFS(CHAR16 *Text) {
  return ParseFixedNode(Text, &UfsLayout);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseSD(CHAR16 *Text) {
  return ParseFixedNode(Text, &SdLayout);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseeMMC(CHAR16 *Text) {
  return ParseFixedNode(Text, &EmmcLayout);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseSata(CHAR16 *Text) {
  CHAR16 *Cursor = Text;
  CHAR16 *HbaPort = NextParameter(&Cursor);
  CHAR16 *MultiplierPort = NextParameter(&Cursor);
  CHAR16 *Lun = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNode(MESSAGING_DEVICE_PATH, kSataSubType, kSataLength);
  if (Node == nullptr) {
    return nullptr;
  }
  // An empty multiplier port means the device hangs directly off the HBA port.
  UINT8 *Bytes = (UINT8 *)Node;
  WriteUnaligned16(Bytes + 4, (UINT16)TextToUintn(HbaPort));
  WriteUnaligned16(Bytes + 6, (UINT16)NumberOr(MultiplierPort, 0xFFFF));
  WriteUnaligned16(Bytes + 8, (UINT16)TextToUintn(Lun));
  return Node;
}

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
  WriteUnaligned64(Bytes + 8, TextIs(BaudRate, u"DEFAULT") ? kDefaultBaudRate : Number64(BaudRate));
  Bytes[16] = TextIs(DataBits, u"DEFAULT") ? kDefaultDataBits : (UINT8)TextToUintn(DataBits);
  Bytes[17] = ParityValue(Parity);
  Bytes[18] = StopBitsValue(StopBits);
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUnit(CHAR16 *Text) {
  return ParseFixedNode(Text, &UnitLayout);
}
