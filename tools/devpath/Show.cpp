#include "Show.h"

#include <cstdio>

#include "devpath/PathWalk.h"

namespace devpath {
namespace {

struct KindRow {
  std::uint8_t Type;
  std::uint8_t SubType;
  const char *Name;
};

constexpr KindRow Kinds[] = {
    {0x01, 0x01, "PCI"},
    {0x01, 0x02, "PC Card"},
    {0x01, 0x03, "memory-mapped"},
    {0x01, 0x04, "hardware vendor"},
    {0x01, 0x05, "controller"},
    {0x01, 0x06, "BMC"},
    {0x02, 0x01, "ACPI _HID"},
    {0x02, 0x02, "expanded ACPI"},
    {0x02, 0x03, "ACPI _ADR"},
    {0x03, 0x01, "ATAPI"},
    {0x03, 0x02, "SCSI"},
    {0x03, 0x03, "Fibre Channel"},
    {0x03, 0x04, "1394"},
    {0x03, 0x05, "USB"},
    {0x03, 0x06, "I2O"},
    {0x03, 0x09, "InfiniBand"},
    {0x03, 0x0A, "messaging vendor"},
    {0x03, 0x0B, "MAC address"},
    {0x03, 0x0C, "IPv4"},
    {0x03, 0x0D, "IPv6"},
    {0x03, 0x0E, "UART"},
    {0x03, 0x0F, "USB class"},
    {0x03, 0x10, "USB WWID"},
    {0x03, 0x11, "logical unit"},
    {0x03, 0x12, "SATA"},
    {0x03, 0x13, "iSCSI"},
    {0x03, 0x14, "VLAN"},
    {0x03, 0x15, "extended Fibre Channel"},
    {0x03, 0x16, "extended SAS"},
    {0x03, 0x17, "NVMe namespace"},
    {0x03, 0x18, "URI"},
    {0x03, 0x19, "UFS"},
    {0x03, 0x1A, "SD"},
    {0x03, 0x1B, "Bluetooth"},
    {0x03, 0x1C, "Wi-Fi"},
    {0x03, 0x1D, "eMMC"},
    {0x03, 0x1E, "Bluetooth LE"},
    {0x03, 0x1F, "DNS"},
    {0x04, 0x01, "hard-drive partition"},
    {0x04, 0x02, "CD-ROM"},
    {0x04, 0x03, "media vendor"},
    {0x04, 0x04, "file path"},
    {0x04, 0x05, "media protocol"},
    {0x04, 0x06, "firmware file"},
    {0x04, 0x07, "firmware volume"},
    {0x04, 0x08, "relative offset"},
    {0x04, 0x09, "RAM disk"},
    {0x05, 0x01, "BBS"},
    {0x7F, 0x01, "end of instance"},
    {0x7F, 0xFF, "end of path"},
};
// Every formatter's node kind, and the end of the path, which has none.
static_assert(sizeof(Kinds) / sizeof(Kinds[0]) == 50, "one row per node kind");

constexpr const char *TypeNames[] = {"unknown type", "hardware", "ACPI",
                                     "messaging",    "media",    "BBS"};

std::string Row(std::size_t Offset, const EFI_DEVICE_PATH_PROTOCOL *Node, const std::string &Kind,
                const std::string &Text) {
  char Head[64];
  std::snprintf(Head, sizeof Head, "%6zu  0x%02X  0x%02X     %6u  ", Offset, Node->Type,
                Node->SubType, NodeLength(Node));
  char KindColumn[32];
  std::snprintf(KindColumn, sizeof KindColumn, "%-28s", Kind.c_str());
  std::string Line = Head + std::string(KindColumn) + Text;
  Line.erase(Line.find_last_not_of(' ') + 1);  // the end node has no text
  return Line + "\n";
}

}  // namespace

std::string NodeKindName(std::uint8_t Type, std::uint8_t SubType) {
  for (const KindRow &Kind : Kinds) {
    if (Kind.Type == Type && Kind.SubType == SubType) {
      return Kind.Name;
    }
  }
  if (Type == END_DEVICE_PATH_TYPE) {
    return "end, unknown subtype";
  }
  return std::string(TypeNames[Type <= BBS_DEVICE_PATH ? Type : 0]) + ", unknown subtype";
}

bool ShowPath(const std::uint8_t *Path, std::size_t Size, TextFlags Flags, std::string &Table,
              std::string &Error) {
  UINTN Bytes;
  UINTN BadOffset;
  NodeHeaderCheck Check;
  if (EFI_ERROR(PathSize(Path, Size, &Bytes, &BadOffset, &Check))) {
    Error = "byte " + std::to_string(BadOffset) + ": " + NodeHeaderCheckText(Check);
    return false;
  }
  Table = "offset  type  subtype  length  kind                        text\n";
  PathCursor Cursor;
  const EFI_DEVICE_PATH_PROTOCOL *Node;
  StartPathWalk(&Cursor, Path, Bytes);
  for (std::size_t Offset = 0; NextPathNode(&Cursor, &Node, &Check); Offset = Cursor.Offset) {
    Table += Row(Offset, Node, NodeKindName(Node->Type, Node->SubType),
                 IsEndEntireNode(Node) ? "" : TextOfNode(Node, Flags));
  }
  return true;
}

}  // namespace devpath
