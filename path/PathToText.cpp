#include "path/PathToText.h"

#include "devpath/NodeKinds.h"
#include "path/KnownReadBack.h"
#include "path/PathFromText.h"
#include "totext/Formatters.h"

namespace {
// The room a single node's text starts with when the path is not sized
// ahead; a longer text doubles the block as it grows.
constexpr UINTN FirstRoom = 256;

// About the length of a path's text, from its node headers alone: a file
// path's name is a character per two bytes, any other node about two
// characters per byte (its generic form's hex) with its keyword and '/'.
// Sized so, a long path's text takes one block instead of a doubling chain
// (each copy of which, past the host allocator's threshold, maps fresh pages).
UINTN TextLengthGuess(const VOID *Path, UINTN Size) {
  // A hint only, so the headers are read as they stand: the walk checks them.
  const UINT8 *Bytes = (const UINT8 *)Path;
  UINTN Guess = 0;
  for (UINTN Offset = 0; Offset + sizeof(EFI_DEVICE_PATH_PROTOCOL) <= Size;) {
    const auto *Node = (const EFI_DEVICE_PATH_PROTOCOL *)(Bytes + Offset);
    UINTN Length = NodeLength(Node);
    if (Length < sizeof(*Node) || IsEndEntireNode(Node)) {
      break;
    }
    Guess += IsNodeOf(Node, NodeFilePath) ? Length / 2 : 2 * Length + 4;
    Offset += Length;
  }
  return Guess;
}

// Whether an end-of-instance node may print as the ',' between instances:
// only a bare node between two instances that have nodes reads back so.
BOOLEAN EndIsComma(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN AfterNode,
                   const PathCursor &Cursor) {
  if (NodeLength(Node) != sizeof(EFI_DEVICE_PATH_PROTOCOL) || !AfterNode) {
    return FALSE;
  }
  PathCursor Ahead = Cursor;
  const EFI_DEVICE_PATH_PROTOCOL *Next;
  NodeHeaderCheck Check;
  return NextPathNode(&Ahead, &Next, &Check) && !IsEndEntireNode(Next);
}

// Whether the Printed characters at Text, a node's text, read back to its
// bytes: known of some nodes, else read back. A walk reaches it through a
// pointer, so that one that never asks (the standard text naming no loss)
// links no text reader.
EFI_STATUS ReadBack(const CHAR16 *Text, UINTN Printed, const EFI_DEVICE_PATH_PROTOCOL *Node,
                    BOOLEAN DisplayOnly, BOOLEAN *Same) {
  if (!DisplayOnly && TextKnownToReadBack(Node)) {
    *Same = TRUE;
    return EFI_SUCCESS;
  }
  return NodeTextReadsBack(Text, Printed, Node, Same);
}
using NodeReadBack = decltype(&ReadBack);

// AppendNodeText with the read-back Reader, none for a walk that never asks.
EFI_STATUS AppendText(NodeReadBack Reader, TextBuffer *Buffer, const EFI_DEVICE_PATH_PROTOCOL *Node,
                      BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts, PathTextMode Mode,
                      BOOLEAN *ReadsBack) {
  UINTN Before = Buffer->Count;
  BOOLEAN EndsInstance = IsEndInstanceNode(Node);
  const FormatterRow *Row = FormatterRowOf(Node->Type, Node->SubType);
  NodeFormatter Formatter = Row->Formatter;
  // A lossless end of instance with data keeps it in the generic form.
  if (EndsInstance && Mode == PathTextLossless && NodeLength(Node) > sizeof(*Node)) {
    Formatter = nullptr;
  }
  if (Formatter != nullptr) {
    Formatter(Buffer, Node, DisplayOnly, AllowShortcuts);
  }
  if (TextBufferFailed(Buffer)) {
    return EFI_OUT_OF_RESOURCES;
  }
  // A formatter may print nothing for a node (a flow-control map of 3); a
  // buffer that is still new then has a null Text. Both take the generic form.
  UINTN Printed = Buffer->Count - Before;
  BOOLEAN Keep = Printed != 0 && (!Row->ShowsNodeText || !TextHoldsControls(Buffer, Before));
  BOOLEAN Same = TRUE;
  if (EndsInstance) {
    Same = NodeLength(Node) == sizeof(*Node);
  } else if (Keep && Reader != nullptr && (Mode == PathTextLossless || ReadsBack != nullptr)) {
    // A text may read back as other bytes (a file name holding '/', an IPv4
    // node's ports, a node longer than its fields).
    EFI_STATUS Status = Reader(Buffer->Text + Before, Printed, Node, DisplayOnly, &Same);
    if (EFI_ERROR(Status)) {
      TruncateText(Buffer, Before);
      return Status;
    }
  }
  if (Keep && (Mode == PathTextStandard || Same)) {
    if (ReadsBack != nullptr) {
      *ReadsBack = Same;
    }
    return EFI_SUCCESS;
  }
  TruncateText(Buffer, Before);
  FormatRawNode(Buffer, Node);
  if (TextBufferFailed(Buffer)) {
    return EFI_OUT_OF_RESOURCES;
  }
  if (ReadsBack != nullptr) {
    *ReadsBack = TRUE;
  }
  return EFI_SUCCESS;
}

// The walk of PathToText. Without KeepText each node's text is dropped once
// it is judged, and the walk stops at the first loss: FindPathTextLoss.
EFI_STATUS WalkPath(NodeReadBack Reader, const VOID *Path, UINTN Size, BOOLEAN DisplayOnly,
                    BOOLEAN AllowShortcuts, PathTextMode Mode, TextBuffer *Buffer, BOOLEAN KeepText,
                    PathToTextError *Error, PathTextLoss *Loss) {
  PathCursor Cursor;
  const EFI_DEVICE_PATH_PROTOCOL *Node;
  NodeHeaderCheck Check;
  BOOLEAN AfterNode = FALSE;  // the text so far ends in a node's text
  EFI_STATUS Status = EFI_SUCCESS;
  BOOLEAN *ReadsBack = nullptr;
  BOOLEAN NodeReadsBack = TRUE;
  if (Loss != nullptr) {
    Loss->Found = FALSE;
    Loss->Node = 0;
    Loss->Offset = 0;
    ReadsBack = Mode == PathTextStandard ? &NodeReadsBack : nullptr;
  }
  StartPathWalk(&Cursor, Path, Size);
  for (UINTN Number = 1; Status == EFI_SUCCESS; Number++) {
    UINTN Offset = Cursor.Offset;
    if (!NextPathNode(&Cursor, &Node, &Check)) {
      break;
    }
    // The end of the path is the text's end; in the lossless mode one with
    // data of its own is the text's last node, in the generic form.
    BOOLEAN EndsPath = IsEndEntireNode(Node);
    if (EndsPath && (Mode != PathTextLossless || NodeLength(Node) == sizeof(*Node))) {
      // The standard text's end reads back as an end without that data.
      if (ReadsBack != nullptr && NodeLength(Node) > sizeof(*Node) && !Loss->Found) {
        Loss->Found = TRUE;
        Loss->Node = Number;
        Loss->Offset = Offset;
      }
      break;
    }
    // Each node's text is dropped once it is judged, so the first node's room serves them all.
    if (!KeepText) {
      TruncateText(Buffer, 0);
      if (!ReserveText(Buffer, Size < FirstRoom ? Size : FirstRoom)) {
        Status = EFI_OUT_OF_RESOURCES;
        break;
      }
    }
    BOOLEAN Comma = IsEndInstanceNode(Node) && EndIsComma(Node, AfterNode, Cursor);
    NodeReadsBack = TRUE;
    if (Comma || (IsEndInstanceNode(Node) && Mode == PathTextStandard)) {
      AppendCharacter(Buffer, ',');
      NodeReadsBack = Comma;
      AfterNode = FALSE;
    } else {
      if (AfterNode) {
        AppendCharacter(Buffer, '/');
      }
      // An end of instance that cannot be the ',' is a node of its own.
      if (IsEndInstanceNode(Node) || EndsPath) {
        FormatRawNode(Buffer, Node);
      } else {
        Status = AppendText(Reader, Buffer, Node, DisplayOnly, AllowShortcuts, Mode, ReadsBack);
      }
      AfterNode = TRUE;
    }
    if (TextBufferFailed(Buffer)) {
      Status = EFI_OUT_OF_RESOURCES;
    }
    if (Loss != nullptr && Mode == PathTextStandard && !NodeReadsBack && !Loss->Found) {
      Loss->Found = TRUE;
      Loss->Node = Number;
      Loss->Offset = Offset;
      if (!KeepText) {
        return Status;
      }
      ReadsBack = nullptr;  // only the first loss is named
    }
  }
  if (Status == EFI_SUCCESS && Check != NodeHeaderValid) {
    Error->Offset = Cursor.Offset;
    Error->Check = Check;
    Status = EFI_INVALID_PARAMETER;
  }
  if (EFI_ERROR(Status) && Loss != nullptr) {
    Loss->Found = FALSE;
  }
  return Status;
}

// PathToText with the read-back Reader.
EFI_STATUS ToText(NodeReadBack Reader, const VOID *Path, UINTN Size, BOOLEAN DisplayOnly,
                  BOOLEAN AllowShortcuts, PathTextMode Mode, CHAR16 **Text, PathToTextError *Error,
                  PathTextLoss *Loss) {
  TextBuffer Buffer = {};
  *Text = nullptr;
  EFI_STATUS Status = ReserveText(&Buffer, TextLengthGuess(Path, Size))
                          ? WalkPath(Reader, Path, Size, DisplayOnly, AllowShortcuts, Mode, &Buffer,
                                     TRUE, Error, Loss)
                          : EFI_OUT_OF_RESOURCES;
  if (Status == EFI_SUCCESS) {
    *Text = TakeText(&Buffer);
    Status = *Text != nullptr ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
  }
  if (EFI_ERROR(Status)) {
    FreeText(&Buffer);
    if (Loss != nullptr) {
      Loss->Found = FALSE;
    }
  }
  return Status;
}
}  // namespace

