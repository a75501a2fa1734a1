// Messaging buses, storage, serial lines and logical units.
#include "devpath/TextScan.h"
#include "fromtext/FixedNode.h"
#include "fromtext/ParameterText.h"
#include "fromtext/Parsers.h"

namespace {

// A SATA device on the HBA port itself has no port multiplier.
constexpr UINT16 kNoPortMultiplier = 0xFFFF;

// A layout gives the node kind, the number of parameters and the field each one fills. The fields
// stand in the order of the text's parameters, so reordering them changes the accepted syntax.
constexpr FixedNodeLayout ScsiLayout = {NodeScsi, 2, {Take(ScsiTarget), Take(ScsiLun)}};
constexpr FixedNodeLayout FibreLayout = {NodeFibre, 2, {Take(FibreWwn), Take(FibreLun)}};
constexpr FixedNodeLayout FibreExLayout = {NodeFibreEx, 2, {Take(FibreExWwn), Take(FibreExLun)}};
// The GUID is the one field in these layouts given its own kind, hexadecimal; the other Take calls
// name none.
constexpr FixedNodeLayout I1394Layout = {NodeI1394, 1, {Take(I1394Guid, FIELD_HEX_NUMBER)}};
constexpr FixedNodeLayout I2oLayout = {NodeI2o, 1, {Take(I2oTargetId)}};
constexpr FixedNodeLayout InfinibandLayout = {
    NodeInfiniband,
    5,
    {Take(InfinibandResourceFlags), Take(InfinibandPortGid), Take(InfinibandServiceId),
     Take(InfinibandTargetPortId), Take(InfinibandDeviceId)}};
constexpr FixedNodeLayout UfsLayout = {NodeUfs, 2, {Take(UfsTarget), Take(UfsLun)}};
constexpr FixedNodeLayout SdLayout = {NodeSd, 1, {Take(SdSlot)}};
constexpr FixedNodeLayout EmmcLayout = {NodeEmmc, 1, {Take(EmmcSlot)}};
constexpr FixedNodeLayout UnitLayout = {NodeUnit, 1, {Take(UnitLun)}};
constexpr FixedNodeLayout NvdimmLayout = {NodeNvdimm, 1, {Take(NvdimmUuid)}};
// A layout that fails the check stops the build, so a new layout belongs in this list too.
static_assert(LayoutIsSound(ScsiLayout) && LayoutIsSound(FibreLayout) &&
              LayoutIsSound(FibreExLayout) && LayoutIsSound(I1394Layout) &&
              LayoutIsSound(I2oLayout) && LayoutIsSound(InfinibandLayout) &&
              LayoutIsSound(UfsLayout) && LayoutIsSound(SdLayout) && LayoutIsSound(EmmcLayout) &&
              LayoutIsSound(UnitLayout) && LayoutIsSound(NvdimmLayout));

// SasEx has no full layout because its topology word is made from four parameters. Only the three
// that fill one field each are listed here.
constexpr FieldRule SasExFields[] = {Take(SasExAddress), Take(SasExLun), Take(SasExTargetPort)};
static_assert(FieldsAreSound(SasExFields, 3, NodeKinds[NodeSasEx].Length));

// ParseNVMe loops over this count while ReadNVMe relies on TakeEui64, so the assertion below keeps
// the two routes on the same width.
constexpr UINTN NvmeEuiGroups = FieldWidth(NvmeEui64);
static_assert(NvmeEuiGroups == 8, "ParameterCursor::TakeEui64 reads eight");

// Parity is chosen by its first letter alone, so "Even" and "E" agree.
UINT8 ParityValue(const CHAR16 *Text) {
  // The letter's index in UartParityLetters is the stored value, which makes the order of that
  // table part of the node format.
  for (UINTN Value = 0; Value < UART_PARITY_COUNT; Value++) {
    if (Text[0] == UartParityLetters[Value]) {
      return (UINT8)Value;
    }
  }
  return (UINT8)NumberFromText(Text);
}

/* Cuts one hyphen-separated group off the text and returns it. */
CHAR16 *NextGroup(CHAR16 **Cursor) {
  // From "00-11-22" the first call returns "00" and leaves the cursor on "11-22". The text is cut
  // in place, so it must be writable.
  CHAR16 *Group = *Cursor;
  CHAR16 *Walk = Group;
  while (*Walk != 0 && *Walk != '-') {
    Walk++;
  }
  // Only a hyphen is overwritten and stepped over. At the end of the text the cursor stays on the
  // terminator, so further calls return empty groups instead of running past it.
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
  // Each call moves the shared cursor, so the four reads are separate statements: as arguments of
  // one call, C++ would not fix their order.
  CHAR16 *DeviceType = NextParameter(Cursor);
  CHAR16 *Location = NextParameter(Cursor);
  CHAR16 *Connection = NextParameter(Cursor);
  CHAR16 *DriveBay = NextParameter(Cursor);
  WriteUnaligned16(Field, TextToSasTopology(DeviceType, Location, Connection, DriveBay));
}

extern "C" UINT16 TextToSasTopology(const CHAR16 *DeviceType, const CHAR16 *Location,
                                    const CHAR16 *Connection, const CHAR16 *DriveBay) {
  // WordIndex answers the word count itself when nothing matches. The device type is then read as
  // a number that becomes the entire topology word, and the other three parameters have no effect.
  UINTN Kind = WordIndex(DeviceType, SasDeviceTypeWords, WordCount(SasDeviceTypeWords));
  if (Kind == WordCount(SasDeviceTypeWords)) {
    return (UINT16)NumberFromText(DeviceType);
  }
  if (Kind == SasNoTopology) {
    return 0;
  }
  // Drive bays count from one in the text and from zero in the word, so bay 1 puts 0 in the bay
  // bits. Zero is therefore free to mean that no bay is given.
  UINT16 Bay = (UINT16)NumberFromText(DriveBay);
  UINT16 Word = Bay == 0
                    ? SasNoDriveBay
                    : (UINT16)(SasDriveBay | ((Bay - 1) << SasDriveBayShift & SasDriveBayMask));
  if (Kind == SasSata) {
    Word |= SasSataBit;
  }
  // The shift binds tighter than the mask, so an oversized number loses its extra bits here
  // instead of spilling into a neighbouring field.
  Word |= (UINT16)(WordOrNumber(Location, SasLocationWords) << SasLocationShift & SasLocationMask);
  Word |= (UINT16)(WordOrNumber(Connection, SasConnectionWords) << SasConnectionShift &
                   SasConnectionMask);
  return Word;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseAta(CHAR16 *Text) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNodeOf(NodeAta);
  if (Node == nullptr) {
    return nullptr;
  }
  // The order of these three writes is the order of the text, since each NextParameter call moves
  // Text on to the next parameter.
  WriteField<AtaChannel>(Node, WordOrNumber(NextParameter(&Text), AtaChannelWords));
  WriteField<AtaDrive>(Node, WordOrNumber(NextParameter(&Text), AtaDriveWords));
  WriteField<AtaLun>(Node, NumberFromText(NextParameter(&Text)));
  return Node;
}

// Keywords whose parameters each fill one field need only a layout. ATA, SasEx, NVMe, SATA and
// UART have bodies of their own for words, defaults, grouped digits or a combined word.
FIXED_NODE_KEYWORD(Scsi, ScsiLayout)

FIXED_NODE_KEYWORD(Fibre, FibreLayout)

FIXED_NODE_KEYWORD(FibreEx, FibreExLayout)

FIXED_NODE_KEYWORD(I1394, I1394Layout)

FIXED_NODE_KEYWORD(I2O, I2oLayout)

FIXED_NODE_KEYWORD(Infiniband, InfinibandLayout)

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseSasEx(CHAR16 *Text) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNodeOf(NodeSasEx);
  if (Node == nullptr) {
    return nullptr;
  }
  // This call leaves Text at the fourth parameter, where the topology's own four begin, so it has
  // to come first.
  StoreParameters(&Text, (UINT8 *)Node, SasExFields, 3);
  StoreSasTopology(&Text, NodeFieldOf(Node, SasExTopology));
  return Node;
}

