// The rows of `devpath show`: one per node, for people.
#ifndef TOOLS_DEVPATH_SHOW_H
#define TOOLS_DEVPATH_SHOW_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "Convert.h"

namespace devpath {

// The node kind of a type and subtype in words ("ACPI _HID").
std::string NodeKindName(std::uint8_t Type, std::uint8_t SubType);

// The table of the path's nodes, a heading first; false with the reason in
// Error when a header is bad (then nothing is returned).
bool ShowPath(const std::uint8_t *Path, std::size_t Size, TextFlags Flags, std::string &Table,
              std::string &Error);

}  // namespace devpath

#endif
