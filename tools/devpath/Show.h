// The rows of `devpath show`: one per node, for people.
#ifndef TOOLS_DEVPATH_SHOW_H
#define TOOLS_DEVPATH_SHOW_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "tools/devpath/Convert.h"

namespace devpath_tool {

// The node kind of a type and subtype in words ("ACPI _HID").
std::string NodeKindName(std::uint8_t Type, std::uint8_t SubType);

// Receives the table one line at a time, each ending in '\n'.
using RowSink = std::function<void(const std::string &Row)>;

// The table of the path's nodes, a heading first, a row at a time, so that
// a long path's table is never held whole; false with the reason in Error
// when a header is bad (then before any row) or a node's text finds no
// memory (then after the rows before it).
bool ShowPath(const std::uint8_t *Path, std::size_t Size, TextFlags Flags, const RowSink &Emit,
              std::string &Error);

}  // namespace devpath_tool

#endif
