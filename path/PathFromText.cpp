#include "path/PathFromText.h"

#include "devpath/NodeKinds.h"
#include "devpath/PathWalk.h"
#include "devpath/TextScan.h"
#include "fromtext/KeywordCheck.h"
#include "fromtext/NodeText.h"

namespace {
const CHAR8 *const ProblemTexts[] = {
    "converted",
    "unknown keyword",
    "unbalanced parentheses",
    "empty node",
    "the keyword's parser built no node (a field too long for the node, or no memory)",
    "the file path is too long for a node's 16-bit length",
    "the end of the entire path is written before the text's last node",
    "the node's text is longer than 1000000 characters",
    "out of memory",
    "a parameter does not say what the node would hold",
    "a keyword's node with more after its ')', which would be read as a file path",
    "a file name holding ',' or '/', which the path's text would split into more nodes",
    "a file name holding a word and '(', as node texts run together have",
    "a file name with a blank at either end or a control character, as a pasted line has",
};
static_assert(sizeof(ProblemTexts) / sizeof(ProblemTexts[0]) == PATH_TEXT_PROBLEM_COUNT,
              "one text per problem");

constexpr UINTN HeaderSize = sizeof(EFI_DEVICE_PATH_PROTOCOL);
constexpr UINTN Nowhere = NODE_TEXT_NOWHERE;

// Characters of a node's parameters that a read-back, or a whole path's
// reading, copies to the stack; a longer node's go to a pool block.
constexpr UINTN ReadBackScratch = 128;
constexpr UINTN PathScratch = 256;
// Bytes of the node a read-back builds on the stack.
constexpr UINTN ReadBackRoom = 256;

// The path as it grows: a pool block doubled whenever a node does not fit.
struct PathBuilder {
  UINT8 *Bytes;
  UINTN Size;
  UINTN Capacity;
};

BOOLEAN Reserve(PathBuilder *Builder, UINTN More) {
  if (More <= Builder->Capacity - Builder->Size) {
    return TRUE;  // nearly every node: no call
  }
  auto *Grown = (UINT8 *)GrowBlock(Builder->Bytes, &Builder->Capacity, Builder->Size,
                                   Builder->Size + More, FALSE);
  if (Grown == nullptr) {
    return FALSE;
  }
  Builder->Bytes = Grown;
  return TRUE;
}

BOOLEAN AppendEndNode(PathBuilder *Builder, UINT8 SubType) {
  if (!Reserve(Builder, HeaderSize)) {
    return FALSE;
  }
  UINT8 *Node = Builder->Bytes + Builder->Size;
  Node[0] = END_DEVICE_PATH_TYPE;
  Node[1] = SubType;
  WriteUnaligned16(Node + 2, HeaderSize);
  Builder->Size += HeaderSize;
  return TRUE;
}

// The lent room made the path's free end, for the next node to be built in.
VOID FreeEndAsRoom(PathBuilder *Builder, NodeRoom *Room) {
  *Room = {Builder->Bytes + Builder->Size, Builder->Capacity - Builder->Size, FALSE};
}

// Appends Built, a node built in Room or in a pool block, which is freed.
PathTextProblem TakeNode(PathBuilder *Builder, NodeRoom *Room, EFI_DEVICE_PATH_PROTOCOL *Built,
                         BOOLEAN *EndsPath) {
  BOOLEAN InRoom = (VOID *)Built == Room->Bytes;
  if (!InRoom && !Reserve(Builder, NodeLength(Built))) {
    PoolFree(Built);
    return PathTextOutOfResources;
  }
  if (!InRoom) {
    CopyBytes(Builder->Bytes + Builder->Size, Built, NodeLength(Built));
  }
  Builder->Size += NodeLength(Built);
  *EndsPath = IsEndEntireNode(Built);
  if (!InRoom) {
    PoolFree(Built);
  }
  return PathTextConverted;
}

// Appends the node of the Length characters at Node, whose first '(' stands
// Open characters in and closes at its last character (0 when it does not).
// The node is read in the free end of the path when it fits there, which is
// then only counted; a larger node comes from the pool and is copied. Room
// is the one lent to the parsers for the whole text: it is made the free end.
PathTextProblem AppendNode(PathBuilder *Builder, NodeRoom *Room, NodeReader *Reader,
                           const CHAR16 *Node, UINTN Length, UINTN Open, BOOLEAN *EndsPath) {
  FreeEndAsRoom(Builder, Room);
  EFI_DEVICE_PATH_PROTOCOL *Built;
  PathTextProblem Problem = ReadNodeText(Reader, Node, Length, Open, Room, &Built);
  return Problem != PathTextConverted ? Problem : TakeNode(Builder, Room, Built, EndsPath);
}

// The path's first block holds a boot entry's whole path; a longer one
// doubles. Before each node the free end is made to hold a byte for each
// character of its text, which most nodes take fewer of, and an instance's
// end; a node that takes more (a file name, an IPv6 address) and finds the
// end too short is built in a block of its own and copied. A node read
// ahead of its end takes the free end as it is: a reader's that does not
// fit is built apart and copied, a file name is scanned and read as any.
constexpr UINTN FirstReservation = 256;
constexpr UINTN NodeRoomGuess(UINTN Characters) {
  return Characters + 2 * HeaderSize;
}
}  // namespace

