/*
 * Lists a binary device path as a table, one line per node. EachNode walks the bytes with a
 * PathCursor, fills a NodeRow for each node and hands it to a callback; ShowPath passes a callback
 * that formats the row and emits it. A walk stopped by a bad header gives the reason in Error and
 * the place in a BadHeader, from which ShowPath prints a last row.
 */
#include "tools/devpath/Show.h"

#include <cstdio>

#include "devpath/NodeKinds.h"
#include "devpath/PathWalk.h"
#include "tools/common/Escape.h"
#include "tools/devpath/Guids.h"

namespace devpath_tool {
namespace {

// Indexed by the node's type, 1 to 5; entry 0 serves any type outside that range.
constexpr const char *TypeNames[] = {"unknown type", "hardware", "ACPI",
                                     "messaging",    "media",    "BBS"};

std::string Row(const NodeRow &Node) {
  char Head[64];
  // The widths here and in BadRow match the heading that ShowPath emits, so they must change
  // together.
  std::snprintf(Head, sizeof Head, "%6zu  0x%02X  0x%02X     %6u  ", Node.Offset, Node.Type,
                Node.SubType, Node.Length);
  char KindColumn[32];
  std::snprintf(KindColumn, sizeof KindColumn, "%-28s", Node.Kind.c_str());
  std::string Line = Head + std::string(KindColumn) + tools::EscapeControls(Node.Text);
  Line.erase(Line.find_last_not_of(' ') + 1);  // the end node has no text
  return Line + GuidComment(Node.Text) + "\n";
}

// The row of a header that could not be read: what of it there is, and why.
std::string BadRow(const std::uint8_t *Header, std::size_t Left, const BadHeader &Bad) {
  char Head[64];
  char Byte[2][8] = {"-", "-"};
  for (std::size_t Index = 0; Index < 2 && Index < Left; Index++) {
    std::snprintf(Byte[Index], sizeof Byte[Index], "0x%02X", Header[Index]);
  }
  // The length takes up bytes 2 and 3, so with fewer than four bytes left it shows as "-".
  std::string Length = Left >= 4 ? std::to_string(ReadUnaligned16(Header + 2)) : "-";
  std::snprintf(Head, sizeof Head, "%6zu  %-4s  %-4s     %6s  ", Bad.Offset, Byte[0], Byte[1],
                Length.c_str());
  char KindColumn[32];
  std::snprintf(KindColumn, sizeof KindColumn, "%-28s", "bad header");
  return Head + std::string(KindColumn) + NodeHeaderCheckText(Bad.Check) + "\n";
}

}  // namespace

std::string NodeKindName(std::uint8_t Type, std::uint8_t SubType) {
  NodeKind Kind = FindNodeKind(Type, SubType);
  if (Kind != NODE_KIND_COUNT) {
    return NodeKinds[Kind].Name;
  }
  if (Type == END_DEVICE_PATH_TYPE) {
    return "end, unknown subtype";
  }
  return std::string(TypeNames[Type <= BBS_DEVICE_PATH ? Type : 0]) + ", unknown subtype";
}

bool EachNode(const std::uint8_t *Path, std::size_t Size, TextFlags Flags, const NodeSink &Visit,
              std::string &Error, BadHeader *Bad) {
  PathCursor Cursor;
  const EFI_DEVICE_PATH_PROTOCOL *Node;
  NodeHeaderCheck Check;
  StartPathWalk(&Cursor, Path, Size);
  // One row serves the whole walk, so a callback must copy what it wants to keep.
  NodeRow Row;
  std::size_t Offset = 0;
  // The cursor already stands past the node while the body runs, so the node's own start is kept
  // in Offset.
  for (; NextPathNode(&Cursor, &Node, &Check); Offset = Cursor.Offset) {
    Row.Text.clear();
    if (!IsEndEntireNode(Node) && !TextOfNode(Node, Flags, Row.Text)) {
      Error = "byte " + std::to_string(Offset) + ": out of memory for the node's text";
      return false;
    }
    Row.Offset = Offset;
    Row.Type = Node->Type;
    Row.SubType = Node->SubType;
    Row.Length = NodeLength(Node);
    Row.Kind = NodeKindName(Node->Type, Node->SubType);
    Row.Bytes = Path + Offset;
    Visit(Row);
  }
  // The loop ends alike at the path's end and at a bad header; Check tells them apart.
  if (Check != NodeHeaderValid) {
    Error = "byte " + std::to_string(Cursor.Offset) + ": " + NodeHeaderCheckText(Check);
    if (Bad != nullptr) {
      *Bad = {true, Cursor.Offset, Check};
    }
    return false;
  }
  return true;
}

bool ShowPath(const std::uint8_t *Path, std::size_t Size, TextFlags Flags, const RowSink &Emit,
              std::string &Error) {
  bool Headed = false;
  // The heading waits for the first row, so a failure before it, such as no memory for the first
  // node's text, prints no table.
  auto Head = [&Emit, &Headed] {
    if (!Headed) {
      Emit("offset  type  subtype  length  kind                        text\n");
      Headed = true;
    }
  };
  BadHeader Bad;
  bool Shown = EachNode(
      Path, Size, Flags,
      [&Emit, &Head](const NodeRow &Node) {
        Head();
        Emit(Row(Node));
      },
      Error, &Bad);
  if (Bad.Found) {
    Head();
    Emit(BadRow(Path + Bad.Offset, Size - Bad.Offset, Bad));
  }
  return Shown;
}

}  // namespace devpath_tool
