/* The node kinds of the text notation, one row each: type, subtype, the
   length a parser builds (for a node of variable length, its fixed part),
   the least length whose fields the formatter reads, whether text and binary
   reach it through a keyword and a formatter, and its name for people. Also
   every keyword with the kind it builds. Parsers, formatters, the tables,
   the whole-path layers, the tools and the tests take these facts from here. */
#ifndef DEVPATH_NODEKINDS_H
#define DEVPATH_NODEKINDS_H

#include "devpath/Vocabulary.h"

#ifdef __cplusplus

enum NodeKind : UINT8 {
  NodePci,
  NodePcCard,
  NodeMemoryMapped,
  NodeHardwareVendor,
  NodeController,
  NodeBmc,
  NodeAcpiHid,
  NodeAcpiEx,
  NodeAcpiAdr,
  NodeAta,
  NodeScsi,
  NodeFibre,
  NodeI1394,
  NodeUsb,
  NodeI2o,
  NodeInfiniband,
  NodeMessagingVendor,
  NodeMac,
  NodeIpv4,
  NodeIpv6,
  NodeUart,
  NodeUsbClass,
  NodeUsbWwid,
  NodeUnit,
  NodeSata,
  NodeIscsi,
  NodeVlan,
  NodeFibreEx,
  NodeSasEx,
  NodeNvme,
  NodeUri,
  NodeUfs,
  NodeSd,
  NodeBluetooth,
  NodeWiFi,
  NodeEmmc,
  NodeBluetoothLe,
  NodeDns,
  NodeNvdimm,
  NodeHardDrive,
  NodeCdrom,
  NodeMediaVendor,
  NodeFilePath,
  NodeMediaProtocol,
  NodeFirmwareFile,
  NodeFirmwareVolume,
  NodeRelativeOffset,
  NodeRamDisk,
  NodeBbs,
  NodeEndInstance,
  NodeEndEntire,
  NODE_KIND_COUNT,
  /* The generic keywords build a node of whatever subtype the text gives. */
  NodeAnyKind = NODE_KIND_COUNT
};

/* Which sides reach a kind: a keyword that builds it, a formatter that prints it. */
enum : UINT8 { KindHasKeyword = 1, KindHasFormatter = 2, KindBothSides = 3 };

struct NodeKindRow {
  UINT8 Type;
  UINT8 SubType;
  UINT16 Length;        /* as built; for a variable node its fixed part */
  UINT16 MinimumLength; /* the fixed fields the formatter reads */
  UINT8 Sides;
  const CHAR8 *Name;
};

