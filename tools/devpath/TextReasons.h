// The words for what the strict reading of a path text found: why a
// parameter does not say what its node would hold, and which of efivar's
// spellings were read as ours.
#ifndef TOOLS_DEVPATH_TEXTREASONS_H
#define TOOLS_DEVPATH_TEXTREASONS_H

#include <string>
#include <string_view>

#include "path/PathFromText.h"

namespace devpath_tool {

// "Pci: device 0x100 does not fit in 8 bits", for the node text Node (the
// whole node as written, Keyword(...)) and the check of its parameters,
// whose offsets count from the start of Node.
std::string ParameterReason(std::u16string_view Node, const ParameterCheck &Check);

// "read efivar's spellings FvVol as Fv, CRC32 as CRC32C", or "" for none.
std::string EfivarNote(UINT32 Spellings);

}  // namespace devpath_tool

#endif