/* The EUI-64's first group is its most significant byte and lands last. */
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseNVMe(CHAR16 *Text) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNodeOf(NodeNvme);
  if (Node == nullptr) {
    return nullptr;
  }
  WriteField<NvmeNamespaceId>(Node, NumberFromText(NextParameter(&Text)));
  CHAR16 *Eui = NextParameter(&Text);
  UINT8 *Eui64 = NodeFieldOf(Node, NvmeEui64);
  for (UINTN Group = 1; Group <= NvmeEuiGroups; Group++) {
    // Starting from zero for each group keeps a group that yields no value from repeating the
    // previous byte. Group 1 goes to byte 7 and group 8 to byte 0.
    UINT64 Value = 0;
    HexTextToUint64(NextGroup(&Eui), nullptr, &Value);
    Eui64[NvmeEuiGroups - Group] = (UINT8)Value;
  }
  return Node;
}

// Fills the same fields as ParseNVMe, but from parameters held in a NodeParameters. Without a node
// it returns FALSE before taking any parameter and leaves Built alone.
extern "C" BOOLEAN ReadNVMe(const NodeParameters *Parameters, EFI_DEVICE_PATH_PROTOCOL **Built) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewFixedNodeOf(NodeNvme);
  if (Node == nullptr) {
    return FALSE;
  }
  ParameterCursor Cursor(*Parameters);
  WriteField<NvmeNamespaceId>(Node, Cursor.TakeNumber(ParameterNumber));
  Cursor.TakeEui64(NodeFieldOf(Node, NvmeEui64), Parameters->StoredOrder);
  return Cursor.Finish(Node, Built);
}