/* In the order of NodeKind, which is the order of type and subtype. */
inline constexpr NodeKindRow NodeKinds[NODE_KIND_COUNT] = {
    {HARDWARE_DEVICE_PATH, 0x01, 6, 6, KindBothSides, "PCI"},
    {HARDWARE_DEVICE_PATH, 0x02, 5, 5, KindBothSides, "PC Card"},
    {HARDWARE_DEVICE_PATH, 0x03, 24, 24, KindBothSides, "memory-mapped"},
    {HARDWARE_DEVICE_PATH, 0x04, 20, 20, KindBothSides, "hardware vendor"},
    {HARDWARE_DEVICE_PATH, 0x05, 8, 8, KindBothSides, "controller"},
    {HARDWARE_DEVICE_PATH, 0x06, 13, 13, KindBothSides, "BMC"},
    {ACPI_DEVICE_PATH, 0x01, 12, 12, KindBothSides, "ACPI _HID"},
    // Three terminated strings follow the 16 bytes of fixed fields.
    {ACPI_DEVICE_PATH, 0x02, 16 + 3, 16, KindBothSides, "expanded ACPI"},
    // One 4-byte address at least, any number after it.
    {ACPI_DEVICE_PATH, 0x03, 8, 8, KindBothSides, "ACPI _ADR"},
    {MESSAGING_DEVICE_PATH, 0x01, 8, 8, KindBothSides, "ATAPI"},
    {MESSAGING_DEVICE_PATH, 0x02, 8, 8, KindBothSides, "SCSI"},
    {MESSAGING_DEVICE_PATH, 0x03, 24, 24, KindBothSides, "Fibre Channel"},
    {MESSAGING_DEVICE_PATH, 0x04, 16, 16, KindBothSides, "1394"},
    {MESSAGING_DEVICE_PATH, 0x05, 6, 6, KindBothSides, "USB"},
    {MESSAGING_DEVICE_PATH, 0x06, 8, 8, KindBothSides, "I2O"},
    {MESSAGING_DEVICE_PATH, 0x09, 48, 48, KindBothSides, "InfiniBand"},
    {MESSAGING_DEVICE_PATH, 0x0A, 20, 20, KindBothSides, "messaging vendor"},
    {MESSAGING_DEVICE_PATH, 0x0B, 37, 37, KindBothSides, "MAC address"},
    // The gateway and the mask at the end are printed only when present.
    {MESSAGING_DEVICE_PATH, 0x0C, 27, 19, KindBothSides, "IPv4"},
    // So are the prefix length and the gateway.
    {MESSAGING_DEVICE_PATH, 0x0D, 60, 43, KindBothSides, "IPv6"},
    {MESSAGING_DEVICE_PATH, 0x0E, 19, 19, KindBothSides, "UART"},
    {MESSAGING_DEVICE_PATH, 0x0F, 11, 11, KindBothSides, "USB class"},
    // A UCS-2 serial number follows.
    {MESSAGING_DEVICE_PATH, 0x10, 10, 10, KindBothSides, "USB WWID"},
    {MESSAGING_DEVICE_PATH, 0x11, 5, 5, KindBothSides, "logical unit"},
    {MESSAGING_DEVICE_PATH, 0x12, 10, 10, KindBothSides, "SATA"},
    // The target name follows the 18 bytes of fixed fields, then its terminator.
    {MESSAGING_DEVICE_PATH, 0x13, 18 + 1, 18, KindBothSides, "iSCSI"},
    {MESSAGING_DEVICE_PATH, 0x14, 6, 6, KindBothSides, "VLAN"},
    {MESSAGING_DEVICE_PATH, 0x15, 24, 24, KindBothSides, "extended Fibre Channel"},
    {MESSAGING_DEVICE_PATH, 0x16, 24, 24, KindBothSides, "extended SAS"},
    {MESSAGING_DEVICE_PATH, 0x17, 16, 16, KindBothSides, "NVMe namespace"},
    // The URI fills the rest of the node.
    {MESSAGING_DEVICE_PATH, 0x18, 4, 4, KindBothSides, "URI"},
    {MESSAGING_DEVICE_PATH, 0x19, 6, 6, KindBothSides, "UFS"},
    {MESSAGING_DEVICE_PATH, 0x1A, 5, 5, KindBothSides, "SD"},
    {MESSAGING_DEVICE_PATH, 0x1B, 10, 10, KindBothSides, "Bluetooth"},
    {MESSAGING_DEVICE_PATH, 0x1C, 36, 36, KindBothSides, "Wi-Fi"},
    {MESSAGING_DEVICE_PATH, 0x1D, 5, 5, KindBothSides, "eMMC"},
    {MESSAGING_DEVICE_PATH, 0x1E, 11, 11, KindBothSides, "Bluetooth LE"},
    // An address family byte, then 16-byte server slots.
    {MESSAGING_DEVICE_PATH, 0x1F, 5, 5, KindBothSides, "DNS"},
    // The namespace UUID, stored as an EFI_GUID.
    {MESSAGING_DEVICE_PATH, 0x20, 20, 20, KindBothSides, "NVDIMM namespace"},
    {MEDIA_DEVICE_PATH, 0x01, 42, 42, KindBothSides, "hard-drive partition"},
    {MEDIA_DEVICE_PATH, 0x02, 24, 24, KindBothSides, "CD-ROM"},
    {MEDIA_DEVICE_PATH, 0x03, 20, 20, KindBothSides, "media vendor"},
    // A terminated UCS-2 name follows; a bare node text builds it, not a keyword.
    {MEDIA_DEVICE_PATH, 0x04, 4, 4, KindHasFormatter, "file path"},
    {MEDIA_DEVICE_PATH, 0x05, 20, 20, KindBothSides, "media protocol"},
    {MEDIA_DEVICE_PATH, 0x06, 20, 20, KindBothSides, "firmware file"},
    {MEDIA_DEVICE_PATH, 0x07, 20, 20, KindBothSides, "firmware volume"},
    {MEDIA_DEVICE_PATH, 0x08, 24, 24, KindBothSides, "relative offset"},
    {MEDIA_DEVICE_PATH, 0x09, 38, 38, KindBothSides, "RAM disk"},
    // A terminated ASCII description follows the 8 bytes of fixed fields.
    {BBS_DEVICE_PATH, 0x01, 8 + 1, 8, KindBothSides, "BBS"},
    // Its text is the ',' between instances.
    {END_DEVICE_PATH_TYPE, END_INSTANCE_DEVICE_PATH_SUBTYPE, 4, 4, KindHasFormatter,
     "end of instance"},
    {END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, 4, 4, 0, "end of path"},
};

