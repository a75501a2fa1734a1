#include "totext/FormatterTable.h"

#include "devpath/NodeKinds.h"
#include "totext/Formatters.h"

namespace {
// Each row calls its formatter only when the node holds the fixed fields that
// formatter reads; a shorter node gets the raw form, so nothing is read past it.
template <NodeFormatter Formatter, UINT16 MinimumLength>
VOID Guarded(TextBuffer *Buffer, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
             BOOLEAN AllowShortcuts) {
  if (NodeLength(Node) < MinimumLength) {
    FormatRawNode(Buffer, Node);
    return;
  }
  Formatter(Buffer, Node, DisplayOnly, AllowShortcuts);
}

// The row of a kind: its type and subtype, and its formatter behind the kind's minimum length.
enum TextOfNode : BOOLEAN { NumbersAndWords = FALSE, NodeCharacters = TRUE };
template <NodeKind Kind, NodeFormatter Formatter, TextOfNode Shows = NumbersAndWords>
constexpr FormatterRow Checked() {
  constexpr const NodeKindRow &Row = NodeKindOf(Kind);
  return {Row.Type, Row.SubType, Shows, Guarded<Formatter, Row.MinimumLength>};
}
}  // namespace

constexpr FormatterRow FormatterTable[FORMATTER_COUNT + 1] = {
    Checked<NodePci, FormatPci>(),
    Checked<NodePcCard, FormatPcCard>(),
    Checked<NodeMemoryMapped, FormatMemoryMapped>(),
    Checked<NodeHardwareVendor, FormatVendor>(),
    Checked<NodeController, FormatCtrl>(),
    Checked<NodeBmc, FormatBmc>(),
    Checked<NodeAcpiHid, FormatAcpiHid>(),
    Checked<NodeAcpiEx, FormatAcpiEx, NodeCharacters>(),
    Checked<NodeAcpiAdr, FormatAcpiAdr>(),
    Checked<NodeAta, FormatAta>(),
    Checked<NodeScsi, FormatScsi>(),
    Checked<NodeFibre, FormatFibre>(),
    Checked<NodeFibreEx, FormatFibreEx>(),
    Checked<NodeSasEx, FormatSasEx>(),
    Checked<NodeNvme, FormatNvme>(),
    Checked<NodeUfs, FormatUfs>(),
    Checked<NodeSd, FormatSd>(),
    Checked<NodeEmmc, FormatEmmc>(),
    Checked<NodeI1394, FormatI1394>(),
    Checked<NodeUsb, FormatUsb>(),
    Checked<NodeUsbWwid, FormatUsbWwid, NodeCharacters>(),
    Checked<NodeUnit, FormatUnit>(),
    Checked<NodeUsbClass, FormatUsbClass>(),
    Checked<NodeSata, FormatSata>(),
    Checked<NodeI2o, FormatI2o>(),
    Checked<NodeMac, FormatMac>(),
    Checked<NodeIpv4, FormatIpv4>(),
    Checked<NodeIpv6, FormatIpv6>(),
    Checked<NodeInfiniband, FormatInfiniband>(),
    Checked<NodeUart, FormatUart>(),
    Checked<NodeMessagingVendor, FormatVendor>(),
    Checked<NodeIscsi, FormatIscsi, NodeCharacters>(),
    Checked<NodeVlan, FormatVlan>(),
    Checked<NodeDns, FormatDns>(),
    Checked<NodeUri, FormatUri, NodeCharacters>(),
    Checked<NodeBluetooth, FormatBluetooth>(),
    Checked<NodeWiFi, FormatWiFi, NodeCharacters>(),
    Checked<NodeBluetoothLe, FormatBluetoothLe>(),
    Checked<NodeHardDrive, FormatHd>(),
    Checked<NodeCdrom, FormatCdrom>(),
    Checked<NodeMediaVendor, FormatVendor>(),
    Checked<NodeMediaProtocol, FormatMediaProtocol>(),
    Checked<NodeFilePath, FormatFilePath, NodeCharacters>(),
    Checked<NodeFirmwareVolume, FormatFv>(),
    Checked<NodeFirmwareFile, FormatFvFile>(),
    Checked<NodeRelativeOffset, FormatOffset>(),
    Checked<NodeRamDisk, FormatRamDisk>(),
    Checked<NodeBbs, FormatBbs, NodeCharacters>(),
    Checked<NodeNvdimm, FormatNvdimm>(),
    // The end of an instance prints its ',' and reads nothing of the node.
    {NodeKindOf(NodeEndInstance).Type, NodeKindOf(NodeEndInstance).SubType, FALSE,
     FormatEndInstance},
    {0, 0, FALSE, nullptr},
};

