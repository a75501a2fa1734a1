/*
 * Walks a binary device path held in a buffer of known size. StartPathWalk sets up a cursor, and
 * each NextPathNode call checks the header at its offset before handing out the node and moving
 * on. PathSize runs that walk to its end and reports the bytes covered or the offset that stopped
 * it. Nodes handed out point into the caller's buffer, which must outlive them.
 */
#include "devpath/PathWalk.h"

namespace {
const CHAR8 *const CheckTexts[] = {
    "the node is valid",
    "fewer than 4 bytes are left for the node's header",
    "the node's length is below 4",
    "the node's length runs past the end of the path",
};
static_assert(sizeof(CheckTexts) / sizeof(CheckTexts[0]) == NODE_HEADER_CHECK_COUNT,
              "one text per header check");
}  // namespace

extern "C" const CHAR8 *NodeHeaderCheckText(NodeHeaderCheck Check) {
  return (UINTN)Check < NODE_HEADER_CHECK_COUNT ? CheckTexts[Check] : CheckTexts[0];
}

extern "C" const EFI_DEVICE_PATH_PROTOCOL *NextNode(const EFI_DEVICE_PATH_PROTOCOL *Node) {
  return (const EFI_DEVICE_PATH_PROTOCOL *)((const UINT8 *)Node + NodeLength(Node));
}

extern "C" NodeHeaderCheck CheckNodeHeader(const VOID *Path, UINTN Size, UINTN Offset) {
  // Offset may already lie past Size; the subtraction is done only when it does not.
  if (Offset > Size || Size - Offset < sizeof(EFI_DEVICE_PATH_PROTOCOL)) {
    return NodeHeaderCut;
  }
  UINT16 Length = NodeLength((const EFI_DEVICE_PATH_PROTOCOL *)((const UINT8 *)Path + Offset));
  // A length of 0 would leave a walk at the same offset forever.
  if (Length < sizeof(EFI_DEVICE_PATH_PROTOCOL)) {
    return NodeLengthTooShort;
  }
  // Compared with the bytes left, so no sum can wrap: at Offset 16 of Size 20, a length of 8
  // exceeds 4.
  if (Length > Size - Offset) {
    return NodeLengthOverrun;
  }
  return NodeHeaderValid;
}

extern "C" VOID StartPathWalk(PathCursor *Cursor, const VOID *Path, UINTN Size) {
  Cursor->Path = (const UINT8 *)Path;
  Cursor->Size = Size;
  Cursor->Offset = 0;
  Cursor->Ended = FALSE;
}

extern "C" BOOLEAN NextPathNode(PathCursor *Cursor, const EFI_DEVICE_PATH_PROTOCOL **Node,
                                NodeHeaderCheck *Check) {
  *Check = NodeHeaderValid;
  // Landing exactly on Size is a normal end: an empty path gives FALSE with NodeHeaderValid, not
  // NodeHeaderCut.
  if (Cursor->Ended || Cursor->Offset == Cursor->Size) {
    return FALSE;
  }
  *Check = CheckNodeHeader(Cursor->Path, Cursor->Size, Cursor->Offset);
  if (*Check != NodeHeaderValid) {
    return FALSE;
  }
  *Node = (const EFI_DEVICE_PATH_PROTOCOL *)(Cursor->Path + Cursor->Offset);
  Cursor->Offset += NodeLength(*Node);
  Cursor->Ended = IsEndEntireNode(*Node);
  return TRUE;
}

extern "C" EFI_STATUS PathSize(const VOID *Path, UINTN Size, UINTN *PathBytes, UINTN *BadOffset,
                               NodeHeaderCheck *Check) {
  PathCursor Cursor;
  const EFI_DEVICE_PATH_PROTOCOL *Node;
  StartPathWalk(&Cursor, Path, Size);
  while (NextPathNode(&Cursor, &Node, Check)) {
  }
  // The call that ended the loop set Check, which tells a bad header from a normal end.
  if (*Check != NodeHeaderValid) {
    *BadOffset = Cursor.Offset;
    return EFI_INVALID_PARAMETER;
  }
  *PathBytes = Cursor.Offset;
  return EFI_SUCCESS;
}
