/*
 * Turns the text parameters of bus, storage and vendor-defined messaging keywords into binary
 * device path nodes. Where each parameter fills one field, the keyword passes its text to
 * ParseFixedNode with a constant layout; the others create a node and write its bytes themselves.
 * Those bodies take parameters through NextParameter, which moves a cursor along the text, so
 * their calls must follow the text's order. SAS and SasEx share StoreSasTopology, which packs four
 * parameters into one word through TextToSasTopology. A body that creates its own node returns
 * null when it gets none.
 */
#include "devpath/TextScan.h"
#include "devpath/Vocabulary.h"
#include "fromtext/FixedNode.h"
#include "fromtext/ParameterText.h"
#include "fromtext/Parsers.h"

namespace {

constexpr UINT8 MsgVendorSubType = 10;
// A device path node opens with a four-byte header of type, subtype and 16-bit length. The GUID
// follows it, and 4 + 16 gives the length of 20 below.
constexpr UINT8 VendorGuidOffset = 4;
constexpr UINT16 VendorNodeLength = 20;

// Pairs a word with the value it stands for, so a table's rows need not follow the order of the
// values: FlowControls lists 2 before 1.
struct WordValue {
  const CHAR16 *Word;
  UINT8 Value;
};

/* The value of the first word equal to the whole of Text. */
template <UINTN Count>
BOOLEAN FindWord(const CHAR16 *Text, const WordValue (&Words)[Count], UINTN *Value) {
  for (const WordValue &Entry : Words) {
    if (TextIs(Text, Entry.Word)) {
      *Value = Entry.Value;
      return TRUE;
    }
  }
  // Value is left as it was when no word matches. ParseUartFlowCtrl depends on this to keep its
  // default.
  return FALSE;
}

template <UINTN Count>
UINTN WordOrNumber(const CHAR16 *Text, const WordValue (&Words)[Count]) {
  // No starting value is needed, because Value is read only after FindWord has returned TRUE and
  // so has set it.
  UINTN Value;
  return FindWord(Text, Words, &Value) ? Value : TextToUintn(Text);
}

constexpr WordValue AtaChannels[] = {{u"Primary", 0}, {u"Secondary", 1}};
constexpr WordValue AtaDrives[] = {{u"Master", 0}, {u"Slave", 1}};
constexpr WordValue FlowControls[] = {{u"XonXoff", 2}, {u"Hardware", 1}};
constexpr WordValue SasLocations[] = {{u"External", 1}, {u"Internal", 0}};
constexpr WordValue SasConnections[] = {{u"Expanded", 1}, {u"Direct", 0}};

// These only tell the table's rows apart and are not bits of the topology word; SasSata is turned
// into SasSataBit later.
enum : UINT8 { SasNoTopology, SasSata, SasSas };
constexpr WordValue SasDeviceTypes[] = {
    {u"NoTopology", SasNoTopology}, {u"SATA", SasSata}, {u"SAS", SasSas}};

/* Topology word: bits 0-3 whether a drive bay is given, 4 SATA, 5 external, 6-7 connection. */
constexpr UINT16 SasNoDriveBay = 0x0001;
constexpr UINT16 SasDriveBay = 0x0002;
constexpr UINT16 SasSataBit = 0x0010;
constexpr int SasLocationShift = 5;
constexpr int SasConnectionShift = 6;
// Bits 8 to 15 carry the drive bay less one.
constexpr int SasDriveBayShift = 8;

// A layout reads type, subtype, node length, parameter count, then offset, width and kind for each
// field. SCSI is 4 bytes of header plus two 2-byte fields, 8 in all.
constexpr FixedNodeLayout ScsiLayout = {
    MESSAGING_DEVICE_PATH, 2, 8, 2, {{4, 2, FIELD_NUMBER}, {6, 2, FIELD_NUMBER}}};
// The first field starts at 8, so no parameter fills bytes 4 to 7.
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
constexpr FixedNodeLayout UsbLayout = {
    MESSAGING_DEVICE_PATH, 5, 6, 2, {{4, 1, FIELD_NUMBER}, {5, 1, FIELD_NUMBER}}};
constexpr FixedNodeLayout I2oLayout = {MESSAGING_DEVICE_PATH, 6, 8, 1, {{4, 4, FIELD_NUMBER}}};
// The fields follow the header without a gap: 4 + 4, 8 + 16, 24 + 8, 32 + 8 and 40 + 8, which ends
// at the node length of 48.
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
// Offsets and lengths are typed by hand above, so they are checked while compiling. A new layout
// has to be added here to get the same check.
static_assert(LayoutIsSound(ScsiLayout) && LayoutIsSound(FibreLayout) &&
              LayoutIsSound(FibreExLayout) && LayoutIsSound(I1394Layout) &&
              LayoutIsSound(UsbLayout) && LayoutIsSound(I2oLayout) &&
              LayoutIsSound(InfinibandLayout) && LayoutIsSound(UfsLayout) &&
              LayoutIsSound(SdLayout) && LayoutIsSound(EmmcLayout));

/* SAS and SasEx: address, logical unit and relative target port come first in the
   text, then the four topology parameters; SAS closes with its reserved field. */
constexpr UINT16 SasLength = 44;
// The two-byte topology word sits at 40, just before the target port at 42, and the port ends the
// node at 44.
constexpr UINT8 SasTopologyOffset = 40;
constexpr FieldRule SasFields[] = {
    {24, 8, FIELD_NUMBER}, {32, 8, FIELD_NUMBER}, {42, 2, FIELD_NUMBER}};
// Kept apart from SasFields because its parameter comes after the topology's four, although its
// bytes, 20 to 23, precede all the others.
constexpr FieldRule SasReservedField = {20, 4, FIELD_NUMBER};
static_assert(FieldsAreSound(SasFields, 3, SasLength) &&
              FieldsAreSound(&SasReservedField, 1, SasLength));

// The header's 4 bytes, two 8-byte fields, the topology word at 20 and the port at 22 add up to
// 24.
constexpr UINT16 SasExLength = 24;
constexpr UINT8 SasExTopologyOffset = 20;
constexpr FieldRule SasExFields[] = {
    {4, 8, FIELD_NUMBER_MSB_FIRST}, {12, 8, FIELD_NUMBER_MSB_FIRST}, {22, 2, FIELD_NUMBER}};
static_assert(FieldsAreSound(SasExFields, 3, SasExLength));

constexpr UINTN NvmeEuiOffset = 8;
constexpr UINTN NvmeEuiGroups = 8;

// Length covers the whole node, header included, and must be at least 20, since the GUID is copied
// without a check against it.
EFI_DEVICE_PATH_PROTOCOL *NewMessagingVendorNode(const EFI_GUID *Guid, UINT16 Length) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNode(MESSAGING_DEVICE_PATH, MsgVendorSubType, Length);
  if (Node != nullptr) {
    CopyBytes((UINT8 *)Node + VendorGuidOffset, Guid, sizeof(EFI_GUID));
  }
  return Node;
}

