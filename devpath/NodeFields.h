/* The named fields of every node kind: where each lies, how wide it is and
   what it holds. The parsers' layouts, the formatters' reads, the read-back
   test and the tools' field names all come from this one list, which the
   compiler checks against the kinds' lengths: the fields of a kind lie inside
   it, do not overlap, and cover every byte of its fixed part. */
#ifndef DEVPATH_NODEFIELDS_H
#define DEVPATH_NODEFIELDS_H

#include "devpath/NodeKinds.h"

#ifdef __cplusplus

/* What a field holds. */
enum FieldValue : UINT8 {
  ValueNumber,         /* unsigned, little-endian, 1, 2, 4 or 8 bytes */
  ValueNumberMsbFirst, /* unsigned, 8 bytes, most significant byte first */
  ValueEisaId,         /* compressed EISA identifier, 4 bytes */
  ValueGuid,           /* EFI_GUID layout, 16 bytes */
  ValueIpv4,           /* 4 address bytes in text order */
  ValueIpv6,           /* 16 address bytes in text order */
  ValueBytes,          /* bytes as they stand: hardware addresses, EUI-64, data */
  ValueAscii,          /* 8-bit characters; a field of fixed width need not be terminated */
  ValueUcs2,           /* 16-bit characters */
  ValueReserved,       /* zero; no text shows it */
  FIELD_VALUE_COUNT
};

/* A field of Width 0 runs from its offset to the node's end: the part after
   the fixed fields of a node of variable length. */
constexpr UINT16 FieldToEnd = 0;

/* One row per field: X(Id, kind, offset, width, value, name). In the order of
   the kinds, and in each kind by offset. The name is the one people read in
   notes ("its text leaves out the remote port"). Fields of the vocabulary's
   messaging vendor shortcuts (the vendor data of the SAS and UART flow control
   GUIDs) follow, checked against the shortcut's length. */
