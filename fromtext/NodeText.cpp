#include "fromtext/NodeText.h"

#include "devpath/NodeKinds.h"
#include "devpath/TextScan.h"
#include "fromtext/Efivar.h"
#include "fromtext/FixedNode.h"
#include "fromtext/KeywordLookup.h"
#include "fromtext/KeywordSyntax.h"
#include "fromtext/KeywordTable.h"

// Letters, digits and '-', by one load: the front end asks of every
// keyword's characters.
struct KeywordCharacterTable {
  BOOLEAN Is[128];
};
constexpr KeywordCharacterTable MakeKeywordCharacters() {
  KeywordCharacterTable Table = {};
  for (UINTN Character = 0; Character < 128; Character++) {
    Table.Is[Character] = (Character >= u'A' && Character <= u'Z') ||
                          (Character >= u'a' && Character <= u'z') ||
                          (Character >= u'0' && Character <= u'9') || Character == u'-';
  }
  return Table;
}
constexpr KeywordCharacterTable KeywordCharacters = MakeKeywordCharacters();

static BOOLEAN IsKeywordCharacter(CHAR16 Character) {
  return Character < 128 && KeywordCharacters.Is[Character];
}

// Count characters before a node's first '(', which close at the node's last
// character: all of them when they can be a keyword, else 0 (a file path).
extern "C" UINTN KeywordBefore(const CHAR16 *Node, UINTN Count) {
  for (UINTN Index = 0; Index < Count; Index++) {
    if (!IsKeywordCharacter(Node[Index])) {
      return 0;
    }
  }
  return Count;
}

// Whether a file path text begins as a keyword's node does, Keyword(.
extern "C" BOOLEAN StartsAsKeywordNode(const CHAR16 *Node, UINTN Length) {
  UINTN Keyword = 0;
  while (Keyword < Length && IsKeywordCharacter(Node[Keyword])) {
    Keyword++;
  }
  return Keyword < Length && Node[Keyword] == u'(' &&
         (FindKeywordRow(Node, Keyword) < KEYWORD_COUNT ||
          FindEfivarKeyword(Node, Keyword) < EFIVAR_SPELLING_COUNT);
}

extern "C" NodeSpan ScanNode(const CHAR16 *Text, UINTN Start) {
  return ScanNodeText<NodeStops>(Text, Start, NodeTextToTerminator{});
}

// The slice need not end at a terminator, nor hold none: a 0 in it is a
// character like any other.
extern "C" BOOLEAN IsOneNode(const CHAR16 *Text, UINTN Length, UINTN *Keyword) {
  NodeSpan Span = ScanNodeText<NodeStops>(Text, 0, NodeTextToEnd{Text + Length});
  if (Span.End != Length || Span.Stray || Span.Depth != 0) {
    return FALSE;
  }
  *Keyword = Span.Open != NODE_TEXT_NOWHERE && Span.Close == Length - 1
                 ? KeywordBefore(Text, Span.Open)
                 : 0;
  return TRUE;
}

// Where parameter Number (1-based) of the node text starts, in the node as
// written: efivar's spellings may have moved it in the scratch copy, never
// across a comma. One past the last one is the ')'.
extern "C" UINTN ParameterOffset(const CHAR16 *Node, UINTN Length, UINTN Number) {
  if (Length == 0) {
    return 0;
  }
  UINTN Keyword = 0;
  IsOneNode(Node, Length, &Keyword);
  UINTN Index = Keyword + 1;
  NodeTextToEnd BeforeClose = {Node + Length - 1};
  for (UINTN Seen = 1; Seen < Number && Index < Length - 1; Seen++) {
    Index = ScanNodeText<ParameterStops>(Node, Index, BeforeClose).End;
    Index += Index < Length - 1 ? 1 : 0;
  }
  return Index;
}

