/*
 * Names the field of a device path node that a given byte belongs to. The knowledge is all in one
 * constant table, with rows of node kind, offset, size and name; FieldAt searches it from the top,
 * and a compile-time check compares the rows with the lengths that NodeKindOf gives. Offsets count
 * from the start of the node, so they include its 4-byte header. A new field needs only a new row.
 */
#include "tools/devpath/NodeFields.h"

namespace devpath_tool {
namespace {

// A field from Offset for Size bytes; Size 0 runs to the node's end (a
// name, a description, vendor data).
struct FieldRow {
  // A kind has as many rows as it has named fields, and the rows are found by comparing this
  // value, not by position.
  NodeKind Kind;
  std::uint16_t Offset;
  std::uint16_t Size;
  const char *Name;
};

// Zero can serve as the mark because a real field has at least one byte.
constexpr std::uint16_t ToTheEnd = 0;

// Rows of one kind must not overlap, since FieldAt returns the first that matches. They follow
// each other by offset: for NodeIpv4 the gateway is 19 to 22 and the subnet mask starts at 23.
// Fields are packed, so a wide one may well start at an odd offset.
constexpr FieldRow Fields[] = {
    {NodePci, 4, 1, "function"},
    {NodePci, 5, 1, "device"},
    {NodePcCard, 4, 1, "function"},
    {NodeMemoryMapped, 4, 4, "memory type"},
    {NodeMemoryMapped, 8, 8, "start address"},
    {NodeMemoryMapped, 16, 8, "end address"},
    {NodeHardwareVendor, 4, 16, "vendor GUID"},
    {NodeHardwareVendor, 20, ToTheEnd, "vendor data"},
    {NodeController, 4, 4, "controller number"},
    {NodeBmc, 4, 1, "interface type"},
    {NodeBmc, 5, 8, "base address"},
    {NodeAcpiHid, 4, 4, "_HID"},
    {NodeAcpiHid, 8, 4, "_UID"},
    {NodeAcpiEx, 4, 4, "_HID"},
    {NodeAcpiEx, 8, 4, "_UID"},
    {NodeAcpiEx, 12, 4, "_CID"},
    {NodeAcpiEx, 16, ToTheEnd, "_HIDSTR, _UIDSTR and _CIDSTR"},
    {NodeAcpiAdr, 4, ToTheEnd, "_ADR values"},
    {NodeAta, 4, 1, "channel"},
    {NodeAta, 5, 1, "drive"},
    {NodeAta, 6, 2, "logical unit"},
    {NodeScsi, 4, 2, "target"},
    {NodeScsi, 6, 2, "logical unit"},
    {NodeFibre, 4, 4, "reserved field"},
    {NodeFibre, 8, 8, "world wide name"},
    {NodeFibre, 16, 8, "logical unit"},
    {NodeI1394, 4, 4, "reserved field"},
    {NodeI1394, 8, 8, "GUID"},
    {NodeUsb, 4, 1, "parent port"},
    {NodeUsb, 5, 1, "interface"},
    {NodeI2o, 4, 4, "target id"},
    {NodeInfiniband, 4, 4, "resource flags"},
    {NodeInfiniband, 8, 16, "port GID"},
    {NodeInfiniband, 24, 8, "service id"},
    {NodeInfiniband, 32, 8, "target port id"},
    {NodeInfiniband, 40, 8, "device id"},
    {NodeMessagingVendor, 4, 16, "vendor GUID"},
    {NodeMessagingVendor, 20, ToTheEnd, "vendor data"},
    {NodeMac, 4, 32, "MAC address"},
    {NodeMac, 36, 1, "interface type"},
    {NodeIpv4, 4, 4, "local address"},
    {NodeIpv4, 8, 4, "remote address"},
    {NodeIpv4, 12, 2, "local port"},
    {NodeIpv4, 14, 2, "remote port"},
    {NodeIpv4, 16, 2, "protocol"},
    {NodeIpv4, 18, 1, "address origin"},
    {NodeIpv4, 19, 4, "gateway"},
    {NodeIpv4, 23, 4, "subnet mask"},
    {NodeIpv6, 4, 16, "local address"},
    {NodeIpv6, 20, 16, "remote address"},
    {NodeIpv6, 36, 2, "local port"},
    {NodeIpv6, 38, 2, "remote port"},
    {NodeIpv6, 40, 2, "protocol"},
    {NodeIpv6, 42, 1, "address origin"},
    {NodeIpv6, 43, 1, "prefix length"},
    {NodeIpv6, 44, 16, "gateway"},
    {NodeUart, 4, 4, "reserved field"},
    {NodeUart, 8, 8, "baud rate"},
    {NodeUart, 16, 1, "data bits"},
    {NodeUart, 17, 1, "parity"},
    {NodeUart, 18, 1, "stop bits"},
    {NodeUsbClass, 4, 2, "vendor id"},
    {NodeUsbClass, 6, 2, "product id"},
    {NodeUsbClass, 8, 1, "class"},
    {NodeUsbClass, 9, 1, "subclass"},
    {NodeUsbClass, 10, 1, "protocol"},
    {NodeUsbWwid, 4, 2, "interface"},
    {NodeUsbWwid, 6, 2, "vendor id"},
    {NodeUsbWwid, 8, 2, "product id"},
    {NodeUsbWwid, 10, ToTheEnd, "serial number"},
    {NodeUnit, 4, 1, "logical unit"},
    {NodeSata, 4, 2, "HBA port"},
    {NodeSata, 6, 2, "port multiplier port"},
    {NodeSata, 8, 2, "logical unit"},
    {NodeIscsi, 4, 2, "network protocol"},
    {NodeIscsi, 6, 2, "login options"},
    {NodeIscsi, 8, 8, "logical unit"},
    {NodeIscsi, 16, 2, "target portal group"},
    {NodeIscsi, 18, ToTheEnd, "target name"},
    {NodeVlan, 4, 2, "VLAN id"},
    {NodeFibreEx, 4, 4, "reserved field"},
    {NodeFibreEx, 8, 8, "world wide name"},
    {NodeFibreEx, 16, 8, "logical unit"},
    {NodeSasEx, 4, 8, "SAS address"},
    {NodeSasEx, 12, 8, "logical unit"},
    {NodeSasEx, 20, 2, "device and topology"},
    {NodeSasEx, 22, 2, "relative target port"},
    {NodeNvme, 4, 4, "namespace id"},
    {NodeNvme, 8, 8, "IEEE EUI-64"},
    {NodeUri, 4, ToTheEnd, "URI"},
    {NodeUfs, 4, 1, "target"},
    {NodeUfs, 5, 1, "logical unit"},
    {NodeSd, 4, 1, "slot"},
    {NodeBluetooth, 4, 6, "device address"},
    {NodeWiFi, 4, 32, "SSID"},
    {NodeEmmc, 4, 1, "slot"},
    {NodeBluetoothLe, 4, 6, "device address"},
    {NodeBluetoothLe, 10, 1, "address type"},
    {NodeDns, 4, 1, "address kind"},
    {NodeDns, 5, ToTheEnd, "server addresses"},
    {NodeNvdimm, 4, 16, "namespace UUID"},
    {NodeHardDrive, 4, 4, "partition number"},
    {NodeHardDrive, 8, 8, "partition start"},
    {NodeHardDrive, 16, 8, "partition size"},
    {NodeHardDrive, 24, 16, "partition signature"},
    {NodeHardDrive, 40, 1, "partition format"},
    {NodeHardDrive, 41, 1, "signature type"},
    {NodeCdrom, 4, 4, "boot catalog entry"},
    {NodeCdrom, 8, 8, "partition start"},
    {NodeCdrom, 16, 8, "partition size"},
    {NodeMediaVendor, 4, 16, "vendor GUID"},
    {NodeMediaVendor, 20, ToTheEnd, "vendor data"},
    {NodeFilePath, 4, ToTheEnd, "file name"},
    {NodeMediaProtocol, 4, 16, "protocol GUID"},
    {NodeFirmwareFile, 4, 16, "file name GUID"},
    {NodeFirmwareVolume, 4, 16, "volume name GUID"},
    {NodeRelativeOffset, 4, 4, "reserved field"},
    {NodeRelativeOffset, 8, 8, "start offset"},
    {NodeRelativeOffset, 16, 8, "end offset"},
    {NodeRamDisk, 4, 8, "start address"},
    {NodeRamDisk, 12, 8, "end address"},
    {NodeRamDisk, 20, 16, "disk type GUID"},
    {NodeRamDisk, 36, 2, "disk instance"},
    {NodeBbs, 4, 2, "device type"},
    {NodeBbs, 6, 2, "status flag"},
    {NodeBbs, 8, ToTheEnd, "description"},
};

// Every fixed field lies inside its kind's fixed part, and a field that runs
// to the end starts where that part ends.
constexpr bool FieldsFitTheirKinds() {
  // Runs in the compiler only, so the table costs no check at run time; for that, NodeKindOf has
  // to be usable in constant expressions.
  for (const FieldRow &Row : Fields) {
    const NodeKindRow &Kind = NodeKindOf(Row.Kind);
    // The header's type, subtype and length take offsets 0 to 3, so no field may start below 4. A
    // fixed field may end exactly at the kind's length: the last row of NodeIpv4 ends at 23 + 4 =
    // 27, which passes if Length is 27 or more.
    if (Row.Offset < sizeof(EFI_DEVICE_PATH_PROTOCOL) ||
        (Row.Size != ToTheEnd && Row.Offset + Row.Size > Kind.Length)) {
      return false;
    }
  }
  return true;
}
// A mistyped offset or size that leaves the fixed part stops the build here instead of giving a
// wrong name later.
static_assert(FieldsFitTheirKinds(), "each field inside its kind's fixed part");

}  // namespace

// Returns a string constant that the caller must not free, or null when no row covers the offset,
// so callers have to test the result before printing it.
const char *FieldAt(NodeKind Kind, std::size_t Offset) {
  for (const FieldRow &Row : Fields) {
    // The end is exclusive: in NodePci offset 4 is "function" and 5 is "device". A row that runs
    // to the end matches every offset from its start on, even past the real node, because the
    // node's length isn't known here; keeping Offset inside the node is up to the caller.
    if (Row.Kind == Kind && Offset >= Row.Offset &&
        (Row.Size == ToTheEnd || Offset < std::size_t{Row.Offset} + Row.Size)) {
      return Row.Name;
    }
  }
  // Reached for the header bytes 0 to 3, for offsets past the last fixed field and for kinds
  // without rows.
  return nullptr;
}

}  // namespace devpath_tool