extern "C" const CHAR8 *PathTextProblemText(PathTextProblem Problem) {
  return (UINTN)Problem < PATH_TEXT_PROBLEM_COUNT ? ProblemTexts[Problem] : ProblemTexts[0];
}

extern "C" EFI_STATUS NodeTextReadsBack(const CHAR16 *Text, UINTN Length,
                                        const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN *Same) {
  *Same = FALSE;
  UINTN Keyword;
  if (Length == 0 || Length > MaxTextLength || !IsOneNode(Text, Length, &Keyword)) {
    return EFI_SUCCESS;
  }
  // A parser's null may be an exhausted pool or a refused text; only the
  // pool's own count of refusals tells them apart.
  UINTN FailuresBefore = gPoolFailures;
  // Read back as the strict reading would, so that a lossless text reads
  // back in either mode: a file name the strict reading takes for a keyword
  // node, or a parameter it refuses (a URI's non-ASCII byte), is no match.
  // The parameters, efivar's growth and their terminator go on the stack
  // when they are short, as nearly every node's are.
  CHAR16 Local[ReadBackScratch];
  NodeReader Reader;
  StartNodeReader(&Reader, CheckParameters, PathNotationAny, nullptr, Local, ReadBackScratch);
  Reader.StrictRules = KeywordSyntaxTable;
  // The node read back is built on the stack when it fits, as nearly every one does.
  UINT8 Bytes[ReadBackRoom];
  NodeRoom Room = {Bytes, sizeof(Bytes), FALSE};
  NodeRoom *Outer = LendNodeRoom(&Room);
  EFI_DEVICE_PATH_PROTOCOL *Built = nullptr;
  PathTextProblem Problem = ReadNodeText(&Reader, Text, Length, Keyword, &Room, &Built);
  LendNodeRoom(Outer);
  EndNodeReader(&Reader);
  if (Problem == PathTextConverted) {
    *Same = NodeLength(Built) == NodeLength(Node) && SameBytes(Built, Node, NodeLength(Node));
    if ((VOID *)Built != Room.Bytes) {
      PoolFree(Built);
    }
  }
  if (gPoolFailures != FailuresBefore) {
    *Same = FALSE;
    return EFI_OUT_OF_RESOURCES;
  }
  return EFI_SUCCESS;
}

