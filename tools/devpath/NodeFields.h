// The fields of each node kind by name, for telling people what a text that
// does not read back leaves out ("the local port" of an IPv4 node).
#ifndef TOOLS_DEVPATH_NODEFIELDS_H
#define TOOLS_DEVPATH_NODEFIELDS_H

#include <cstddef>
#include <cstdint>

#include "devpath/NodeKinds.h"

namespace devpath_tool {

// The name of the field of a node of the kind that holds byte Offset (past
// the 4-byte header), or null when no field of the kind does: a byte after
// the fields, or a kind without a row.
const char *FieldAt(NodeKind Kind, std::size_t Offset);

}  // namespace devpath_tool

#endif