extern "C" EFI_STATUS AppendNodeText(TextBuffer *Buffer, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                     BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts, PathTextMode Mode,
                                     BOOLEAN *ReadsBack) {
  return AppendText(ReadBack, Buffer, Node, DisplayOnly, AllowShortcuts, Mode, ReadsBack);
}

extern "C" EFI_STATUS PathToText(const VOID *Path, UINTN Size, BOOLEAN DisplayOnly,
                                 BOOLEAN AllowShortcuts, PathTextMode Mode, CHAR16 **Text,
                                 PathToTextError *Error, PathTextLoss *Loss) {
  return ToText(ReadBack, Path, Size, DisplayOnly, AllowShortcuts, Mode, Text, Error, Loss);
}

extern "C" EFI_STATUS PathToStandardText(const VOID *Path, UINTN Size, BOOLEAN DisplayOnly,
                                         BOOLEAN AllowShortcuts, CHAR16 **Text,
                                         PathToTextError *Error) {
  return ToText(nullptr, Path, Size, DisplayOnly, AllowShortcuts, PathTextStandard, Text, Error,
                nullptr);
}

extern "C" EFI_STATUS FindPathTextLoss(const VOID *Path, UINTN Size, BOOLEAN AllowShortcuts,
                                       PathTextLoss *Loss, PathToTextError *Error) {
  TextBuffer Buffer = {};
  EFI_STATUS Status = WalkPath(ReadBack, Path, Size, FALSE, AllowShortcuts, PathTextStandard,
                               &Buffer, FALSE, Error, Loss);
  FreeText(&Buffer);
  return Status;
}
