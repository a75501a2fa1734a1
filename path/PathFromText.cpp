#include "path/PathFromText.h"

#include "devpath/NodeKinds.h"
#include "devpath/PathWalk.h"
#include "devpath/TextScan.h"
#include "fromtext/KeywordCheck.h"
#include "fromtext/KeywordTable.h"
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
// A file path node holds its characters and a terminator, two bytes each.
constexpr UINTN MaxFilePathCharacters = (MaxNodeLength - HeaderSize) / 2 - 1;
static_assert(HeaderSize + 2 * (MaxFilePathCharacters + 1) <= MaxNodeLength,
              "fits a 16-bit length");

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
  if (Builder->Size + More <= Builder->Capacity) {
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

// How the nodes of one text are read, and what reading them found.
struct Reading {
  PathReadMode Mode;
  CHAR16 *Scratch;  // room for a node's parameters, efivar's growth and a terminator
  UINTN ScratchCapacity;
  BOOLEAN ScratchFromPool;  // else it is the caller's stack
  UINT32 EfivarSpellings;
  // The node text holding the first parameter of bytes joined by ':', and its number.
  const CHAR16 *ColonNode;
  UINTN ColonNodeLength;
  UINTN ColonParameter;
  PathNotation Notation;
  const CHAR16 *Text;  // the whole text, which says whose printer wrote it
  INT8 ShowsEfivar;    // whether it does: -1 until an NVMe node asks
  const CHAR16 *NvmeNode;
  UINTN NvmeNodeLength;
  ParameterCheck Check;  // of a node's parameters, offsets within them
};

// Starts a reading whose scratch is Local, on the caller's stack.
VOID StartReading(Reading *Read, PathReadMode Mode, CHAR16 *Local, UINTN Capacity) {
  // Field by field: the parameter check is not filled in lenient reading,
  // and clearing all of it costs a node's read more than the rest.
  Read->Mode = Mode;
  Read->Scratch = Local;
  Read->ScratchCapacity = Capacity;
  Read->ScratchFromPool = FALSE;
  Read->EfivarSpellings = 0;
  Read->ColonParameter = 0;
  Read->Notation = PathNotationAny;
  Read->Text = nullptr;
  Read->ShowsEfivar = -1;
  Read->NvmeNode = nullptr;
  // A failed check fills all of it; set for the static analyzer, which cannot see that.
  Read->Check.Parameter = 0;
}

VOID EndReading(Reading *Read) {
  if (Read->ScratchFromPool) {
    PoolFree(Read->Scratch);
  }
}

// Room in the scratch for Needed characters: the stack's serves nearly every
// node, and a longer one takes a pool block of at least twice the room, so
// that a text of ever longer nodes takes few. Its contents are not kept.
BOOLEAN ReserveScratch(Reading *Read, UINTN Needed) {
  if (Needed <= Read->ScratchCapacity) {
    return TRUE;
  }
  UINTN Capacity = Read->ScratchCapacity * sizeof(CHAR16);
  auto *Grown = (CHAR16 *)GrowBlock(Read->Scratch, &Capacity, 0, Needed * sizeof(CHAR16),
                                    !Read->ScratchFromPool);
  if (Grown == nullptr) {
    return FALSE;
  }
  Read->ScratchFromPool |= Grown != Read->Scratch;
  Read->Scratch = Grown;
  Read->ScratchCapacity = Capacity / sizeof(CHAR16);
  return TRUE;
}

BOOLEAN IsLowerHexLetter(CHAR16 Character) {
  return Character >= u'a' && Character <= u'f';
}

BOOLEAN IsHexCharacter(CHAR16 Character) {
  return (Character >= u'0' && Character <= u'9') || (Character >= u'A' && Character <= u'F') ||
         IsLowerHexLetter(Character);
}

// Whether a node's parameters hold a 0x number with a lower-case digit
// (Pci(0x1d,0x0)), which ours never prints.
BOOLEAN HoldsLowerCaseNumber(const CHAR16 *Parameters, UINTN Length) {
  for (UINTN Index = 0; Index + 2 < Length; Index++) {
    BOOLEAN Starts = Index == 0 || Parameters[Index - 1] == u',' || Parameters[Index - 1] == u' ';
    if (!Starts || Parameters[Index] != u'0' || Parameters[Index + 1] != u'x') {
      continue;
    }
    for (UINTN Digit = Index + 2; Digit < Length && IsHexCharacter(Parameters[Digit]); Digit++) {
      if (IsLowerHexLetter(Parameters[Digit])) {
        return TRUE;
      }
    }
  }
  return FALSE;
}

// Whether the text shows efivar's printer in a keyword's node: one of its
// keywords, or a 0x number with a lower-case digit. File names say nothing.
BOOLEAN ShowsEfivarPrinter(const CHAR16 *Text) {
  for (UINTN Start = 0;;) {
    NodeSpan Span = ScanNode(Text, Start);
    if (Span.Stray || Span.Depth != 0) {
      return FALSE;
    }
    BOOLEAN Keyword = Span.Open != NODE_TEXT_NOWHERE && Span.Close + 1 == Span.End &&
                      KeywordBefore(Text + Start, Span.Open - Start) != 0;
    if (Keyword && (FindEfivarKeyword(Text + Start, Span.Open - Start) < EFIVAR_SPELLING_COUNT ||
                    HoldsLowerCaseNumber(Text + Span.Open + 1, Span.Close - Span.Open - 1))) {
      return TRUE;
    }
    if (Text[Span.End] == 0) {
      return FALSE;
    }
    Start = Span.End + 1;
  }
}

// Reverses the Count characters at Text.
VOID ReverseText(CHAR16 *Text, UINTN Count) {
  for (UINTN Low = 0, High = Count; Low + 1 < High; Low++, High--) {
    CHAR16 Kept = Text[Low];
    Text[Low] = Text[High - 1];
    Text[High - 1] = Kept;
  }
}

// Turns the NVMe parameters' EUI-64, written in stored order, into the
// notation's order, last byte first: its groups reversed, each group kept.
VOID ReverseEuiGroups(CHAR16 *Parameters, UINTN Length) {
  UINTN Start = 0;
  while (Start < Length && Parameters[Start] != u',') {
    Start++;
  }
  if (Start == Length) {
    return;
  }
  Start++;
  UINTN End = Start;
  while (End < Length && Parameters[End] != u',') {
    End++;
  }
  ReverseText(Parameters + Start, End - Start);
  for (UINTN Group = Start, Index = Start; Index <= End; Index++) {
    if (Index == End || Parameters[Index] == u'-') {
      ReverseText(Parameters + Group, Index - Group);
      Group = Index + 1;
    }
  }
}

// Whether an NVMe node's EUI-64 is read in stored order, as efivar prints it.
BOOLEAN ReadsStoredOrder(Reading *Read) {
  if (Read->Notation != PathNotationAny) {
    return Read->Notation == PathNotationEfivar;
  }
  if (Read->ShowsEfivar < 0) {
    Read->ShowsEfivar = Read->Text != nullptr && ShowsEfivarPrinter(Read->Text) ? 1 : 0;
  }
  return Read->ShowsEfivar == 1;
}

// The node the keyword's parser builds from the Length characters at Node,
// which read Keyword(parameters) with the keyword at Row; the parameters go
// to the scratch for the parser, which splits them in place. efivar's
// spellings of them are read first, and in strict mode they are checked.
PathTextProblem ParseKeywordNode(Reading *Read, UINTN Row, const CHAR16 *Node, UINTN Length,
                                 UINTN Keyword, EFI_DEVICE_PATH_PROTOCOL **Built) {
  UINTN Parameters = Length - Keyword - 2;
  if (!ReserveScratch(Read, Parameters + 1 + EFIVAR_PARAMETER_GROWTH)) {
    return PathTextOutOfResources;
  }
  CopyBytes(Read->Scratch, Node + Keyword + 1, Parameters * sizeof(CHAR16));
  Read->Scratch[Parameters] = 0;
  if (KeywordKindsInOrder[Row] == NodeNvme && Read->Text != nullptr) {
    if (Read->NvmeNode == nullptr) {
      Read->NvmeNode = Node;
      Read->NvmeNodeLength = Length;
    }
    if (ReadsStoredOrder(Read)) {
      ReverseEuiGroups(Read->Scratch, Parameters);
    }
  }
  if (ReadsEfivarParameters(Row) && Read->Notation != PathNotationUefi) {
    BOOLEAN Unplaced = Read->ColonParameter == 0;
    Read->EfivarSpellings |= ReadEfivarParameters(Row, Read->Scratch, &Parameters,
                                                  Read->ScratchCapacity - 1, &Read->ColonParameter);
    if (Unplaced && Read->ColonParameter != 0) {
      Read->ColonNode = Node;
      Read->ColonNodeLength = Length;
    }
  }
  if (Read->Mode == PathReadStrict &&
      !CheckParameters(Row, Read->Scratch, Parameters, &Read->Check)) {
    return PathTextBadParameter;
  }
  *Built = KeywordTable[Row].Parser(Read->Scratch);
  return *Built == nullptr ? PathTextNoNode : PathTextConverted;
}

// ParseKeywordNode with Room lent to the parser for its node.
PathTextProblem ParseInRoom(Reading *Read, UINTN Row, const CHAR16 *Node, UINTN Length,
                            UINTN Keyword, NodeRoom *Room, EFI_DEVICE_PATH_PROTOCOL **Built) {
  NodeRoom *Outer = LendNodeRoom(Room);
  PathTextProblem Problem = ParseKeywordNode(Read, Row, Node, Length, Keyword, Built);
  LendNodeRoom(Outer);
  return Problem;
}

BOOLEAN IsWordCharacter(CHAR16 Character) {
  return (Character >= u'A' && Character <= u'Z') || (Character >= u'a' && Character <= u'z') ||
         (Character >= u'0' && Character <= u'9') || Character == u'-';
}

// Why the strict reading does not take a node text of no keyword as a file
// name: Keyword(...) and more, a word and '(' anywhere (ACPI(a0341d0,0)PCI(1f,2),
// efibootmgr's notation before it put '/' between nodes), or what a pasted
// line brings (a blank at either end, a tab or another control character).
PathTextProblem FileNameProblem(const CHAR16 *Name, UINTN Length) {
  if (StartsAsKeywordNode(Name, Length)) {
    return PathTextKeywordAsFile;
  }
  if (Name[0] == u' ' || Name[Length - 1] == u' ') {
    return PathTextNameBlanks;
  }
  for (UINTN Index = 0; Index < Length; Index++) {
    CHAR16 Character = Name[Index];
    if (Character < u' ' || Character == 0x7F) {
      return PathTextNameBlanks;
    }
    if (Character == u'(' && Index != 0 && IsWordCharacter(Name[Index - 1])) {
      return PathTextNameHoldsNode;
    }
  }
  return PathTextConverted;
}

// Whether a name holds a separator of a path's text, which would split it
// where the name is printed.
BOOLEAN HoldsSeparator(const CHAR16 *Name, UINTN Length) {
  for (UINTN Index = 0; Index < Length; Index++) {
    if (Name[Index] == u',' || Name[Index] == u'/') {
      return TRUE;
    }
  }
  return FALSE;
}

PathTextProblem AppendFilePath(PathBuilder *Builder, const CHAR16 *Name, UINTN Length) {
  if (Length == 0) {
    return PathTextEmptyNode;
  }
  if (Length > MaxFilePathCharacters) {
    return PathTextNodeTooLong;
  }
  UINTN NodeSize = HeaderSize + 2 * (Length + 1);
  if (!Reserve(Builder, NodeSize)) {
    return PathTextOutOfResources;
  }
  UINT8 *File = Builder->Bytes + Builder->Size;
  File[0] = NodeKinds[NodeFilePath].Type;
  File[1] = NodeKinds[NodeFilePath].SubType;
  WriteUnaligned16(File + 2, (UINT16)NodeSize);
  for (UINTN Index = 0; Index < Length; Index++) {
    WriteUnaligned16(File + HeaderSize + 2 * Index, (UINT16)Name[Index]);
  }
  WriteUnaligned16(File + NodeSize - 2, 0);
  Builder->Size += NodeSize;
  return PathTextConverted;
}

// Appends the node of the Length characters at Node, whose first '(' closes
// at its last character after Before characters (0 when it does not). Those
// are its keyword when they are keyword characters; a keyword of the table is
// made of them, so only a text the table does not know is checked for them.
PathTextProblem AppendNode(PathBuilder *Builder, Reading *Read, const CHAR16 *Node, UINTN Length,
                           UINTN Before) {
  if (Length == 0) {
    return PathTextEmptyNode;
  }
  UINTN Row = Before == 0 ? KEYWORD_COUNT : FindKeywordRow(Node, Before);
  UINTN Keyword = Row < KEYWORD_COUNT ? Before : KeywordBefore(Node, Before);
  if (Keyword == 0) {
    // Pci(0x1F,0x2)x would be a file path of that name, which no one means.
    PathTextProblem Problem =
        Read->Mode == PathReadStrict ? FileNameProblem(Node, Length) : PathTextConverted;
    if (Problem != PathTextConverted) {
      return Problem;
    }
    return AppendFilePath(Builder, Node, Length);
  }
  if (Row == KEYWORD_COUNT) {
    UINTN Spelling = Read->Notation == PathNotationUefi ? (UINTN)EFIVAR_SPELLING_COUNT
                                                        : FindEfivarKeyword(Node, Keyword);
    if (Spelling == EFIVAR_SPELLING_COUNT) {
      return PathTextUnknownKeyword;
    }
    Read->EfivarSpellings |= 1u << Spelling;
    const CHAR16 *Ours = EfivarSpellings[Spelling].Ours;
    if (Ours == nullptr) {
      if (Read->Mode == PathReadStrict &&
          HoldsSeparator(Node + Keyword + 1, Length - Keyword - 2)) {
        return PathTextNameSplits;
      }
      return AppendFilePath(Builder, Node + Keyword + 1, Length - Keyword - 2);
    }
    Row = FindKeywordRow(Ours, TextLength(Ours, MaxTextLength));
  }
  // The parser builds its node in the free end of the path when it fits
  // there, which is then only counted; a larger node comes from the pool.
  NodeRoom Room = {Builder->Bytes + Builder->Size, Builder->Capacity - Builder->Size, FALSE};
  EFI_DEVICE_PATH_PROTOCOL *Built;
  PathTextProblem Problem = ParseInRoom(Read, Row, Node, Length, Keyword, &Room, &Built);
  if (Problem != PathTextConverted) {
    return Problem;
  }
  BOOLEAN InPlace = (VOID *)Built == Room.Bytes;
  // An end-of-instance node read from its generic form stands where it is
  // written: an instance with data in its end, or an empty instance, has no
  // other text. The end of the entire path comes from the text's end, or
  // from its generic form as the last node: an end with data has no other
  // text, and a path of the end alone none but that and the empty text.
  if (InPlace) {
    Builder->Size += NodeLength(Built);
  } else if (!Reserve(Builder, NodeLength(Built))) {
    Problem = PathTextOutOfResources;
  } else {
    CopyBytes(Builder->Bytes + Builder->Size, Built, NodeLength(Built));
    Builder->Size += NodeLength(Built);
  }
  if (!InPlace) {
    PoolFree(Built);
  }
  return Problem;
}

// Whether Node is the file path node of the Length characters at Text.
BOOLEAN IsFileNodeOf(const CHAR16 *Text, UINTN Length, const EFI_DEVICE_PATH_PROTOCOL *Node) {
  if (!IsNodeOf(Node, NodeFilePath) || Length > MaxFilePathCharacters ||
      NodeLength(Node) != HeaderSize + 2 * (Length + 1)) {
    return FALSE;
  }
  const UINT8 *Name = (const UINT8 *)Node + HeaderSize;
  for (UINTN Index = 0; Index < Length; Index++) {
    if (ReadUnaligned16(Name + 2 * Index) != Text[Index]) {
      return FALSE;
    }
  }
  return ReadUnaligned16(Name + 2 * Length) == 0;
}

// Spans of the first nodes found by the pass that finds the text's end.
constexpr UINTN KnownSpans = 16;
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
  // Read back as the strict reading would, so that a lossless text reads
  // back in either mode: a file name the strict reading takes for a keyword
  // node, or a parameter it refuses (a URI's non-ASCII byte), is no match.
  if (Keyword == 0) {
    *Same = FileNameProblem(Text, Length) == PathTextConverted && IsFileNodeOf(Text, Length, Node);
    return EFI_SUCCESS;
  }
  // A parser's null may be an exhausted pool or a refused text; only the
  // pool's own count of refusals tells them apart.
  UINTN FailuresBefore = gPoolFailures;
  UINTN Row = FindKeywordRow(Text, Keyword);
  if (Row == KEYWORD_COUNT) {
    return EFI_SUCCESS;
  }
  // The parameters, efivar's growth and their terminator: on the stack when
  // they are short, as nearly every node's are.
  CHAR16 Local[ReadBackScratch];
  Reading Read;
  StartReading(&Read, PathReadStrict, Local, ReadBackScratch);
  // The node read back is built on the stack when it fits, as nearly every one does.
  UINT8 Bytes[ReadBackRoom];
  NodeRoom Room = {Bytes, sizeof(Bytes), FALSE};
  EFI_DEVICE_PATH_PROTOCOL *Built = nullptr;
  PathTextProblem Problem = ParseInRoom(&Read, Row, Text, Length, Keyword, &Room, &Built);
  EndReading(&Read);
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

extern "C" EFI_STATUS PathFromText(const CHAR16 *Text, EFI_DEVICE_PATH_PROTOCOL **Path, UINTN *Size,
                                   PathFromTextError *Error) {
  return PathFromTextIn(PathReadLenient, Text, Path, Size, Error);
}

extern "C" EFI_STATUS PathFromTextIn(PathReadMode Mode, const CHAR16 *Text,
                                     EFI_DEVICE_PATH_PROTOCOL **Path, UINTN *Size,
                                     PathFromTextError *Error) {
  return PathFromTextAs(Mode, PathNotationAny, Text, Path, Size, Error);
}

extern "C" EFI_STATUS PathFromTextAs(PathReadMode Mode, PathNotation Notation, const CHAR16 *Text,
                                     EFI_DEVICE_PATH_PROTOCOL **Path, UINTN *Size,
                                     PathFromTextError *Error) {
  *Path = nullptr;
  *Size = 0;
  ZeroBytes(Error, sizeof(*Error));
  Error->Problem = PathTextConverted;

  // A whole path has no limit of its own (a lossless text of 64 KiB nodes runs
  // past a million characters); each node's text has the scanners' limit.
  // One pass finds the first nodes' spans and, for a short text, its end:
  // only a longer text is measured past them.
  NodeSpan Spans[KnownSpans];
  UINTN Known = 0;
  UINTN Length = 0;
  for (;;) {
    NodeSpan &Span = Spans[Known++];
    Span = ScanNode(Text, Length);
    Length = Span.End;
    if (Text[Length] == 0) {
      break;
    }
    if (Span.Stray || Known == KnownSpans) {
      Length += TextLength(Text + Length, ~(UINTN)0);
      break;
    }
    Length++;
  }
  // One scratch serves every node's parameters in turn, grown for a longer one.
  CHAR16 Local[PathScratch];
  Reading Read;
  StartReading(&Read, Mode, Local, PathScratch);
  Read.Notation = Notation;
  Read.Text = Text;
  PathBuilder Builder = {nullptr, 0, 0};
  // Most nodes take fewer bytes than their text has characters; the block
  // doubles for those that take more.
  PathTextProblem Problem =
      Reserve(&Builder, Length + HeaderSize) ? PathTextConverted : PathTextOutOfResources;

  BOOLEAN Ended = FALSE;  // the last node read is an end of the entire path with data
  // A node at a time; the first few nodes' spans come from the pass above.
  for (UINTN Start = 0, Node = 0; Problem == PathTextConverted && Length != 0; Node++) {
    NodeSpan Span = Node < Known ? Spans[Node] : ScanNode(Text, Start);
    UINTN Index = Span.End;
    if (Span.Stray) {
      Problem = PathTextUnbalanced;
      Index = StrayNodeEnd(Text, Index, Length);
    } else if (Index == Length && Span.Depth != 0) {
      Problem = PathTextUnbalanced;
    } else if (Index - Start > MaxTextLength) {
      Problem = PathTextTooLong;
    } else {
      UINTN Before = Span.Open != Nowhere && Span.Close == Index - 1 ? Span.Open - Start : 0;
      UINTN NodeStart = Builder.Size;
      Problem = AppendNode(&Builder, &Read, Text + Start, Index - Start, Before);
      Ended = Problem == PathTextConverted &&
              IsEndEntireNode((const EFI_DEVICE_PATH_PROTOCOL *)(Builder.Bytes + NodeStart));
      if (Ended && Index < Length) {
        Problem = PathTextEndNode;
      }
      if (Problem == PathTextConverted && Index < Length && Text[Index] == u',' &&
          !AppendEndNode(&Builder, END_INSTANCE_DEVICE_PATH_SUBTYPE)) {
        Problem = PathTextOutOfResources;
      }
    }
    if (Problem != PathTextConverted) {
      Error->Offset = Start;
      Error->Length = Index - Start;
    }
    if (Index == Length) {
      break;
    }
    Start = Index + 1;
  }
  if (Problem == PathTextConverted && !Ended &&
      !AppendEndNode(&Builder, END_ENTIRE_DEVICE_PATH_SUBTYPE)) {
    Problem = PathTextOutOfResources;
  }
  EndReading(&Read);
  Error->EfivarSpellings = Read.EfivarSpellings;
  if (Read.NvmeNode != nullptr) {
    Error->NvmeOffset = (UINTN)(Read.NvmeNode - Text);
    Error->NvmeLength = Read.NvmeNodeLength;
    Error->NvmeStoredOrder = ReadsStoredOrder(&Read);
  }
  if (Read.ColonParameter != 0) {
    UINTN Node = (UINTN)(Read.ColonNode - Text);
    UINTN From = ParameterOffset(Read.ColonNode, Read.ColonNodeLength, Read.ColonParameter);
    UINTN To = From;
    while (To < Read.ColonNodeLength - 1 && Read.ColonNode[To] != u',') {
      To++;
    }
    Error->ColonOffset = Node + From;
    Error->ColonLength = To - From;
  }
  if (Problem == PathTextBadParameter) {
    Error->Parameter = Read.Check;
    Error->Parameter.Offset =
        Error->Offset + ParameterOffset(Text + Error->Offset, Error->Length, Read.Check.Parameter);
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