constexpr bool KindsInTypeOrder() {
  for (UINTN Index = 1; Index < NODE_KIND_COUNT; Index++) {
    const NodeKindRow &Before = NodeKinds[Index - 1];
    const NodeKindRow &After = NodeKinds[Index];
    if (Before.Type > After.Type ||
        (Before.Type == After.Type && Before.SubType >= After.SubType) ||
        After.MinimumLength > After.Length || After.MinimumLength < 4) {
      return false;
    }
  }
  return true;
}
static_assert(KindsInTypeOrder(), "one row per type and subtype, in order, lengths sound");

/* The row of a kind: NodeKindOf(NodePci).SubType. */
constexpr const NodeKindRow &NodeKindOf(NodeKind Kind) {
  return NodeKinds[Kind];
}

/* The kind of a type and subtype, NODE_KIND_COUNT for a pair no row names. */
constexpr NodeKind FindNodeKind(UINT8 Type, UINT8 SubType) {
  UINTN Index = 0;
  while (Index < NODE_KIND_COUNT &&
         (NodeKinds[Index].Type != Type || NodeKinds[Index].SubType != SubType)) {
    Index++;
  }
  return (NodeKind)Index;
}

/* Each kind's header as built, from its row: what code that picks a kind at
   run time reads, so that it links 4 bytes a kind and not the whole rows
   with their names for people (the protocols image has no use for those). */
struct NodeHeaderRow {
  UINT8 Type;
  UINT8 SubType;
  UINT16 Length;
};
struct NodeHeaderTable {
  NodeHeaderRow Rows[NODE_KIND_COUNT];
};
constexpr NodeHeaderTable MakeNodeHeaders() {
  NodeHeaderTable Table = {};
  for (UINTN Kind = 0; Kind < NODE_KIND_COUNT; Kind++) {
    Table.Rows[Kind] = {NodeKinds[Kind].Type, NodeKinds[Kind].SubType, NodeKinds[Kind].Length};
  }
  return Table;
}
inline constexpr NodeHeaderTable NodeHeaders = MakeNodeHeaders();
static_assert(sizeof(NodeHeaderRow) == 4, "a kind's header in 4 bytes");

extern "C" {
/* The room lent to the parsers (LendNodeRoom), null for none. */
NodeRoom *LentNodeRoom(VOID);
/* Gives back a node NewParsedNode made and nobody took: the room it was made
   in serves the next node again, or its pool block is freed. */
VOID ReleaseParsedNode(EFI_DEVICE_PATH_PROTOCOL *Node);
}

/* NewNodeOf at the kind's own length, made inline in the lent room when it
   fits there, as nearly every node a reader makes does: its constant length
   clears it in a few stores. */
inline EFI_DEVICE_PATH_PROTOCOL *NewFixedNodeOf(NodeKind Kind) {
  const NodeHeaderRow &Header = NodeHeaders.Rows[Kind];
  NodeRoom *Room = LentNodeRoom();
  if (Room == nullptr || Room->Used || Header.Length > Room->Size) {
    return NewParsedNode(Header.Type, Header.SubType, Header.Length);
  }
  Room->Used = TRUE;
  auto *Node = (EFI_DEVICE_PATH_PROTOCOL *)ZeroBytes(Room->Bytes, Header.Length);
  Node->Type = Header.Type;
  Node->SubType = Header.SubType;
  WriteUnaligned16(Node->Length, Header.Length);
  return Node;
}

/* A new zero-filled node of the kind, at its own length or at a longer one
   for a node of variable length, in the room lent to the parsers or else the
   pool; null when the pool is exhausted. */
inline EFI_DEVICE_PATH_PROTOCOL *NewNodeOf(NodeKind Kind, UINT16 Length) {
  return NewParsedNode(NodeHeaders.Rows[Kind].Type, NodeHeaders.Rows[Kind].SubType, Length);
}
inline EFI_DEVICE_PATH_PROTOCOL *NewNodeOf(NodeKind Kind) {
  return NewNodeOf(Kind, NodeHeaders.Rows[Kind].Length);
}