FIXED_NODE_KEYWORD(UFS, UfsLayout)

FIXED_NODE_KEYWORD(SD, SdLayout)

FIXED_NODE_KEYWORD(eMMC, EmmcLayout)

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseSata(CHAR16 *Text) {
  CHAR16 *Cursor = Text;
  CHAR16 *HbaPort = NextParameter(&Cursor);
  CHAR16 *MultiplierPort = NextParameter(&Cursor);
  CHAR16 *Lun = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNodeOf(NodeSata);
  if (Node == nullptr) {
    return nullptr;
  }
  // An empty multiplier port means the device hangs directly off the HBA port.
  WriteField<SataHbaPort>(Node, NumberFromText(HbaPort));
  // With the parameters "1,,0" the multiplier port becomes 0xFFFF, while "1,0,0" stores port 0, so
  // an empty parameter and a zero are different devices.
  WriteField<SataMultiplierPort>(Node, NumberOr(MultiplierPort, kNoPortMultiplier));
  WriteField<SataLun>(Node, NumberFromText(Lun));
  return Node;
}

extern "C" BOOLEAN ReadSata(const NodeParameters *Parameters, EFI_DEVICE_PATH_PROTOCOL **Built) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewFixedNodeOf(NodeSata);
  // Unlike ReadNVMe, a null node does not end the method here: the parameters are still taken and
  // Finish receives the null, so Finish must go on accepting it.
  ParameterCursor Cursor(*Parameters);
  UINT64 HbaPort = Cursor.TakeNumber(ParameterNumber);
  // The default matches ParseSata, so leaving out the multiplier gives the same field value by
  // either route.
  UINT64 MultiplierPort = Cursor.TakeNumber(ParameterNumber, kNoPortMultiplier);
  UINT64 Lun = Cursor.TakeNumber(ParameterNumber);
  if (Node != nullptr) {
    WriteField<SataHbaPort>(Node, HbaPort);
    WriteField<SataMultiplierPort>(Node, MultiplierPort);
    WriteField<SataLun>(Node, Lun);
  }
  return Cursor.Finish(Node, Built);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUart(CHAR16 *Text) {
  CHAR16 *Cursor = Text;
  CHAR16 *BaudRate = NextParameter(&Cursor);
  CHAR16 *DataBits = NextParameter(&Cursor);
  CHAR16 *Parity = NextParameter(&Cursor);
  CHAR16 *StopBits = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNodeOf(NodeUart);
  if (Node == nullptr) {
    return nullptr;
  }
  // The default word replaces a number only for the baud rate and the data bits; parity and stop
  // bits find their values through their own tables.
  WriteField<UartBaudRate>(
      Node, TextIs(BaudRate, UartDefaultWord) ? UartDefaultBaudRate : NumberFromText(BaudRate));
  WriteField<UartDataBits>(Node, TextIs(DataBits, UartDefaultWord)
                                     ? UartDefaultDataBits
                                     : (UINT8)NumberFromText(DataBits));
  WriteField<UartParityCode>(Node, ParityValue(Parity));
  WriteField<UartStopBitsCode>(Node, WordOrNumber(StopBits, UartStopBitsWords));
  return Node;
}

FIXED_NODE_KEYWORD(Unit, UnitLayout)

FIXED_NODE_KEYWORD(NVDIMM, NvdimmLayout)
