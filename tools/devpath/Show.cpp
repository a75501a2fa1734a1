#include "tools/devpath/Show.h"

#include <cstdio>

#include "devpath/NodeKinds.h"
#include "devpath/PathWalk.h"

namespace devpath_tool {
namespace {

constexpr const char *TypeNames[] = {"unknown type", "hardware", "ACPI",
                                     "messaging",    "media",    "BBS"};

std::string Row(std::size_t Offset, const EFI_DEVICE_PATH_PROTOCOL *Node, const std::string &Kind,
                const std::string &Text) {
  char Head[64];
  std::snprintf(Head, sizeof Head, "%6zu  0x%02X  0x%02X     %6u  ", Offset, Node->Type,
                Node->SubType, NodeLength(Node));
  char KindColumn[32];
  std::snprintf(KindColumn, sizeof KindColumn, "%-28s", Kind.c_str());
  std::string Line = Head + std::string(KindColumn) + Text;
  Line.erase(Line.find_last_not_of(' ') + 1);  // the end node has no text
  return Line + "\n";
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

bool ShowPath(const std::uint8_t *Path, std::size_t Size, TextFlags Flags, const RowSink &Emit,
              std::string &Error) {
  UINTN Bytes;
  UINTN BadOffset;
  NodeHeaderCheck Check;
  if (EFI_ERROR(PathSize(Path, Size, &Bytes, &BadOffset, &Check))) {
    Error = "byte " + std::to_string(BadOffset) + ": " + NodeHeaderCheckText(Check);
    return false;
  }
  Emit("offset  type  subtype  length  kind                        text\n");
  PathCursor Cursor;
  const EFI_DEVICE_PATH_PROTOCOL *Node;
  StartPathWalk(&Cursor, Path, Bytes);
  std::string Text;
  for (std::size_t Offset = 0; NextPathNode(&Cursor, &Node, &Check); Offset = Cursor.Offset) {
    Text.clear();
    if (!IsEndEntireNode(Node) && !TextOfNode(Node, Flags, Text)) {
      Error = "byte " + std::to_string(Offset) + ": out of memory for the node's text";
      return false;
    }
    Emit(Row(Offset, Node, NodeKindName(Node->Type, Node->SubType), Text));
  }
  return true;
}

}  // namespace devpath_tool
