#include "tools/devpath/Show.h"

#include <cstdio>

#include "devpath/NodeKinds.h"
#include "devpath/PathWalk.h"
#include "tools/common/Escape.h"
#include "tools/devpath/Guids.h"

namespace devpath_tool {
namespace {

constexpr const char *TypeNames[] = {"unknown type", "hardware", "ACPI",
                                     "messaging",    "media",    "BBS"};

std::string Row(const NodeRow &Node) {
  char Head[64];
  std::snprintf(Head, sizeof Head, "%6zu  0x%02X  0x%02X     %6u  ", Node.Offset, Node.Type,
                Node.SubType, Node.Length);
  char KindColumn[32];
  std::snprintf(KindColumn, sizeof KindColumn, "%-28s", Node.Kind.c_str());
  std::string Line = Head + std::string(KindColumn) + tools::EscapeControls(Node.Text);
  Line.erase(Line.find_last_not_of(' ') + 1);  // the end node has no text
  return Line + GuidComment(Node.Text) + "\n";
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
              std::string &Error) {
  UINTN Bytes;
  UINTN BadOffset;
  NodeHeaderCheck Check;
  if (EFI_ERROR(PathSize(Path, Size, &Bytes, &BadOffset, &Check))) {
    Error = "byte " + std::to_string(BadOffset) + ": " + NodeHeaderCheckText(Check);
    return false;
  }
  PathCursor Cursor;
  const EFI_DEVICE_PATH_PROTOCOL *Node;
  StartPathWalk(&Cursor, Path, Bytes);
  NodeRow Row;
  for (std::size_t Offset = 0; NextPathNode(&Cursor, &Node, &Check); Offset = Cursor.Offset) {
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
  return true;
}

bool ShowPath(const std::uint8_t *Path, std::size_t Size, TextFlags Flags, const RowSink &Emit,
              std::string &Error) {
  bool Headed = false;
  return EachNode(
      Path, Size, Flags,
      [&Emit, &Headed](const NodeRow &Node) {
        if (!Headed) {
          Emit("offset  type  subtype  length  kind                        text\n");
          Headed = true;
        }
        Emit(Row(Node));
      },
      Error);
}

}  // namespace devpath_tool