/* Whether Node is of the kind by its type and subtype. */
inline BOOLEAN IsNodeOf(const EFI_DEVICE_PATH_PROTOCOL *Node, NodeKind Kind) {
  return Node->Type == NodeHeaders.Rows[Kind].Type &&
         Node->SubType == NodeHeaders.Rows[Kind].SubType;
}

constexpr UINTN CountKinds(UINT8 Side) {
  UINTN Count = 0;
  for (const NodeKindRow &Row : NodeKinds) {
    Count += (Row.Sides & Side) != 0 ? 1 : 0;
  }
  return Count;
}

/* Every keyword of the text notation, in the order of KeywordTable: its
   spelling, the letters its parser is named by (Parse and the letters), and
   the node kind it builds. One list: fromtext/KeywordTable.cpp expands it into
   KeywordTable and into the check that every kind text reaches has a keyword.
   A keyword spelt by a vocabulary table (the ACPI, vendor, USB class and RAM
   disk shortcuts) takes its spelling from there. */
#define DEVPATH_KEYWORDS(X)                                                            \
  X(u"Path", Path, NodeAnyKind)                                                        \
  X(HardwarePathKeyword, HardwarePath, NodeAnyKind)                                    \
  X(u"Pci", Pci, NodePci)                                                              \
  X(u"PcCard", PcCard, NodePcCard)                                                     \
  X(u"MemoryMapped", MemoryMapped, NodeMemoryMapped)                                   \
  X(u"VenHw", VenHw, NodeHardwareVendor)                                               \
  X(u"Ctrl", Ctrl, NodeController)                                                     \
  X(u"BMC", BMC, NodeBmc)                                                              \
  X(AcpiPathKeyword, AcpiPath, NodeAnyKind)                                            \
  X(u"Acpi", Acpi, NodeAcpiHid)                                                        \
  X(AcpiShortcuts[AcpiPciRoot].Keyword, PciRoot, NodeAcpiHid)                          \
  X(AcpiShortcuts[AcpiPcieRoot].Keyword, PcieRoot, NodeAcpiHid)                        \
  X(AcpiShortcuts[AcpiFloppy].Keyword, Floppy, NodeAcpiHid)                            \
  X(AcpiShortcuts[AcpiKeyboard].Keyword, Keyboard, NodeAcpiHid)                        \
  X(AcpiShortcuts[AcpiSerial].Keyword, Serial, NodeAcpiHid)                            \
  X(AcpiShortcuts[AcpiParallelPort].Keyword, ParallelPort, NodeAcpiHid)                \
  X(u"AcpiEx", AcpiEx, NodeAcpiEx)                                                     \
  X(u"AcpiExp", AcpiExp, NodeAcpiEx)                                                   \
  X(u"AcpiAdr", AcpiAdr, NodeAcpiAdr)                                                  \
  X(MsgKeyword, Msg, NodeAnyKind)                                                      \
  X(u"Ata", Ata, NodeAta)                                                              \
  X(u"Scsi", Scsi, NodeScsi)                                                           \
  X(u"Fibre", Fibre, NodeFibre)                                                        \
  X(u"FibreEx", FibreEx, NodeFibreEx)                                                  \
  X(u"I1394", I1394, NodeI1394)                                                        \
  X(u"USB", USB, NodeUsb)                                                              \
  X(u"I2O", I2O, NodeI2o)                                                              \
  X(u"Infiniband", Infiniband, NodeInfiniband)                                         \
  X(u"VenMsg", VenMsg, NodeMessagingVendor)                                            \
  X(VendorShortcuts[VendorPcAnsi].Keyword, VenPcAnsi, NodeMessagingVendor)             \
  X(VendorShortcuts[VendorVt100].Keyword, VenVt100, NodeMessagingVendor)               \
  X(VendorShortcuts[VendorVt100Plus].Keyword, VenVt100Plus, NodeMessagingVendor)       \
  X(VendorShortcuts[VendorUtf8].Keyword, VenUtf8, NodeMessagingVendor)                 \
  X(VendorShortcuts[VendorUartFlowControl].Keyword, UartFlowCtrl, NodeMessagingVendor) \
  X(VendorShortcuts[VendorSasDevice].Keyword, SAS, NodeMessagingVendor)                \
  X(u"SasEx", SasEx, NodeSasEx)                                                        \
  X(u"NVMe", NVMe, NodeNvme)                                                           \
  X(u"UFS", UFS, NodeUfs)                                                              \
  X(u"SD", SD, NodeSd)                                                                 \
  X(u"eMMC", eMMC, NodeEmmc)                                                           \
  X(VendorShortcuts[VendorDebugPort].Keyword, DebugPort, NodeMessagingVendor)          \
  X(u"MAC", MAC, NodeMac)                                                              \
  X(u"IPv4", IPv4, NodeIpv4)                                                           \
  X(u"IPv6", IPv6, NodeIpv6)                                                           \
  X(u"Uart", Uart, NodeUart)                                                           \
  X(u"UsbClass", UsbClass, NodeUsbClass)                                               \
  X(UsbClassNames[0].Keyword, UsbAudio, NodeUsbClass)                                  \
  X(UsbClassNames[1].Keyword, UsbCDCControl, NodeUsbClass)                             \
  X(UsbClassNames[2].Keyword, UsbHID, NodeUsbClass)                                    \
  X(UsbClassNames[3].Keyword, UsbImage, NodeUsbClass)                                  \
  X(UsbClassNames[4].Keyword, UsbPrinter, NodeUsbClass)                                \
  X(UsbClassNames[5].Keyword, UsbMassStorage, NodeUsbClass)                            \
  X(UsbClassNames[6].Keyword, UsbHub, NodeUsbClass)                                    \
  X(UsbClassNames[7].Keyword, UsbCDCData, NodeUsbClass)                                \
  X(UsbClassNames[8].Keyword, UsbSmartCard, NodeUsbClass)                              \
  X(UsbClassNames[9].Keyword, UsbVideo, NodeUsbClass)                                  \
  X(UsbClassNames[10].Keyword, UsbDiagnostic, NodeUsbClass)                            \
  X(UsbClassNames[11].Keyword, UsbWireless, NodeUsbClass)                              \
  X(UsbClassNames[12].Keyword, UsbDeviceFirmwareUpdate, NodeUsbClass)                  \
  X(UsbClassNames[13].Keyword, UsbIrdaBridge, NodeUsbClass)                            \
  X(UsbClassNames[14].Keyword, UsbTestAndMeasurement, NodeUsbClass)                    \
  X(u"UsbWwid", UsbWwid, NodeUsbWwid)                                                  \
  X(u"Unit", Unit, NodeUnit)                                                           \
  X(u"iSCSI", iSCSI, NodeIscsi)                                                        \
  X(u"Vlan", Vlan, NodeVlan)                                                           \
  X(u"Dns", Dns, NodeDns)                                                              \
  X(u"Uri", Uri, NodeUri)                                                              \
  X(u"Bluetooth", Bluetooth, NodeBluetooth)                                            \
  X(u"Wi-Fi", WiFi, NodeWiFi)                                                          \
  X(u"BluetoothLE", BluetoothLE, NodeBluetoothLe)                                      \
  X(MediaPathKeyword, MediaPath, NodeAnyKind)                                          \
  X(u"HD", HD, NodeHardDrive)                                                          \
  X(u"CDROM", CDROM, NodeCdrom)                                                        \
  X(u"VenMedia", VenMedia, NodeMediaVendor)                                            \
  X(u"Media", Media, NodeMediaProtocol)                                                \
  X(u"Fv", Fv, NodeFirmwareVolume)                                                     \
  X(u"FvFile", FvFile, NodeFirmwareFile)                                               \
  X(u"Offset", Offset, NodeRelativeOffset)                                             \
  X(u"RamDisk", RamDisk, NodeRamDisk)                                                  \
  X(RamDiskKinds[0].Keyword, VirtualDisk, NodeRamDisk)                                 \
  X(RamDiskKinds[1].Keyword, VirtualCD, NodeRamDisk)                                   \
  X(RamDiskKinds[2].Keyword, PersistentVirtualDisk, NodeRamDisk)                       \
  X(RamDiskKinds[3].Keyword, PersistentVirtualCD, NodeRamDisk)                         \
  X(BbsPathKeyword, BbsPath, NodeAnyKind)                                              \
  X(u"BBS", BBS, NodeBbs)                                                              \
  X(u"Sata", Sata, NodeSata)                                                           \
  X(u"NVDIMM", NVDIMM, NodeNvdimm)

#endif

#endif
