// The rows of `devpath show`: one per node, for people.
#ifndef TOOLS_DEVPATH_SHOW_H
#define TOOLS_DEVPATH_SHOW_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "devpath/PathWalk.h"
#include "tools/devpath/Convert.h"

namespace devpath_tool {

// The node kind of a type and subtype in words ("ACPI _HID").
std::string NodeKindName(std::uint8_t Type, std::uint8_t SubType);

// One node of a path as show lists it; Bytes are the node's own Length bytes.
struct NodeRow {
  std::size_t Offset;
  std::uint8_t Type;
  std::uint8_t SubType;
  std::uint16_t Length;
  std::string Kind;
  std::string Text;  // "" for the end of the path; not yet escaped for display
  const std::uint8_t *Bytes;
};

// Receives the nodes one at a time.
using NodeSink = std::function<void(const NodeRow &Node)>;

// Where a node's header could not be read, and why.
struct BadHeader {
  bool Found = false;
  std::size_t Offset = 0;
  NodeHeaderCheck Check = NodeHeaderValid;
};

// Every node of the path up to its end node, a node at a time, so that a
// long path is never held whole; false with the reason in Error when a
// header is bad or a node's text finds no memory, after the nodes before
// it. Bad, when given, tells the bad header.
bool EachNode(const std::uint8_t *Path, std::size_t Size, TextFlags Flags, const NodeSink &Visit,
              std::string &Error, BadHeader *Bad = nullptr);

// Receives the table one line at a time, each ending in '\n'.
using RowSink = std::function<void(const std::string &Row)>;

// The table of the path's nodes, a heading first, a row at a time, a known
// GUID named in a comment at the end of its row; fails as EachNode does, a
// bad header after a row of its own that says where and why.
bool ShowPath(const std::uint8_t *Path, std::size_t Size, TextFlags Flags, const RowSink &Emit,
              std::string &Error);

}  // namespace devpath_tool

#endif