#define DEVPATH_NODE_FIELDS(X)                                                           \
  X(PciFunction, NodePci, 4, 1, ValueNumber, "function number")                          \
  X(PciDevice, NodePci, 5, 1, ValueNumber, "device number")                              \
  X(PcCardFunction, NodePcCard, 4, 1, ValueNumber, "function number")                    \
  X(MemoryMappedType, NodeMemoryMapped, 4, 4, ValueNumber, "memory type")                \
  X(MemoryMappedStart, NodeMemoryMapped, 8, 8, ValueNumber, "start address")             \
  X(MemoryMappedEnd, NodeMemoryMapped, 16, 8, ValueNumber, "end address")                \
  X(HardwareVendorGuid, NodeHardwareVendor, 4, 16, ValueGuid, "vendor GUID")             \
  X(HardwareVendorData, NodeHardwareVendor, 20, FieldToEnd, ValueBytes, "vendor data")   \
  X(ControllerNumber, NodeController, 4, 4, ValueNumber, "controller number")            \
  X(BmcInterfaceType, NodeBmc, 4, 1, ValueNumber, "interface type")                      \
  X(BmcBaseAddress, NodeBmc, 5, 8, ValueNumber, "base address")                          \
  X(AcpiHid, NodeAcpiHid, 4, 4, ValueEisaId, "HID")                                      \
  X(AcpiUid, NodeAcpiHid, 8, 4, ValueNumber, "UID")                                      \
  X(AcpiExHid, NodeAcpiEx, 4, 4, ValueEisaId, "HID")                                     \
  X(AcpiExUid, NodeAcpiEx, 8, 4, ValueNumber, "UID")                                     \
  X(AcpiExCid, NodeAcpiEx, 12, 4, ValueEisaId, "CID")                                    \
  X(AcpiExStrings, NodeAcpiEx, 16, FieldToEnd, ValueAscii, "HID, UID and CID strings")   \
  X(AcpiAdrFirst, NodeAcpiAdr, 4, 4, ValueNumber, "address")                             \
  X(AcpiAdrFurther, NodeAcpiAdr, 8, FieldToEnd, ValueNumber, "further addresses")        \
  X(AtaChannel, NodeAta, 4, 1, ValueNumber, "channel")                                   \
  X(AtaDrive, NodeAta, 5, 1, ValueNumber, "drive")                                       \
  X(AtaLun, NodeAta, 6, 2, ValueNumber, "logical unit number")                           \
  X(ScsiTarget, NodeScsi, 4, 2, ValueNumber, "target")                                   \
  X(ScsiLun, NodeScsi, 6, 2, ValueNumber, "logical unit number")                         \
  X(FibreReserved, NodeFibre, 4, 4, ValueReserved, "reserved field")                     \
  X(FibreWwn, NodeFibre, 8, 8, ValueNumber, "world-wide name")                           \
  X(FibreLun, NodeFibre, 16, 8, ValueNumber, "logical unit number")                      \
  X(I1394Reserved, NodeI1394, 4, 4, ValueReserved, "reserved field")                     \
  X(I1394Guid, NodeI1394, 8, 8, ValueNumber, "GUID")                                     \
  X(UsbParentPort, NodeUsb, 4, 1, ValueNumber, "parent port number")                     \
  X(UsbInterface, NodeUsb, 5, 1, ValueNumber, "interface number")                        \
  X(I2oTargetId, NodeI2o, 4, 4, ValueNumber, "target ID")                                \
  X(InfinibandResourceFlags, NodeInfiniband, 4, 4, ValueNumber, "resource flags")        \
  X(InfinibandPortGid, NodeInfiniband, 8, 16, ValueGuid, "port GID")                     \
  X(InfinibandServiceId, NodeInfiniband, 24, 8, ValueNumber, "service ID")               \
  X(InfinibandTargetPortId, NodeInfiniband, 32, 8, ValueNumber, "target port ID")        \
  X(InfinibandDeviceId, NodeInfiniband, 40, 8, ValueNumber, "device ID")                 \
  X(MessagingVendorGuid, NodeMessagingVendor, 4, 16, ValueGuid, "vendor GUID")           \
  X(MessagingVendorData, NodeMessagingVendor, 20, FieldToEnd, ValueBytes, "vendor data") \
  X(MacAddress, NodeMac, 4, 32, ValueBytes, "MAC address")                               \
  X(MacInterfaceType, NodeMac, 36, 1, ValueNumber, "interface type")                     \
  X(Ipv4Local, NodeIpv4, 4, 4, ValueIpv4, "local address")                               \
  X(Ipv4Remote, NodeIpv4, 8, 4, ValueIpv4, "remote address")                             \
  X(Ipv4LocalPort, NodeIpv4, 12, 2, ValueNumber, "local port")                           \
  X(Ipv4RemotePort, NodeIpv4, 14, 2, ValueNumber, "remote port")                         \
  X(Ipv4Protocol, NodeIpv4, 16, 2, ValueNumber, "protocol")                              \
  X(Ipv4StaticAddress, NodeIpv4, 18, 1, ValueNumber, "static-address flag")              \
  X(Ipv4Gateway, NodeIpv4, 19, 4, ValueIpv4, "gateway address")                          \
  X(Ipv4SubnetMask, NodeIpv4, 23, 4, ValueIpv4, "subnet mask")                           \
  X(Ipv6Local, NodeIpv6, 4, 16, ValueIpv6, "local address")                              \
  X(Ipv6Remote, NodeIpv6, 20, 16, ValueIpv6, "remote address")                           \
  X(Ipv6LocalPort, NodeIpv6, 36, 2, ValueNumber, "local port")                           \
  X(Ipv6RemotePort, NodeIpv6, 38, 2, ValueNumber, "remote port")                         \
  X(Ipv6Protocol, NodeIpv6, 40, 2, ValueNumber, "protocol")                              \
  X(Ipv6AddressOrigin, NodeIpv6, 42, 1, ValueNumber, "address origin")                   \
  X(Ipv6PrefixLength, NodeIpv6, 43, 1, ValueNumber, "prefix length")                     \
  X(Ipv6Gateway, NodeIpv6, 44, 16, ValueIpv6, "gateway address")                         \
  X(UartReserved, NodeUart, 4, 4, ValueReserved, "reserved field")                       \
  X(UartBaudRate, NodeUart, 8, 8, ValueNumber, "baud rate")                              \
  X(UartDataBits, NodeUart, 16, 1, ValueNumber, "data bits")                             \
  X(UartParityCode, NodeUart, 17, 1, ValueNumber, "parity")                              \
  X(UartStopBitsCode, NodeUart, 18, 1, ValueNumber, "stop bits")                         \
  X(UsbClassVendor, NodeUsbClass, 4, 2, ValueNumber, "vendor ID")                        \
  X(UsbClassProduct, NodeUsbClass, 6, 2, ValueNumber, "product ID")                      \
  X(UsbClassClass, NodeUsbClass, 8, 1, ValueNumber, "device class")                      \
  X(UsbClassSubClass, NodeUsbClass, 9, 1, ValueNumber, "device subclass")                \
  X(UsbClassProtocol, NodeUsbClass, 10, 1, ValueNumber, "device protocol")               \
  X(UsbWwidInterface, NodeUsbWwid, 4, 2, ValueNumber, "interface number")                \
  X(UsbWwidVendor, NodeUsbWwid, 6, 2, ValueNumber, "vendor ID")                          \
  X(UsbWwidProduct, NodeUsbWwid, 8, 2, ValueNumber, "product ID")                        \
  X(UsbWwidSerial, NodeUsbWwid, 10, FieldToEnd, ValueUcs2, "serial number")              \
  X(UnitLun, NodeUnit, 4, 1, ValueNumber, "logical unit number")                         \
  X(SataHbaPort, NodeSata, 4, 2, ValueNumber, "HBA port number")                         \
  X(SataMultiplierPort, NodeSata, 6, 2, ValueNumber, "port multiplier port number")      \
  X(SataLun, NodeSata, 8, 2, ValueNumber, "logical unit number")                         \
  X(IscsiNetworkProtocol, NodeIscsi, 4, 2, ValueNumber, "network protocol")              \
  X(IscsiLoginOptions, NodeIscsi, 6, 2, ValueNumber, "login options")                    \
  X(IscsiLun, NodeIscsi, 8, 8, ValueNumberMsbFirst, "logical unit number")               \
  X(IscsiPortalGroup, NodeIscsi, 16, 2, ValueNumber, "target portal group tag")          \
  X(IscsiTargetName, NodeIscsi, 18, FieldToEnd, ValueAscii, "target name")               \
  X(VlanId, NodeVlan, 4, 2, ValueNumber, "VLAN identifier")                              \
  X(FibreExReserved, NodeFibreEx, 4, 4, ValueReserved, "reserved field")                 \
  X(FibreExWwn, NodeFibreEx, 8, 8, ValueNumberMsbFirst, "world-wide name")               \
  X(FibreExLun, NodeFibreEx, 16, 8, ValueNumberMsbFirst, "logical unit number")          \
  X(SasExAddress, NodeSasEx, 4, 8, ValueNumberMsbFirst, "SAS address")                   \
  X(SasExLun, NodeSasEx, 12, 8, ValueNumberMsbFirst, "logical unit number")              \
  X(SasExTopology, NodeSasEx, 20, 2, ValueNumber, "device and topology information")     \
  X(SasExTargetPort, NodeSasEx, 22, 2, ValueNumber, "relative target port")              \
  X(NvmeNamespaceId, NodeNvme, 4, 4, ValueNumber, "namespace ID")                        \
  X(NvmeEui64, NodeNvme, 8, 8, ValueBytes, "IEEE EUI-64")                                \
  X(UriText, NodeUri, 4, FieldToEnd, ValueAscii, "URI")                                  \
  X(UfsTarget, NodeUfs, 4, 1, ValueNumber, "target")                                     \
  X(UfsLun, NodeUfs, 5, 1, ValueNumber, "logical unit number")                           \
  X(SdSlot, NodeSd, 4, 1, ValueNumber, "slot number")                                    \
  X(BluetoothDeviceAddress, NodeBluetooth, 4, 6, ValueBytes, "device address")           \
  X(WiFiSsid, NodeWiFi, 4, 32, ValueAscii, "network name (SSID)")                        \
  X(EmmcSlot, NodeEmmc, 4, 1, ValueNumber, "slot number")                                \
  X(BluetoothLeDeviceAddress, NodeBluetoothLe, 4, 6, ValueBytes, "device address")       \
  X(BluetoothLeAddressType, NodeBluetoothLe, 10, 1, ValueNumber, "address type")         \
  X(DnsIpv6Flag, NodeDns, 4, 1, ValueNumber, "IPv6 flag")                                \
  X(DnsServers, NodeDns, 5, FieldToEnd, ValueBytes, "server addresses")                  \
  X(NvdimmUuid, NodeNvdimm, 4, 16, ValueGuid, "namespace UUID")                          \
  X(HdPartition, NodeHardDrive, 4, 4, ValueNumber, "partition number")                   \
  X(HdStart, NodeHardDrive, 8, 8, ValueNumber, "partition start")                        \
  X(HdSize, NodeHardDrive, 16, 8, ValueNumber, "partition size")                         \
  X(HdSignature, NodeHardDrive, 24, 16, ValueBytes, "partition signature")               \
  X(HdFormat, NodeHardDrive, 40, 1, ValueNumber, "partition format")                     \
  X(HdSignatureType, NodeHardDrive, 41, 1, ValueNumber, "signature type")                \
  X(CdromBootEntry, NodeCdrom, 4, 4, ValueNumber, "boot catalog entry")                  \
  X(CdromStart, NodeCdrom, 8, 8, ValueNumber, "partition start")                         \
  X(CdromSize, NodeCdrom, 16, 8, ValueNumber, "partition size")                          \
  X(MediaVendorGuid, NodeMediaVendor, 4, 16, ValueGuid, "vendor GUID")                   \
  X(MediaVendorData, NodeMediaVendor, 20, FieldToEnd, ValueBytes, "vendor data")         \
  X(FilePathName, NodeFilePath, 4, FieldToEnd, ValueUcs2, "path name")                   \
  X(MediaProtocolGuid, NodeMediaProtocol, 4, 16, ValueGuid, "protocol GUID")             \
  X(FirmwareFileName, NodeFirmwareFile, 4, 16, ValueGuid, "file name GUID")              \
  X(FirmwareVolumeName, NodeFirmwareVolume, 4, 16, ValueGuid, "volume name GUID")        \
  X(OffsetReserved, NodeRelativeOffset, 4, 4, ValueReserved, "reserved field")           \
  X(OffsetStart, NodeRelativeOffset, 8, 8, ValueNumber, "starting offset")               \
  X(OffsetEnd, NodeRelativeOffset, 16, 8, ValueNumber, "ending offset")                  \
  X(RamDiskStart, NodeRamDisk, 4, 8, ValueNumber, "starting address")                    \
  X(RamDiskEnd, NodeRamDisk, 12, 8, ValueNumber, "ending address")                       \
  X(RamDiskType, NodeRamDisk, 20, 16, ValueGuid, "disk type GUID")                       \
  X(RamDiskInstance, NodeRamDisk, 36, 2, ValueNumber, "disk instance")                   \
  X(BbsDeviceType, NodeBbs, 4, 2, ValueNumber, "device type")                            \
  X(BbsStatusFlag, NodeBbs, 6, 2, ValueNumber, "status flag")                            \
  X(BbsDescription, NodeBbs, 8, FieldToEnd, ValueAscii, "description")