namespace {

constexpr UINTN HeaderSize = sizeof(EFI_DEVICE_PATH_PROTOCOL);
// A file path node holds its characters and a terminator, two bytes each.
constexpr UINTN MaxFilePathCharacters = (MaxNodeLength - HeaderSize) / 2 - 1;
static_assert(HeaderSize + 2 * (MaxFilePathCharacters + 1) <= MaxNodeLength,
              "fits a 16-bit length");

BOOLEAN IsStrict(const NodeReader *Reader) {
  return Reader->Checker != nullptr;
}

// Room in the scratch for Needed characters: the stack's serves nearly every
// node, and a longer one takes a pool block of at least twice the room, so
// that a text of ever longer nodes takes few. Its contents are not kept.
BOOLEAN ReserveScratch(NodeReader *Reader, UINTN Needed) {
  if (Needed <= Reader->ScratchCapacity) {
    return TRUE;
  }
  UINTN Capacity = Reader->ScratchCapacity * sizeof(CHAR16);
  auto *Grown = (CHAR16 *)GrowBlock(Reader->Scratch, &Capacity, 0, Needed * sizeof(CHAR16),
                                    !Reader->ScratchFromPool);
  if (Grown == nullptr) {
    return FALSE;
  }
  Reader->ScratchFromPool |= Grown != Reader->Scratch;
  Reader->Scratch = Grown;
  Reader->ScratchCapacity = Capacity / sizeof(CHAR16);
  return TRUE;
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

// Whether an NVMe node's EUI-64 is read in stored order, as efivar prints it.
BOOLEAN ReadsStoredOrder(NodeReader *Reader) {
  if (Reader->Notation != PathNotationAny) {
    return Reader->Notation == PathNotationEfivar;
  }
  if (Reader->ShowsEfivar < 0) {
    Reader->ShowsEfivar = ShowsEfivarPrinter(Reader->Text) ? 1 : 0;
  }
  return Reader->ShowsEfivar == 1;
}

// An NVMe node's EUI-64 order, for the node of the keyword at Row: the
// path's first NVMe node is noted with it.
BOOLEAN NoteNvmeNode(NodeReader *Reader, UINTN Row, const CHAR16 *Node, UINTN Length) {
  if (KeywordKindsInOrder[Row] != NodeNvme || Reader->Text == nullptr) {
    return FALSE;
  }
  BOOLEAN StoredOrder = ReadsStoredOrder(Reader);
  if (Reader->NvmeLength == 0) {
    Reader->NvmeOffset = (UINTN)(Node - Reader->Text);
    Reader->NvmeLength = Length;
    Reader->NvmeStoredOrder = StoredOrder;
  }
  return StoredOrder;
}

#ifndef __OPTIMIZE_SIZE__
// The keyword's reader where the reading may use it: none for a keyword
// efivar spells parameters of, nor for a strict reading given no rules.
InPlaceReader InPlaceReaderOf(const NodeReader *Reader, UINTN Row) {
  if (ReadsEfivarParameters(Row) || (IsStrict(Reader) && Reader->StrictRules == nullptr)) {
    return nullptr;
  }
  return KeywordReaders[Row];
}
#endif

// Notes the first parameter of bytes joined by ':' of the Length characters
// at Node as the user wrote it: from its start to its ',' or the ')'.
VOID NoteColonParameter(NodeReader *Reader, const CHAR16 *Node, UINTN Length) {
  UINTN From = ParameterOffset(Node, Length, Reader->ColonParameter);
  UINTN To = ParameterEnd(Node, From, Length - 1);
  Reader->ColonOffset = (UINTN)(Node - Reader->Text) + From;
  Reader->ColonLength = To - From;
}

// The node the parser of the keyword at Row builds from the Length
// characters at Node, Keyword(parameters): the parameters go to the scratch
// for the parser, which splits them in place. efivar's spellings of them are
// read first, and in strict reading they are checked.
PathTextProblem ParseKeywordNode(NodeReader *Reader, UINTN Row, const CHAR16 *Node, UINTN Length,
                                 UINTN Keyword, EFI_DEVICE_PATH_PROTOCOL **Built) {
  UINTN Parameters = Length - Keyword - 2;
  BOOLEAN StoredOrder = NoteNvmeNode(Reader, Row, Node, Length);
  // Nearly every node is read where its text stands, each parameter once;
  // built for size (the firmware images), the parsers alone read them.
#ifndef __OPTIMIZE_SIZE__
  InPlaceReader InPlace = InPlaceReaderOf(Reader, Row);
  if (InPlace != nullptr) {
    NodeParameters Given = {Node + Keyword + 1, Parameters,
                            IsStrict(Reader) ? &Reader->StrictRules[Row] : nullptr, StoredOrder,
                            nullptr};
    if (InPlace(&Given, Built)) {
      return PathTextConverted;
    }
  }
#endif
  if (!ReserveScratch(Reader, Parameters + 1 + EFIVAR_PARAMETER_GROWTH)) {
    return PathTextOutOfResources;
  }
  CopyBytes(Reader->Scratch, Node + Keyword + 1, Parameters * sizeof(CHAR16));
  Reader->Scratch[Parameters] = 0;
  if (StoredOrder) {
    ReverseEuiGroups(Reader->Scratch, Parameters);
  }
  if (ReadsEfivarParameters(Row) && Reader->Notation != PathNotationUefi) {
    BOOLEAN Unplaced = Reader->ColonParameter == 0;
    Reader->EfivarSpellings |= ReadEfivarParameters(
        Row, Reader->Scratch, &Parameters, Reader->ScratchCapacity - 1, &Reader->ColonParameter);
    if (Unplaced && Reader->ColonParameter != 0 && Reader->Text != nullptr) {
      NoteColonParameter(Reader, Node, Length);
    }
  }
  if (IsStrict(Reader) && !Reader->Checker(Row, Reader->Scratch, Parameters, &Reader->Check)) {
    Reader->Check.Offset = ParameterOffset(Node, Length, Reader->Check.Parameter);
    return PathTextBadParameter;
  }
  *Built = KeywordTable[Row].Parser(Reader->Scratch);
  return *Built == nullptr ? PathTextNoNode : PathTextConverted;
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
  // Nearly every character of a name lies between '(' and 0x7F, where
  // neither rule looks: one test passes it, in a loop with no exit, which
  // the compiler runs eight characters at a time.
  // (A 16-bit flag, as the characters are: a byte's would cost the vector
  // loop a narrowing pack and a byte-wise sum at its end.)
  UINT16 Outside = 0;
  for (UINTN Index = 0; Index < Length; Index++) {
    Outside |= (UINT16)(Name[Index] - (u'(' + 1)) >= 0x7F - (u'(' + 1);
  }
  for (UINTN Index = 0; Outside && Index < Length; Index++) {
    CHAR16 Character = Name[Index];
    if (Character < u' ' || Character == 0x7F) {
      return PathTextNameBlanks;
    }
    if (Character == u'(' && Index != 0 && IsKeywordCharacter(Name[Index - 1])) {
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

// The file path node of the Length characters at Name, in Room when it is
// free and large enough; every byte is written, so it is not cleared first.
PathTextProblem BuildFileNode(const CHAR16 *Name, UINTN Length, NodeRoom *Room,
                              EFI_DEVICE_PATH_PROTOCOL **Built) {
  if (Length == 0) {
    return PathTextEmptyNode;
  }
  if (Length > MaxFilePathCharacters) {
    return PathTextNodeTooLong;
  }
  auto Size = (UINT16)(HeaderSize + 2 * (Length + 1));
  EFI_DEVICE_PATH_PROTOCOL *File;
  if (Room != nullptr && !Room->Used && Size <= Room->Size) {
    Room->Used = TRUE;
    File = (EFI_DEVICE_PATH_PROTOCOL *)Room->Bytes;
    File->Type = NodeKinds[NodeFilePath].Type;
    File->SubType = NodeKinds[NodeFilePath].SubType;
    WriteUnaligned16(File->Length, Size);
  } else if ((File = NewNode(NodeKinds[NodeFilePath].Type, NodeKinds[NodeFilePath].SubType,
                             Size)) == nullptr) {
    return PathTextOutOfResources;
  }
  UINT8 *Characters = (UINT8 *)File + HeaderSize;
  for (UINTN Index = 0; Index < Length; Index++) {
    WriteUnaligned16(Characters + 2 * Index, (UINT16)Name[Index]);
  }
  WriteUnaligned16(Characters + 2 * Length, 0);
  *Built = File;
  return PathTextConverted;
}

}  // namespace

extern "C" VOID StartNodeReader(NodeReader *Reader, ParameterChecker Checker, PathNotation Notation,
                                const CHAR16 *Text, CHAR16 *Local, UINTN Capacity) {
  // Field by field: the parameter check is not filled in lenient reading,
  // and clearing all of it costs a node's read more than the rest.
  Reader->Checker = Checker;
  Reader->StrictRules = nullptr;
  Reader->Notation = Notation;
  Reader->Text = Text;
  Reader->Scratch = Local;
  Reader->ScratchCapacity = Capacity;
  Reader->ScratchFromPool = FALSE;
  Reader->ShowsEfivar = -1;
  Reader->EfivarSpellings = 0;
  Reader->ColonParameter = 0;
  Reader->ColonOffset = 0;
  Reader->ColonLength = 0;
  Reader->NvmeOffset = 0;
  Reader->NvmeLength = 0;
  Reader->NvmeStoredOrder = FALSE;
  // A failed check fills all of it; set for the static analyzer, which cannot see that.
  Reader->Check.Parameter = 0;
}

extern "C" VOID EndNodeReader(NodeReader *Reader) {
  if (Reader->ScratchFromPool) {
    PoolFree(Reader->Scratch);
  }
}

#ifndef __OPTIMIZE_SIZE__
namespace {

// How a file name read ahead takes each ASCII character: as a character of
// the name, as its end, or not at all, for the walk to scan and read it.
enum : UINT8 { NameCharacter, NameEnd, NameElsewhere };
struct NameCharacterTable {
  UINT8 Kind[128];
};
// The name's characters are those no check looks at (between '(' and 0x7F)
// but the separators and ')'.
constexpr NameCharacterTable MakeNameCharacters() {
  NameCharacterTable Table = {};
  for (UINTN Character = 0; Character < 128; Character++) {
    Table.Kind[Character] = Character == 0 || Character == u'/' || Character == u',' ? NameEnd
                            : Character > u'(' && Character < 0x7F && Character != u')'
                                ? NameCharacter
                                : NameElsewhere;
  }
  return Table;
}
constexpr NameCharacterTable NameCharacters = MakeNameCharacters();

// The file path node of the name at Node, in the lent room, when the name
// is one that neither reading checks further (no parenthesis, no blank, no
// control character, no character above 0x7E) and fits the room: a path's
// last node nearly always is.
BOOLEAN ReadFileNameAhead(const CHAR16 *Node, EFI_DEVICE_PATH_PROTOCOL **Built, UINTN *Length) {
  NodeRoom *Room = LentNodeRoom();
  if (Room == nullptr || Room->Used || Room->Size < HeaderSize + 2) {
    return FALSE;
  }
  // Characters before the terminator: as many as the room and a node hold.
  UINTN Most = (Room->Size - HeaderSize) / 2 - 1;
  Most = Most < MaxFilePathCharacters ? Most : MaxFilePathCharacters;
  // Digits, letters and most other characters of a name lie between '0'
  // and 0x7E: one test each, four at a time, as the scanners pass them;
  // the table tells the rest.
  UINTN Count = 0;
  UINT8 Kind;
  for (;;) {
    Count = (UINTN)(SkipWithin<u'0', 0x7E>(Node + Count) - Node);
    CHAR16 Character = Node[Count];
    Kind = Character < 128 ? NameCharacters.Kind[Character] : (UINT8)NameElsewhere;
    if (Kind != NameCharacter) {
      break;
    }
    Count++;
  }
  if (Kind != NameEnd || Count == 0 || Count > Most) {
    return FALSE;
  }
  *Length = Count;
  return BuildFileNode(Node, Count, Room, Built) == PathTextConverted;
}

}  // namespace

extern "C" BOOLEAN ReadNodeAhead(NodeReader *Reader, const CHAR16 *Node,
                                 EFI_DEVICE_PATH_PROTOCOL **Built, UINTN *Length) {
  UINTN Keyword = 0;
  while (IsKeywordCharacter(Node[Keyword])) {
    Keyword++;
  }
  if (Node[Keyword] != u'(') {
    return ReadFileNameAhead(Node, Built, Length);
  }
  UINTN Row = LookUpKeywordRow(Node, Keyword);
  InPlaceReader InPlace = Row < KEYWORD_COUNT ? InPlaceReaderOf(Reader, Row) : nullptr;
  if (InPlace == nullptr) {
    return FALSE;
  }
  // The order is asked before the node's end is known; the walk asks the same.
  BOOLEAN StoredOrder =
      KeywordKindsInOrder[Row] == NodeNvme && Reader->Text != nullptr && ReadsStoredOrder(Reader);
  const CHAR16 *Close = nullptr;
  NodeParameters Given = {Node + Keyword + 1, NODE_PARAMETERS_UNMEASURED,
                          IsStrict(Reader) ? &Reader->StrictRules[Row] : nullptr, StoredOrder,
                          &Close};
  if (!InPlace(&Given, Built)) {
    return FALSE;
  }
  // After its ')' the node ends, or the text goes on as a file name's, or
  // as more than the walk takes: the walk then reads it.
  UINTN End = (UINTN)(Close - Node) + 1;
  CHAR16 After = Node[End];
  if (End > MaxTextLength || (After != 0 && After != u'/' && After != u',')) {
    ReleaseParsedNode(*Built);
    return FALSE;
  }
  NoteNvmeNode(Reader, Row, Node, End);
  *Length = End;
  return TRUE;
}
#endif

// A keyword of the table is made of keyword characters, so only a text the
// table does not know is checked for them.
extern "C" PathTextProblem ReadNodeText(NodeReader *Reader, const CHAR16 *Node, UINTN Length,
                                        UINTN Open, NodeRoom *Room,
                                        EFI_DEVICE_PATH_PROTOCOL **Built) {
  if (Length == 0) {
    return PathTextEmptyNode;
  }
  UINTN Row = Open == 0 ? KEYWORD_COUNT : LookUpKeywordRow(Node, Open);
  UINTN Keyword = Row < KEYWORD_COUNT ? Open : KeywordBefore(Node, Open);
  if (Keyword == 0) {
    // Pci(0x1F,0x2)x would be a file path of that name, which no one means.
    PathTextProblem Problem = IsStrict(Reader) ? FileNameProblem(Node, Length) : PathTextConverted;
    return Problem != PathTextConverted ? Problem : BuildFileNode(Node, Length, Room, Built);
  }
  if (Row == KEYWORD_COUNT) {
    UINTN Spelling = Reader->Notation == PathNotationUefi ? (UINTN)EFIVAR_SPELLING_COUNT
                                                          : FindEfivarKeyword(Node, Keyword);
    if (Spelling == EFIVAR_SPELLING_COUNT) {
      return PathTextUnknownKeyword;
    }
    Reader->EfivarSpellings |= 1u << Spelling;
    const CHAR16 *Ours = EfivarSpellings[Spelling].Ours;
    if (Ours == nullptr) {
      const CHAR16 *Name = Node + Keyword + 1;
      UINTN NameLength = Length - Keyword - 2;
      // The name is printed without File(), so it must pass as a plain name.
      if (IsStrict(Reader) && NameLength != 0) {
        PathTextProblem Problem = HoldsSeparator(Name, NameLength)
                                      ? PathTextNameSplits
                                      : FileNameProblem(Name, NameLength);
        if (Problem != PathTextConverted) {
          return Problem;
        }
      }
      return BuildFileNode(Name, NameLength, Room, Built);
    }
    Row = LookUpKeywordRow(Ours, TextLength(Ours, MaxTextLength));
    if (Row == KEYWORD_COUNT) {
      return PathTextUnknownKeyword;  // a spelling whose keyword left the table
    }
  }
  return ParseKeywordNode(Reader, Row, Node, Length, Keyword, Built);
}