namespace {
// PathFromTextAs with the strict reading's check and its rules, null for the
// lenient one: PathFromText names none, so that a program reading texts only
// so (the protocols image) links no check.
EFI_STATUS ReadPathText(ParameterChecker Checker, const KeywordSyntax *Rules, PathNotation Notation,
                        const CHAR16 *Text, EFI_DEVICE_PATH_PROTOCOL **Path, UINTN *Size,
                        PathFromTextError *Error) {
  *Path = nullptr;
  *Size = 0;
  ZeroBytes(Error, sizeof(*Error));
  Error->Problem = PathTextConverted;

  // A whole path has no limit of its own (a lossless text of 64 KiB nodes runs
  // past a million characters); each node's text has the scanners' limit.
  // The text is read in one pass, to the terminator the scan of its last node
  // finds. One scratch serves every node's parameters in turn, grown for a
  // longer one.
  CHAR16 Local[PathScratch];
  NodeReader Reader;
  StartNodeReader(&Reader, Checker, Notation, Text, Local, PathScratch);
  Reader.StrictRules = Rules;
  PathBuilder Builder = {nullptr, 0, 0};
  Builder.Bytes = (UINT8 *)GrowBlock(nullptr, &Builder.Capacity, 0, FirstReservation, FALSE);
  PathTextProblem Problem = Builder.Bytes != nullptr ? PathTextConverted : PathTextOutOfResources;

  BOOLEAN Ended = FALSE;  // the last node read is an end of the entire path with data
  // One room, lent once, serves every node's parser in turn: the path's free end.
  NodeRoom Room = {nullptr, 0, FALSE};
  NodeRoom *Outer = LendNodeRoom(&Room);
  for (UINTN Start = 0; Problem == PathTextConverted && Text[0] != 0;) {
    // Nearly every node is read at once: a keyword's by its reader, which
    // finds its end, and a plain file name. Any other is scanned to its end
    // first.
    EFI_DEVICE_PATH_PROTOCOL *Built;
    UINTN Index;
    Ended = FALSE;
    FreeEndAsRoom(&Builder, &Room);
    if (ReadNodeAhead(&Reader, Text + Start, &Built, &Index)) {
      Index += Start;
      Problem = TakeNode(&Builder, &Room, Built, &Ended);
    } else {
      NodeSpan Span = ScanNodeText<NodeStops>(Text, Start, NodeTextToTerminator{});
      Index = Span.End;
      if (Span.Stray) {
        Problem = PathTextUnbalanced;
        Index = ScanNodeText<SeparatorStops>(Text, Index, NodeTextToTerminator{}).End;
      } else if (Span.Depth != 0) {
        Problem = PathTextUnbalanced;  // still open at the terminator
      } else if (Index - Start > MaxTextLength) {
        Problem = PathTextTooLong;
      } else if (!Reserve(&Builder, NodeRoomGuess(Index - Start))) {
        Problem = PathTextOutOfResources;
      } else {
        UINTN Open = Span.Open != Nowhere && Span.Close == Index - 1 ? Span.Open - Start : 0;
        Problem = AppendNode(&Builder, &Room, &Reader, Text + Start, Index - Start, Open, &Ended);
      }
    }
    // An end-of-instance node read from its generic form stands where it
    // is written: an instance with data in its end, or an empty instance,
    // has no other text. The end of the entire path comes from the text's
    // end, or from its generic form as the last node: an end with data has
    // no other text, and a path of the end alone none but that and the
    // empty text.
    if (Ended && Text[Index] != 0) {
      Problem = PathTextEndNode;
    }
    if (Problem == PathTextConverted && Text[Index] == u',' &&
        !AppendEndNode(&Builder, END_INSTANCE_DEVICE_PATH_SUBTYPE)) {
      Problem = PathTextOutOfResources;
    }
    if (Problem != PathTextConverted) {
      Error->Offset = Start;
      Error->Length = Index - Start;
    }
    if (Text[Index] == 0) {
      break;
    }
    Start = Index + 1;
  }
  LendNodeRoom(Outer);
  if (Problem == PathTextConverted && !Ended &&
      !AppendEndNode(&Builder, END_ENTIRE_DEVICE_PATH_SUBTYPE)) {
    Problem = PathTextOutOfResources;
  }
  EndNodeReader(&Reader);
  Error->EfivarSpellings = Reader.EfivarSpellings;
  Error->ColonOffset = Reader.ColonOffset;
  Error->ColonLength = Reader.ColonLength;
  Error->NvmeOffset = Reader.NvmeOffset;
  Error->NvmeLength = Reader.NvmeLength;
  Error->NvmeStoredOrder = Reader.NvmeStoredOrder;
  if (Problem == PathTextBadParameter) {
    Error->Parameter = Reader.Check;
    Error->Parameter.Offset += Error->Offset;
  }
  if (Problem != PathTextConverted) {
    if (Builder.Bytes != nullptr) {
      PoolFree(Builder.Bytes);
    }
    Error->Problem = Problem;
    return Problem == PathTextOutOfResources ? EFI_OUT_OF_RESOURCES : EFI_INVALID_PARAMETER;
  }
  *Path = (EFI_DEVICE_PATH_PROTOCOL *)Builder.Bytes;
  *Size = Builder.Size;
  return EFI_SUCCESS;
}
}  // namespace

extern "C" EFI_STATUS PathFromText(const CHAR16 *Text, EFI_DEVICE_PATH_PROTOCOL **Path, UINTN *Size,
                                   PathFromTextError *Error) {
  return ReadPathText(nullptr, nullptr, PathNotationAny, Text, Path, Size, Error);
}

extern "C" EFI_STATUS PathFromTextIn(PathReadMode Mode, const CHAR16 *Text,
                                     EFI_DEVICE_PATH_PROTOCOL **Path, UINTN *Size,
                                     PathFromTextError *Error) {
  return PathFromTextAs(Mode, PathNotationAny, Text, Path, Size, Error);
}

extern "C" EFI_STATUS PathFromTextAs(PathReadMode Mode, PathNotation Notation, const CHAR16 *Text,
                                     EFI_DEVICE_PATH_PROTOCOL **Path, UINTN *Size,
                                     PathFromTextError *Error) {
  BOOLEAN Strict = Mode == PathReadStrict;
  return ReadPathText(Strict ? CheckParameters : nullptr, Strict ? KeywordSyntaxTable : nullptr,
                      Notation, Text, Path, Size, Error);
}
