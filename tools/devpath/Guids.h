// Names for well-known GUIDs, shown beside a GUID and never in its place:
// the text stays what the converter reads back.
#ifndef TOOLS_DEVPATH_GUIDS_H
#define TOOLS_DEVPATH_GUIDS_H

#include <string>
#include <string_view>
#include <vector>

#include "uefi/Uefi.h"

namespace devpath_tool {

enum class GuidKind { VariableVendor, VendorNode, RamDisk, PartitionType };

struct GuidName {
  EFI_GUID Guid;
  const char *Name;
  GuidKind Kind;
};

// Every named GUID, grouped by kind.
const std::vector<GuidName> &GuidNames();

// "variable vendor", "vendor node", "RAM disk", "partition type".
const char *GuidKindName(GuidKind Kind);

// The registry form, upper case: "8BE4DF61-93CA-11D2-AA0D-00E098032B8C".
std::string GuidText(const EFI_GUID &Guid);

// The registry form in either case, the whole of Text; false otherwise.
bool ParseGuid(std::string_view Text, EFI_GUID &Guid);

// The name of Guid, or null.
const GuidName *FindGuidName(const EFI_GUID &Guid);

// Each named GUID that Text spells, in order of appearance.
struct GuidMention {
  std::string Guid;  // as Text spells it
  const GuidName *Known;
};
std::vector<GuidMention> NamedGuidsIn(std::string_view Text);

// "  # PC-ANSI terminal; EFI system partition" for a text naming those GUIDs,
// "" for one that names none: the end of a line that shows Text.
std::string GuidComment(std::string_view Text);

}  // namespace devpath_tool

#endif
