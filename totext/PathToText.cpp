#include "totext/PathToText.h"

namespace {
// Characters a node's text may take, with room to spare: the longest forms
// print two digits per data byte after a keyword, a GUID and separators.
UINTN TextEstimate(const EFI_DEVICE_PATH_PROTOCOL *Node) {
  return 3 * (UINTN)NodeLength(Node) + 64;
}

NodeFormatter FindFormatter(UINT8 Type, UINT8 SubType) {
  for (const FormatterRow *Row = FormatterTable; Row->Formatter != nullptr; Row++) {
    if (Row->Type == Type && Row->SubType == SubType) {
      return Row->Formatter;
    }
  }
  return nullptr;
}

// AppendFormatted grows a block by the appended text alone, which makes a
// long path quadratic; doubling ahead of each node keeps it linear, and the
// appends then find their room already there.
BOOLEAN Reserve(TextBuffer *Buffer, UINTN Characters) {
  UINTN Needed = (Buffer->Count + Characters + 1) * 2;
  if (Needed <= Buffer->Capacity) {
    return TRUE;
  }
  UINTN Capacity = 2 * Buffer->Capacity > Needed ? 2 * Buffer->Capacity : Needed;
  CHAR16 *Grown = (CHAR16 *)PoolReallocate(Buffer->Count * 2, Capacity, Buffer->Text);
  if (Grown == nullptr) {
    return FALSE;
  }
  Buffer->Text = Grown;
  Buffer->Capacity = Capacity;
  return TRUE;
}
}  // namespace

extern "C" CHAR16 *AppendNodeText(TextBuffer *Buffer, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                  BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  UINTN Before = Buffer->Count;
  NodeFormatter Formatter = FindFormatter(Node->Type, Node->SubType);
  if (Formatter != nullptr) {
    Formatter(Buffer, Node, DisplayOnly, AllowShortcuts);
  }
  // A formatter may print nothing for a node (a flow-control map of 3); the
  // generic form keeps the node's bytes readable all the same.
  if (Buffer->Text != nullptr && Buffer->Count == Before) {
    FormatRawNode(Buffer, Node);
  }
  return Buffer->Text;
}

extern "C" EFI_STATUS PathToText(const VOID *Path, UINTN Size, BOOLEAN DisplayOnly,
                                 BOOLEAN AllowShortcuts, CHAR16 **Text, PathToTextError *Error) {
  TextBuffer Buffer = {};
  PathCursor Cursor;
  const EFI_DEVICE_PATH_PROTOCOL *Node;
  NodeHeaderCheck Check;
  BOOLEAN AfterNode = FALSE;
  BOOLEAN OutOfResources = FALSE;
  *Text = nullptr;
  StartPathWalk(&Cursor, Path, Size);
  while (NextPathNode(&Cursor, &Node, &Check) && !IsEndEntireNode(Node)) {
    BOOLEAN EndsInstance = IsEndInstanceNode(Node);
    if (!Reserve(&Buffer, TextEstimate(Node) + 1)) {
      OutOfResources = TRUE;
      break;
    }
    if (AfterNode && !EndsInstance) {
      AppendFormatted(&Buffer, u"/");
    }
    if (AppendNodeText(&Buffer, Node, DisplayOnly, AllowShortcuts) == nullptr) {
      OutOfResources = TRUE;
      break;
    }
    AfterNode = !EndsInstance;
  }
  if (OutOfResources || Check != NodeHeaderValid) {
    if (Buffer.Text != nullptr) {
      PoolFree(Buffer.Text);
    }
    if (OutOfResources) {
      return EFI_OUT_OF_RESOURCES;
    }
    Error->Offset = Cursor.Offset;
    Error->Check = Check;
    return EFI_INVALID_PARAMETER;
  }
  // An empty path still gets its terminated, empty text.
  if (Buffer.Text == nullptr && !Reserve(&Buffer, 0)) {
    return EFI_OUT_OF_RESOURCES;
  }
  *Text = Buffer.Text;
  return EFI_SUCCESS;
}