/* The vendor data of the messaging vendor GUIDs with a keyword of their own:
   X(Id, owner, offset, width, value, name), the owner a shortcut's VendorOwner. */
#define DEVPATH_VENDOR_FIELDS(X)                                                                \
  X(FlowControlMap, VendorOwner(VendorUartFlowControl), 20, 4, ValueNumber, "flow control map") \
  X(SasDeviceReserved, VendorOwner(VendorSasDevice), 20, 4, ValueNumber, "reserved field")      \
  X(SasDeviceAddress, VendorOwner(VendorSasDevice), 24, 8, ValueNumber, "SAS address")          \
  X(SasDeviceLun, VendorOwner(VendorSasDevice), 32, 8, ValueNumber, "logical unit number")      \
  X(SasDeviceTopology, VendorOwner(VendorSasDevice), 40, 2, ValueNumber,                        \
    "device and topology information")                                                          \
  X(SasDeviceTargetPort, VendorOwner(VendorSasDevice), 42, 2, ValueNumber, "relative target port")

/* A vendor shortcut's fields are owned apart from every kind's. */
constexpr UINT8 VendorOwner(UINTN Shortcut) {
  return (UINT8)(NODE_KIND_COUNT + Shortcut);
}
static_assert((UINTN)NODE_KIND_COUNT + VENDOR_SHORTCUT_COUNT <= 0xFF);

