/*
 * Converts GUIDs between binary and registry text and finds names for them. One table, built on
 * first use from the tool's own rows and the library's vocabulary, serves each lookup.
 * NamedGuidsIn slides over a text, parses what looks like a GUID and asks FindGuidName for it;
 * GuidComment joins the names found into the end of a line. Results point into that table, which
 * lives until the program exits.
 */
#include "tools/devpath/Guids.h"

#include <cstdio>
#include <cstring>

#include "devpath/GuidText.h"
#include "devpath/Vocabulary.h"

namespace devpath_tool {
namespace {

// Holds the GUID as text, which can be checked at compile time; GuidNames turns it into binary.
struct GuidTextRow {
  const char *Guid;
  const char *Name;
  GuidKind Kind;
};

// The GUIDs only the tool names; those the library itself knows come from
// its vocabulary below, so each GUID is written once.
constexpr GuidTextRow ToolGuids[] = {
    {"8BE4DF61-93CA-11D2-AA0D-00E098032B8C", "EFI global variable", GuidKind::VariableVendor},
    {"D719B2CB-3D3A-4596-A3BC-DAD00E67656F", "image security database", GuidKind::VariableVendor},
    {"C12A7328-F81F-11D2-BA4B-00A0C93EC93B", "EFI system partition", GuidKind::PartitionType},
    {"024DEE41-33E7-11D3-9D69-0008C781F39F", "MBR partition scheme", GuidKind::PartitionType},
    {"21686148-6449-6E6F-744E-656564454649", "BIOS boot partition", GuidKind::PartitionType},
    {"E3C9E316-0B5C-4DB8-817D-F92DF00215AE", "Microsoft reserved", GuidKind::PartitionType},
    {"EBD0A0A2-B9E5-4433-87C0-68B6B72699C7", "Microsoft basic data", GuidKind::PartitionType},
    {"DE94BBA4-06D1-4D40-A16A-BFD50179D6AC", "Windows recovery environment",
     GuidKind::PartitionType},
    {"0FC63DAF-8483-4772-8E79-3D69D8477DE4", "Linux filesystem", GuidKind::PartitionType},
    {"0657FD6D-A4AB-43C4-84E5-0933C84B4F4F", "Linux swap", GuidKind::PartitionType},
    {"E6D6D379-F507-44C2-A23C-238F2A3DF928", "Linux LVM", GuidKind::PartitionType},
    {"A19D880F-05FC-4D3B-A006-743F0F84911E", "Linux RAID", GuidKind::PartitionType},
    {"CA7D7CCB-63ED-4C53-861C-1742536059CC", "Linux LUKS", GuidKind::PartitionType},
    {"4F68BCE3-E8CD-4DB1-96E7-FBCAF984B709", "Linux root (x86-64)", GuidKind::PartitionType},
    {"933AC7E1-2EB4-4F13-B844-0E14E2AEF915", "Linux home", GuidKind::PartitionType},
    {"BC13C2FF-59E6-4262-A352-B275FD6F7172", "Linux extended boot", GuidKind::PartitionType},
    {"48465300-0000-11AA-AA11-00306543ECAC", "Apple HFS+", GuidKind::PartitionType},
    {"7C3457EF-0000-11AA-AA11-00306543ECAC", "Apple APFS", GuidKind::PartitionType},
};

constexpr bool IsHexDigit(char C) {
  return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
}

// Checks the length first, so the loop can index without running past the end. Dashes must stand
// exactly where IsGuidDashAt puts them.
constexpr bool IsGuidText(std::string_view Text) {
  if (Text.size() != GuidTextLength) {
    return false;
  }
  for (std::size_t Index = 0; Index < GuidTextLength; Index++) {
    if (IsGuidDashAt(Index) ? Text[Index] != '-' : !IsHexDigit(Text[Index])) {
      return false;
    }
  }
  return true;
}

constexpr bool AllGuidTexts() {
  for (const GuidTextRow &Row : ToolGuids) {
    if (!IsGuidText(Row.Guid)) {
      return false;
    }
  }
  return true;
}
// A mistyped row stops the build, which is why GuidNames can ignore what ParseGuid returns.
static_assert(AllGuidTexts(), "every GUID of the table is in registry form");

// In the order of VendorShortcuts.
constexpr const char *VendorNodeNames[] = {
    "PC-ANSI terminal",  "VT-100 terminal", "VT-100+ terminal", "VT-UTF8 terminal",
    "UART flow control", "SAS device",      "debug port",
};
// This catches a missing or extra name but not two in the wrong order, since names and GUIDs are
// paired by index alone.
static_assert(std::size(VendorNodeNames) == VENDOR_SHORTCUT_COUNT, "a name for each vendor node");

// In the order of RamDiskKinds.
constexpr const char *RamDiskNames[] = {
    "virtual disk (RAM disk)",
    "virtual CD (RAM disk)",
    "persistent virtual disk (RAM disk)",
    "persistent virtual CD (RAM disk)",
};
static_assert(std::size(RamDiskNames) == RAM_DISK_KIND_COUNT, "a name for each RAM disk kind");

// C must already be a hex digit. Setting bit 0x20 makes a letter lower case: 'B' becomes 'b', and
// 1 + 10 gives 11.
int DigitValue(char C) {
  return C <= '9' ? C - '0' : (C | 0x20) - 'a' + 10;
}

// "1F" gives 1 << 4 | 15 = 31. More than sixteen digits would push the first ones out; ParseGuid
// passes two.
std::uint64_t HexValue(std::string_view Text) {
  std::uint64_t Value = 0;
  for (char C : Text) {
    Value = Value << 4 | static_cast<std::uint64_t>(DigitValue(C));
  }
  return Value;
}

}  // namespace

// The table is filled once, on the first call, and not changed afterwards, so pointers to its rows
// stay valid for callers to keep.
const std::vector<GuidName> &GuidNames() {
  static const std::vector<GuidName> Table = [] {
    std::vector<GuidName> Rows;
    auto AddText = [&Rows](GuidKind Kind) {
      for (const GuidTextRow &Row : ToolGuids) {
        if (Row.Kind == Kind) {
          GuidName Named{{}, Row.Name, Row.Kind};
          ParseGuid(Row.Guid, Named.Guid);
          Rows.push_back(Named);
        }
      }
    };
    // The order of these steps gives the grouping by kind, so a new kind needs a step of its own
    // here.
    AddText(GuidKind::VariableVendor);
    for (std::size_t Index = 0; Index < VENDOR_SHORTCUT_COUNT; Index++) {
      Rows.push_back({*VendorShortcuts[Index].Guid, VendorNodeNames[Index], GuidKind::VendorNode});
    }
    for (std::size_t Index = 0; Index < RAM_DISK_KIND_COUNT; Index++) {
      Rows.push_back({RamDiskKinds[Index].DiskType, RamDiskNames[Index], GuidKind::RamDisk});
    }
    AddText(GuidKind::PartitionType);
    return Rows;
  }();
  return Table;
}

// Without a default label a compiler can warn about a kind left out; the empty string after the
// switch is for a value outside the enum.
const char *GuidKindName(GuidKind Kind) {
  switch (Kind) {
    case GuidKind::VariableVendor:
      return "variable vendor";
    case GuidKind::VendorNode:
      return "vendor node";
    case GuidKind::RamDisk:
      return "RAM disk";
    case GuidKind::PartitionType:
      return "partition type";
  }
  return "";
}

// Text order is not memory order: on a little-endian machine the first field 8BE4DF61 lies in
// memory as 61 DF E4 8B. Places lists the digit pairs in text order, each with the byte that holds
// it.
std::string GuidText(const EFI_GUID &Guid) {
  const auto *Bytes = reinterpret_cast<const UINT8 *>(&Guid);
  std::string Text;
  for (const GuidTextPlace &Place : GuidTextLayout.Places) {
    char Pair[3];
    std::snprintf(Pair, sizeof Pair, "%02X", Bytes[Place.Byte]);
    Text += Pair;
    if (Place.DashAfter) {
      Text += '-';
    }
  }
  return Text;
}

bool ParseGuid(std::string_view Text, EFI_GUID &Guid) {
  // Guid is left untouched when the text is refused.
  if (!IsGuidText(Text)) {
    return false;
  }
  // The array starts unset and is copied whole, so Places has to cover each byte of the GUID.
  UINT8 Bytes[sizeof(EFI_GUID)];
  for (const GuidTextPlace &Place : GuidTextLayout.Places) {
    Bytes[Place.Byte] = static_cast<UINT8>(HexValue(Text.substr(Place.DigitsAt, 2)));
  }
  std::memcpy(&Guid, Bytes, sizeof Bytes);
  return true;
}

// A linear search in which the first match wins.
const GuidName *FindGuidName(const EFI_GUID &Guid) {
  for (const GuidName &Row : GuidNames()) {
    if (GuidEqual(&Row.Guid, &Guid)) {
      return &Row;
    }
  }
  return nullptr;
}

std::vector<GuidMention> NamedGuidsIn(std::string_view Text) {
  std::vector<GuidMention> Found;
  // Adding to At, not subtracting from the size, keeps a text shorter than a GUID from wrapping
  // around; the loop then does not run.
  for (std::size_t At = 0; At + GuidTextLength <= Text.size(); At++) {
    // A GUID stands alone: not inside a longer run of digits and dashes.
    bool Bounded = (At == 0 || !(IsHexDigit(Text[At - 1]) || Text[At - 1] == '-')) &&
                   (At + GuidTextLength == Text.size() ||
                    !(IsHexDigit(Text[At + GuidTextLength]) || Text[At + GuidTextLength] == '-'));
    EFI_GUID Guid;
    // Guid has a value only once ParseGuid succeeds, so nothing below this test sees it unset.
    if (!Bounded || !ParseGuid(Text.substr(At, GuidTextLength), Guid)) {
      continue;
    }
    if (const GuidName *Known = FindGuidName(Guid)) {
      Found.push_back({std::string(Text.substr(At, GuidTextLength)), Known});
    }
    // Steps over the whole GUID, named or not. One found at 5 moves At to 40, and the loop's own
    // step makes it 41, the character after it.
    At += GuidTextLength - 1;
  }
  return Found;
}

std::string GuidComment(std::string_view Text) {
  std::string Comment;
  for (const GuidMention &Mention : NamedGuidsIn(Text)) {
    // A GUID that appears twice in Text is named twice.
    Comment += (Comment.empty() ? "  # " : "; ") + std::string(Mention.Known->Name);
  }
  return Comment;
}

}  // namespace devpath_tool