namespace {
// Every kind with a formatter has exactly one row, and no row names a kind without one.
constexpr bool RowsCoverTheKinds() {
  UINTN Rows[NODE_KIND_COUNT] = {};
  for (UINTN Index = 0; Index < FORMATTER_COUNT; Index++) {
    NodeKind Kind = FindNodeKind(FormatterTable[Index].Type, FormatterTable[Index].SubType);
    if (Kind == NODE_KIND_COUNT || (NodeKinds[Kind].Sides & KindHasFormatter) == 0) {
      return false;
    }
    Rows[Kind]++;
  }
  for (UINTN Kind = 0; Kind < NODE_KIND_COUNT; Kind++) {
    if (Rows[Kind] != ((NodeKinds[Kind].Sides & KindHasFormatter) != 0 ? 1 : 0)) {
      return false;
    }
  }
  return true;
}
static_assert(CountKinds(KindHasFormatter) == FORMATTER_COUNT, "one row per kind with a formatter");
static_assert(RowsCoverTheKinds(), "each kind with a formatter has exactly one row");
}  // namespace

namespace {
// The row of every type and subtype a formatter has, found in one step: the
// node types 1 to 5 and the end type, subtypes below LookupSubTypes.
constexpr UINTN LookupTypes = 6;
constexpr UINTN LookupSubTypes = 64;
constexpr UINT8 NoRow = FORMATTER_COUNT;  // the closing row, which has no formatter
static_assert(FORMATTER_COUNT < 0xFF, "a row index fits a byte");

constexpr UINTN TypeSlot(UINT8 Type) {
  return Type >= HARDWARE_DEVICE_PATH && Type <= BBS_DEVICE_PATH ? Type - HARDWARE_DEVICE_PATH
         : Type == END_DEVICE_PATH_TYPE                          ? LookupTypes - 1
                                                                 : LookupTypes;
}

struct FormatterLookup {
  UINT8 Row[LookupTypes][LookupSubTypes];
};

constexpr FormatterLookup MakeFormatterLookup() {
  FormatterLookup Lookup = {};
  for (auto &Type : Lookup.Row) {
    for (UINT8 &Row : Type) {
      Row = NoRow;
    }
  }
  // The first row of a pair wins, as a scan of the table finds it.
  for (UINTN Index = FORMATTER_COUNT; Index > 0; Index--) {
    const FormatterRow &Row = FormatterTable[Index - 1];
    Lookup.Row[TypeSlot(Row.Type)][Row.SubType] = (UINT8)(Index - 1);
  }
  return Lookup;
}

constexpr bool LookupHoldsEveryRow() {
  for (UINTN Index = 0; Index < FORMATTER_COUNT; Index++) {
    if (TypeSlot(FormatterTable[Index].Type) >= LookupTypes ||
        FormatterTable[Index].SubType >= LookupSubTypes) {
      return false;
    }
  }
  return true;
}
static_assert(LookupHoldsEveryRow(), "every row's type and subtype has a place in the lookup");

constexpr FormatterLookup Lookup = MakeFormatterLookup();
}  // namespace

extern "C" const FormatterRow *FormatterRowOf(UINT8 Type, UINT8 SubType) {
  UINTN Slot = TypeSlot(Type);
  if (Slot >= LookupTypes || SubType >= LookupSubTypes) {
    return &FormatterTable[NoRow];
  }
  return &FormatterTable[Lookup.Row[Slot][SubType]];
}

extern "C" NodeFormatter FormatterOf(UINT8 Type, UINT8 SubType) {
  return FormatterRowOf(Type, SubType)->Formatter;
}