#define DEVPATH_FIELD_ID(Id, Owner, Offset, Width, Value, Name) Id,
enum NodeFieldId : UINT16 {
  DEVPATH_NODE_FIELDS(DEVPATH_FIELD_ID) NODE_FIELD_COUNT,
  DEVPATH_VENDOR_FIELDS(DEVPATH_FIELD_ID) ALL_FIELD_COUNT
};
#undef DEVPATH_FIELD_ID

struct NodeFieldRow {
  UINT8 Owner; /* a NodeKind, or a vendor shortcut's VendorOwner */
  UINT16 Offset;
  UINT16 Width; /* FieldToEnd: to the node's end */
  UINT8 Value;  /* a FieldValue */
  const CHAR8 *Name;
};

#define DEVPATH_FIELD_ROW(Id, Owner, Offset, Width, Value, Name) \
  {Owner, Offset, Width, Value, Name},
/* Indexed by NodeFieldId: the empty row at NODE_FIELD_COUNT stands between
   the kinds' fields and the vendor fields, so that every id is its own index. */
inline constexpr NodeFieldRow NodeFields[ALL_FIELD_COUNT] = {
    DEVPATH_NODE_FIELDS(DEVPATH_FIELD_ROW){0, 0, 0, FIELD_VALUE_COUNT, nullptr},
    DEVPATH_VENDOR_FIELDS(DEVPATH_FIELD_ROW)};
