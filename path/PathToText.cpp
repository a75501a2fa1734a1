#include "path/PathToText.h"

#include "path/PathFromText.h"
#include "totext/Formatters.h"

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

}  // namespace

extern "C" CHAR16 *AppendNodeText(TextBuffer *Buffer, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                  BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts) {
  UINTN Before = Buffer->Count;
  NodeFormatter Formatter = FindFormatter(Node->Type, Node->SubType);
  if (Formatter != nullptr) {
    Formatter(Buffer, Node, DisplayOnly, AllowShortcuts);
  }
  // A formatter may print nothing for a node (a flow-control map of 3), or a
  // text that reads back as other bytes (a file name holding '/', a node
  // longer than its fields); the generic form keeps the node's bytes all
  // the same. Display forms are for people and are not read back. A buffer
  // that is still new has a null Text and takes the generic form too.
  if (TextBufferFailed(Buffer)) {
    return nullptr;
  }
  UINTN Printed = Buffer->Count - Before;
  if (Printed != 0 && (DisplayOnly || IsEndInstanceNode(Node) ||
                       NodeTextReadsAs(Buffer->Text + Before, Printed, Node))) {
    return Buffer->Text;
  }
  if (Buffer->Text != nullptr) {
    Buffer->Count = Before;
    Buffer->Text[Before] = 0;
  }
  FormatRawNode(Buffer, Node);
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
    // AppendFormatted grows a block by the appended text alone, which makes a
    // long path quadratic; doubling ahead of each node keeps it linear.
    if (!ReserveText(&Buffer, TextEstimate(Node) + 1)) {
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
  if (Buffer.Text == nullptr && !ReserveText(&Buffer, 0)) {
    return EFI_OUT_OF_RESOURCES;
  }
  *Text = Buffer.Text;
  return EFI_SUCCESS;
}