/* Takes the topology's four parameters (device type, location, connection,
   drive bay) from the cursor and stores the word. */
VOID StoreSasTopology(CHAR16 **Cursor, UINT8 *Field) {
  // The parameters are taken one statement at a time because each call moves Cursor, and C++
  // leaves the order of a call's arguments open.
  CHAR16 *DeviceType = NextParameter(Cursor);
  CHAR16 *Location = NextParameter(Cursor);
  CHAR16 *Connection = NextParameter(Cursor);
  CHAR16 *DriveBay = NextParameter(Cursor);
  WriteUnaligned16(Field, TextToSasTopology(DeviceType, Location, Connection, DriveBay));
}

/* Cuts one hyphen-separated group off the text and returns it. */
CHAR16 *NextGroup(CHAR16 **Cursor) {
  // Works in place: the hyphen becomes a terminator and the cursor moves past it. Once the text is
  // used up, each further call returns an empty group.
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

// Example: "SATA", "External", "Direct" and bay "3" give 0x0002 for a known bay, 2 << 8 for the
// bay, 0x0010 for SATA and 1 << 5 for external, together 0x0232.
extern "C" UINT16 TextToSasTopology(const CHAR16 *DeviceType, const CHAR16 *Location,
                                    const CHAR16 *Connection, const CHAR16 *DriveBay) {
  UINTN Kind;
  if (!FindWord(DeviceType, SasDeviceTypes, &Kind)) {
    // An unknown device type is taken as the finished word in numeric form, so location,
    // connection and bay are ignored.
    return (UINT16)TextToUintn(DeviceType);
  }
  if (Kind == SasNoTopology) {
    return 0;
  }
  // Bay 0 means none is given. Other bays are stored less one in eight bits, so 256 is the highest
  // that keeps its own value, and 257 wraps round to the bits of bay 1.
  UINT16 Bay = (UINT16)TextToUintn(DriveBay);
  UINT16 Word =
      Bay == 0 ? SasNoDriveBay : (UINT16)(SasDriveBay | ((Bay - 1) & 0xFF) << SasDriveBayShift);
  if (Kind == SasSata) {
    Word |= SasSataBit;
  }
  // The masks hold a number given in place of a word to its field's width: one bit for the
  // location, two for the connection.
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
  // A word or a number will do, so "Secondary" and "1" store the same byte. Channel, drive and
  // logical unit must be taken in this order.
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

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUSB(CHAR16 *Text) {
  return ParseFixedNode(Text, &UsbLayout);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseI2O(CHAR16 *Text) {
  return ParseFixedNode(Text, &I2oLayout);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseInfiniband(CHAR16 *Text) {
  return ParseFixedNode(Text, &InfinibandLayout);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenMsg(CHAR16 *Text) {
  // No GUID is passed here, unlike the keywords below, which each supply a fixed one.
  return ParseVendorNode(Text, MESSAGING_DEVICE_PATH, MsgVendorSubType);
}

// The keyword alone decides the node, so its text is not read: the result is just the header and
// the GUID. The four keywords that follow work the same way.
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenPcAnsi(CHAR16 *) {
  return NewMessagingVendorNode(&VenPcAnsiGuid, VendorNodeLength);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenVt100(CHAR16 *) {
  return NewMessagingVendorNode(&VenVt100Guid, VendorNodeLength);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenVt100Plus(CHAR16 *) {
  return NewMessagingVendorNode(&VenVt100PlusGuid, VendorNodeLength);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenUtf8(CHAR16 *) {
  return NewMessagingVendorNode(&VenUtf8Guid, VendorNodeLength);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseDebugPort(CHAR16 *) {
  return NewMessagingVendorNode(&DebugPortGuid, VendorNodeLength);
}

/* Only the two words count: any other text, a number included, means no flow control. */
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUartFlowCtrl(CHAR16 *Text) {
  // The 24 bytes are the 20 of a bare vendor node plus a 32-bit flow control value.
  EFI_DEVICE_PATH_PROTOCOL *Node = NewMessagingVendorNode(&UartFlowControlGuid, 24);
  if (Node == nullptr) {
    return nullptr;
  }
  // Zero has to be set beforehand, because FindWord's result is ignored and it writes nothing when
  // the word is unknown.
  UINTN FlowControl = 0;
  FindWord(NextParameter(&Text), FlowControls, &FlowControl);
  WriteUnaligned32((UINT8 *)Node + VendorNodeLength, (UINT32)FlowControl);
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseSAS(CHAR16 *Text) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewMessagingVendorNode(&SasDeviceGuid, SasLength);
  if (Node == nullptr) {
    return nullptr;
  }
  UINT8 *Bytes = (UINT8 *)Node;
  // These three calls follow the text, not the offsets: bytes 24 to 39 and 42 to 43, then 40 to
  // 41, and last 20 to 23. Swapping them would give parameters to the wrong fields.
  StoreParameters(&Text, Bytes, SasFields, 3);
  StoreSasTopology(&Text, Bytes + SasTopologyOffset);
  StoreParameters(&Text, Bytes, &SasReservedField, 1);
  return Node;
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
  // The 16 bytes are the header, a 4-byte number at 4 and the eight EUI-64 bytes from 8.
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNode(MESSAGING_DEVICE_PATH, 23, 16);
  if (Node == nullptr) {
    return nullptr;
  }
  UINT8 *Bytes = (UINT8 *)Node;
  WriteUnaligned32(Bytes + 4, (UINT32)TextToUintn(NextParameter(&Text)));
  CHAR16 *Eui = NextParameter(&Text);
  // With "00-11-22-33-44-55-66-77", group 1 puts 0x00 at byte 8 + 8 - 1 = 15 and group 8 puts 0x77
  // at byte 8.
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