#undef DEVPATH_FIELD_ROW

constexpr UINT16 FieldOffset(NodeFieldId Id) {
  return NodeFields[Id].Offset;
}
constexpr UINT16 FieldWidth(NodeFieldId Id) {
  return NodeFields[Id].Width;
}
/* The first offset past a fixed field: where the next one starts. */
constexpr UINT16 FieldEnd(NodeFieldId Id) {
  return (UINT16)(NodeFields[Id].Offset + NodeFields[Id].Width);
}

/* The largest number a number field holds: the strict reading's limit. */
constexpr UINT64 FieldMaximum(NodeFieldId Id) {
  return NodeFields[Id].Width >= 8 ? ~(UINT64)0 : ((UINT64)1 << (8 * NodeFields[Id].Width)) - 1;
}
constexpr const CHAR8 *FieldName(NodeFieldId Id) {
  return NodeFields[Id].Name;
}

/* ---- Compile-time checks ---- */

constexpr bool WidthFitsValue(const NodeFieldRow &Row) {
  switch (Row.Value) {
    case ValueNumber:
      return Row.Width == 1 || Row.Width == 2 || Row.Width == 4 || Row.Width == 8 ||
             Row.Width == FieldToEnd;
    case ValueNumberMsbFirst:
      return Row.Width == 8;
    case ValueEisaId:
    case ValueReserved:
      return Row.Width == 4;
    case ValueGuid:
      return Row.Width == 16;
    case ValueIpv4:
      return Row.Width == 4;
    case ValueIpv6:
      return Row.Width == 16;
    case ValueBytes:
    case ValueAscii:
    case ValueUcs2:
      return true;
    default:
      return false;
  }
}

