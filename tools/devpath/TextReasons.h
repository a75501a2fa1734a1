// The words for what the strict reading of a path text found: why a
// parameter does not say what its node would hold, and which of efivar's
// spellings were read as ours.
#ifndef TOOLS_DEVPATH_TEXTREASONS_H
#define TOOLS_DEVPATH_TEXTREASONS_H

#include <string>
#include <string_view>

#include "path/PathFromText.h"

namespace devpath_tool {

// "Pci: device number 0x100 does not fit in 8 bits", for the node text Node (the
// whole node as written, Keyword(...)) and the check of its parameters,
// whose offsets count from the start of Node.
std::string ParameterReason(std::u16string_view Node, const ParameterCheck &Check);

// "read efivar's spellings FvVol as Fv, 01:23:45:67:89:AB as 0123456789AB",
// or "" for none: the reading of the path text Text that gave Reading.
std::string EfivarNote(std::u16string_view Text, const PathFromTextError &Reading);

// What to type instead, for a refusal that is not a parameter's: "; did you
// mean Pci?" for a keyword in another case, "" when there is nothing to say.
std::string ProblemHint(std::u16string_view Text, const PathFromTextError &Error);

}  // namespace devpath_tool

#endif