/* The fields First to Last - 1 tile their node from byte 4: each starts where
   the one before ends, and the fixed ones end at End. A field to the node's
   end comes last and starts at Tail, the end of the fixed part. */
constexpr bool FieldsTile(UINTN First, UINTN Last, UINTN End, UINTN Tail) {
  UINTN At = sizeof(EFI_DEVICE_PATH_PROTOCOL);
  for (UINTN Index = First; Index < Last; Index++) {
    const NodeFieldRow &Row = NodeFields[Index];
    if (Row.Offset != At || Row.Name == nullptr || !WidthFitsValue(Row)) {
      return false;
    }
    if (Row.Width == FieldToEnd) {
      return Index + 1 == Last && Row.Offset == Tail;
    }
    At += Row.Width;
  }
  return At == End;
}

/* A kind's fields lie between the first row of the kind and the first of the next. */
constexpr UINTN FirstFieldOf(UINTN Kind) {
  UINTN Index = 0;
  while (Index < NODE_FIELD_COUNT && NodeFields[Index].Owner < Kind) {
    Index++;
  }
  return Index;
}

/* Where a kind's fixed fields end: its built length, less the terminators
   that a node of variable length holds after them (its text fields'). */
constexpr bool KindFieldsSound(UINTN Kind) {
  UINTN First = FirstFieldOf(Kind);
  UINTN Last = FirstFieldOf(Kind + 1);
  const NodeKindRow &Row = NodeKinds[Kind];
  if (First == Last) {
    return Row.Length == sizeof(EFI_DEVICE_PATH_PROTOCOL);
  }
  BOOLEAN HasTail = NodeFields[Last - 1].Width == FieldToEnd;
  return HasTail ? FieldsTile(First, Last, 0, Row.MinimumLength)
                 : FieldsTile(First, Last, Row.Length, 0) && Row.MinimumLength <= Row.Length;
}

constexpr bool DictionaryIsSound() {
  for (UINTN Index = 1; Index < NODE_FIELD_COUNT; Index++) {
    const NodeFieldRow &Before = NodeFields[Index - 1];
    const NodeFieldRow &After = NodeFields[Index];
    if (Before.Owner > After.Owner || After.Owner >= NODE_KIND_COUNT) {
      return false;
    }
  }
  for (UINTN Kind = 0; Kind < NODE_KIND_COUNT; Kind++) {
    if (!KindFieldsSound(Kind)) {
      return false;
    }
  }
  return true;
}
static_assert(DictionaryIsSound(),
              "each kind's fields in order, inside it, not overlapping, covering its fixed part");

/* The vendor fields of each shortcut tile its data from the vendor GUID's end. */
constexpr bool VendorFieldsSound() {
  for (UINTN Shortcut = 0; Shortcut < VENDOR_SHORTCUT_COUNT; Shortcut++) {
    UINTN At = FieldEnd(MessagingVendorGuid);
    for (UINTN Index = NODE_FIELD_COUNT + 1; Index < ALL_FIELD_COUNT; Index++) {
      const NodeFieldRow &Row = NodeFields[Index];
      if (Row.Owner == VendorOwner(Shortcut)) {
        if (Row.Offset != At || !WidthFitsValue(Row) || Row.Width == FieldToEnd) {
          return false;
        }
        At += Row.Width;
      }
    }
    if (At != VendorShortcuts[Shortcut].Length && At != FieldEnd(MessagingVendorGuid)) {
      return false;
    }
  }
  return true;
}
static_assert(VendorFieldsSound(), "each shortcut's vendor data covered, in order");
static_assert(FieldOffset(MessagingVendorData) == FieldEnd(MessagingVendorGuid) &&
              FieldOffset(HardwareVendorData) == FieldOffset(MessagingVendorData) &&
              FieldOffset(MediaVendorData) == FieldOffset(MessagingVendorData));

/* The sizes the vocabulary names are those of the fields that hold them. */
static_assert(FieldWidth(MacAddress) == MacAddressSize &&
              FieldWidth(Ipv4Local) == Ipv4AddressSize &&
              FieldWidth(Ipv6Local) == Ipv6AddressSize && FieldWidth(WiFiSsid) == SsidSize &&
              FieldWidth(BluetoothDeviceAddress) == BluetoothAddressSize &&
              FieldWidth(BluetoothLeDeviceAddress) == BluetoothAddressSize);

/* ---- Reading and writing a field ---- */

/* The type a number field of Width bytes reads as. */
template <UINTN Width>
struct FieldNumberType;
template <>
struct FieldNumberType<1> {
  using Type = UINT8;
};
template <>
struct FieldNumberType<2> {
  using Type = UINT16;
};
template <>
struct FieldNumberType<4> {
  using Type = UINT32;
};
template <>
struct FieldNumberType<8> {
  using Type = UINT64;
};

/* The node's bytes from the field's offset on. */
inline const UINT8 *NodeFieldOf(const EFI_DEVICE_PATH_PROTOCOL *Node, NodeFieldId Id) {
  return (const UINT8 *)Node + NodeFields[Id].Offset;
}
inline UINT8 *NodeFieldOf(EFI_DEVICE_PATH_PROTOCOL *Node, NodeFieldId Id) {
  return (UINT8 *)Node + NodeFields[Id].Offset;
}

/* A number field at its own width: ReadField<PciDevice>(Node) is a UINT8. */
template <NodeFieldId Id>
inline typename FieldNumberType<NodeFields[Id].Width>::Type ReadField(
    const EFI_DEVICE_PATH_PROTOCOL *Node) {
  static_assert(NodeFields[Id].Value == ValueNumber || NodeFields[Id].Value == ValueEisaId ||
                NodeFields[Id].Value == ValueReserved);
  constexpr UINT16 Width = NodeFields[Id].Width;
  const UINT8 *Field = NodeFieldOf(Node, Id);
  if constexpr (Width == 1) {
    return *Field;
  } else if constexpr (Width == 2) {
    return ReadUnaligned16(Field);
  } else if constexpr (Width == 4) {
    return ReadUnaligned32(Field);
  } else {
    return ReadUnaligned64(Field);
  }
}

/* Stores the low bytes of Value that the field holds. */
template <NodeFieldId Id>
inline VOID WriteField(EFI_DEVICE_PATH_PROTOCOL *Node, UINT64 Value) {
  static_assert(NodeFields[Id].Value == ValueNumber || NodeFields[Id].Value == ValueEisaId ||
                NodeFields[Id].Value == ValueReserved);
  constexpr UINT16 Width = NodeFields[Id].Width;
  UINT8 *Field = NodeFieldOf(Node, Id);
  if constexpr (Width == 1) {
    *Field = (UINT8)Value;
  } else if constexpr (Width == 2) {
    WriteUnaligned16(Field, (UINT16)Value);
  } else if constexpr (Width == 4) {
    WriteUnaligned32(Field, (UINT32)Value);
  } else {
    WriteUnaligned64(Field, Value);
  }
}

/* The field of a kind that holds byte Offset, ALL_FIELD_COUNT for none: a
   byte past the fields, or of a kind without fields. */
constexpr NodeFieldId FieldHolding(NodeKind Kind, UINTN Offset) {
  for (UINTN Index = FirstFieldOf(Kind); Index < NODE_FIELD_COUNT; Index++) {
    const NodeFieldRow &Row = NodeFields[Index];
    if (Row.Owner != Kind) {
      break;
    }
    if (Offset >= Row.Offset &&
        (Row.Width == FieldToEnd || Offset < (UINTN)Row.Offset + Row.Width)) {
      return (NodeFieldId)Index;
    }
  }
  return ALL_FIELD_COUNT;
}
static_assert(FieldHolding(NodePci, 5) == PciDevice &&
              FieldHolding(NodeIpv4, 15) == Ipv4RemotePort &&
              FieldHolding(NodeBbs, 900) == BbsDescription &&
              FieldHolding(NodePci, 6) == ALL_FIELD_COUNT);

#endif

#endif
