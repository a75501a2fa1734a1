// The library's interface to the page, in WebAssembly: the page writes its
// input into a block of the module's memory, calls one conversion, and reads
// plain records of 32-bit words (WebResult, WebNode, WebField) and the texts
// and bytes they point to. Every call starts on an empty pool over the
// module's own memory, so nothing a call made outlives the next one and the
// page frees nothing.
#include "devpath/NodeFields.h"
#include "devpath/PathWalk.h"
#include "fromtext/KeywordCheck.h"
#include "fromtext/KeywordSyntax.h"
#include "path/PathFromText.h"
#include "path/PathToText.h"

#define WEB_EXPORT(Name) extern "C" __attribute__((export_name(#Name)))

namespace {

// ---- The pool: one region from the heap's base up, reset by WebInput ----

// Blocks keep 8-byte alignment, the widest the library reads through.
constexpr UINTN PoolAlign = 8;
constexpr UINTN PageSize = 65536;

struct alignas(PoolAlign) PoolHead {
  UINTN Size;  // rounded up to PoolAlign
};
static_assert(sizeof(PoolHead) == PoolAlign);

extern "C" unsigned char __heap_base;

UINT8 *PoolStart() {
  return &__heap_base + (PoolAlign - (UINTN)&__heap_base % PoolAlign) % PoolAlign;
}

UINT8 *PoolTop;

EFI_STATUS EFIAPI WebAllocatePool(EFI_MEMORY_TYPE Type, UINTN Size, VOID **Buffer) {
  if (PoolTop == nullptr) {
    PoolTop = PoolStart();
  }
  UINTN Rounded = (Size + PoolAlign - 1) & ~(PoolAlign - 1);
  UINTN Top = (UINTN)PoolTop;
  if (Rounded < Size || Rounded > ~(UINTN)0 - Top - sizeof(PoolHead)) {
    return EFI_OUT_OF_RESOURCES;
  }
  UINTN End = Top + sizeof(PoolHead) + Rounded;
  UINTN Limit = __builtin_wasm_memory_size(0) * PageSize;
  if (End > Limit) {
    UINTN Pages = (End - Limit + PageSize - 1) / PageSize;
    if (__builtin_wasm_memory_grow(0, Pages) == (UINTN)-1) {
      return EFI_OUT_OF_RESOURCES;
    }
  }
  PoolHead *Head = (PoolHead *)PoolTop;
  Head->Size = Rounded;
  PoolTop += sizeof(PoolHead) + Rounded;
  *Buffer = Head + 1;
  return EFI_SUCCESS;
}

// Only the newest block gives its room back, as a scratch block freed at once
// does. The blocks a growing text or path outgrew stay until the next
// WebInput; as each growth doubles, they add up to less than the result.
EFI_STATUS EFIAPI WebFreePool(VOID *Buffer) {
  PoolHead *Head = (PoolHead *)Buffer - 1;
  if ((UINT8 *)Buffer + Head->Size == PoolTop) {
    PoolTop = (UINT8 *)Head;
  }
  return EFI_SUCCESS;
}

EFI_BOOT_SERVICES WebBootServices = [] {
  EFI_BOOT_SERVICES Services = {};
  Services.AllocatePool = WebAllocatePool;
  Services.FreePool = WebFreePool;
  return Services;
}();

// ---- The records the page reads ----

// What a conversion gives back. Every word is a UINTN (32 bits here), a
// pointer among them, so the page reads the record as one Uint32Array.
struct WebResult {
  UINTN Status;  // WebStatus
  UINTN Data;    // the path's bytes, the text's UCS-2 characters or the nodes
  UINTN Size;    // bytes of the path, characters of the text, number of nodes
  // Text to path: where the text was refused and why.
  UINTN NodeOffset;
  UINTN NodeLength;
  UINTN Problem;      // a PathTextProblem
  UINTN ProblemText;  // its words
  UINTN Parameter;    // 1-based; 0 when no parameter was at fault
  UINTN ParameterOffset;
  UINTN ParameterLength;
  UINTN ParameterProblem;  // a ParameterProblem
  UINTN RuleName;          // the parameter's name ("device"), or 0
  UINTN Given;             // the counts or values the problem names, low half first
  UINTN GivenHigh;
  UINTN Wanted;
  UINTN WantedHigh;
  UINTN LooksLikeEfivar;
  UINTN EfivarSpellings;  // a bit for each of efivar's spellings read as ours
  // The first NVMe node's text, and whether its EUI-64 was read in stored
  // order (efivar's) rather than last byte first; on success too.
  UINTN NvmeOffset;
  UINTN NvmeLength;
  UINTN NvmeStoredOrder;
  // Path to text: the first bad header, and the first node a standard text
  // would not read back as.
  UINTN BadOffset;
  UINTN BadCheckText;
  UINTN LossFound;
  UINTN LossNode;
  UINTN LossOffset;
};

enum WebStatus : UINTN { WebDone = 0, WebRefused = 1, WebOutOfMemory = 2 };

// One node of a path.
struct WebNode {
  UINTN Offset;
  UINTN Type;
  UINTN SubType;
  UINTN Length;
  UINTN KindName;  // the kind's name for people, 0 for a kind the library does not know
  UINTN Text;      // UCS-2 characters of the node's text as its path's text has it
  UINTN TextLength;
  UINTN ReadsBack;  // whether that text reads back to the node's bytes
  UINTN LostField;  // for one that does not, the name of the first field it loses, or 0
  UINTN Fields;     // the node's WebField rows
  UINTN FieldCount;
};

// One named field of a node: Width is the bytes it has in this node.
struct WebField {
  UINTN Offset;
  UINTN Width;
  UINTN Value;  // a FieldValue
  UINTN Name;
};

static_assert(sizeof(WebResult) == 26 * sizeof(UINTN) && sizeof(WebNode) == 11 * sizeof(UINTN) &&
              sizeof(WebField) == 4 * sizeof(UINTN));

WebResult Result;

// What a strict refusal's ParameterProblem says, for the page's words.
constexpr const CHAR8 *ParameterProblemTexts[] = {
    "fits",
    "too many parameters",
    "too few parameters",
    "not a number (decimal, or 0x and hexadecimal digits)",
    "too big for its field",
    "not an EISA id (three letters and a hexadecimal product number, or 0x and 32 bits)",
    "not a GUID",
    "not an address",
    "an address of the other IP version",
    "an address with a port, which the node does not hold",
    "an address with a prefix length, which the node does not hold",
    "not hexadecimal bytes",
    "an odd number of hexadecimal digits",
    "not the number of bytes the node holds",
    "too many bytes",
    "not eight hexadecimal bytes joined by '-'",
    "not one of the words the node takes",
    "a character that is not ASCII",
    "too long",
    "the node's strings together are too long",
    "not read for what the parameter it goes with holds; write 0 or nothing there",
    "given without the parameter it goes with, and the node holds both or neither",
    "an empty entry in a list",
    "a code without a word, which the node's text cannot show",
    "a code the node's text shows as a word that reads as another value",
    "an EISA id whose letters are not A to Z, which the node's text shows in letters",
    "left out of the node's text for what the parameter it goes with holds; write 0 or nothing",
};
static_assert(sizeof ParameterProblemTexts / sizeof *ParameterProblemTexts ==
              PARAMETER_PROBLEM_COUNT);

// Path texts that the page asks about most are the flags of show and to-text.
enum WebFlags : UINTN { WebLossless = 1, WebDisplayOnly = 2, WebShortcuts = 4 };

PathTextMode ModeOf(UINTN Flags) {
  return (Flags & WebLossless) != 0 ? PathTextLossless : PathTextStandard;
}

void Clear() {
  Result = {};
}

// The field of the node that its standard text first fails to give back,
// read back as a path of its own; 0 when that text reads back as another
// kind, or as other than one node, or differs past the named fields.
const CHAR8 *LostField(const EFI_DEVICE_PATH_PROTOCOL *Node, const CHAR16 *Text, UINTN Length) {
  NodeKind Kind = FindNodeKind(Node->Type, Node->SubType);
  if (Kind == NODE_KIND_COUNT) {
    return nullptr;
  }
  CHAR16 *Copy = (CHAR16 *)PoolAllocate((Length + 1) * sizeof(CHAR16));
  if (Copy == nullptr) {
    return nullptr;
  }
  CopyBytes(Copy, Text, Length * sizeof(CHAR16));
  Copy[Length] = 0;
  EFI_DEVICE_PATH_PROTOCOL *Back;
  UINTN Size;
  PathFromTextError Error;
  if (EFI_ERROR(PathFromText(Copy, &Back, &Size, &Error))) {
    return nullptr;
  }
  const UINT8 *Mine = (const UINT8 *)Node;
  const UINT8 *Theirs = (const UINT8 *)Back;
  UINTN MyLength = NodeLength(Node);
  UINTN TheirLength = NodeLength(Back);
  NodeFieldId Field = ALL_FIELD_COUNT;
  if (Back->Type == Node->Type && Back->SubType == Node->SubType) {
    UINTN Differs = sizeof(EFI_DEVICE_PATH_PROTOCOL);
    while (Differs < MyLength && Differs < TheirLength && Mine[Differs] == Theirs[Differs]) {
      Differs++;
    }
    Field = Differs < MyLength ? FieldHolding(Kind, Differs) : ALL_FIELD_COUNT;
  }
  PoolFree(Back);
  PoolFree(Copy);
  return Field == ALL_FIELD_COUNT ? nullptr : FieldName(Field);
}

// The fields of the node's kind, each cut to the node's own length.
WebField *FieldsOf(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN *Count) {
  *Count = 0;
  NodeKind Kind = FindNodeKind(Node->Type, Node->SubType);
  if (Kind == NODE_KIND_COUNT) {
    return nullptr;
  }
  UINTN Length = NodeLength(Node);
  UINTN First = FirstFieldOf(Kind);
  UINTN Last = First;
  while (Last < NODE_FIELD_COUNT && NodeFields[Last].Owner == Kind) {
    Last++;
  }
  WebField *Fields = (WebField *)PoolAllocate((Last - First + 1) * sizeof(WebField));
  if (Fields == nullptr) {
    return nullptr;
  }
  for (UINTN Index = First; Index < Last; Index++) {
    const NodeFieldRow &Row = NodeFields[Index];
    if (Row.Offset >= Length) {
      break;
    }
    UINTN End = Row.Width == FieldToEnd ? Length : Row.Offset + Row.Width;
    Fields[*Count] = {Row.Offset, (End < Length ? End : Length) - Row.Offset, Row.Value,
                      (UINTN)Row.Name};
    (*Count)++;
  }
  return Fields;
}

}  // namespace

// A block of Size bytes for the next call's input, on an empty pool; 0 when
// the module's memory cannot grow so far.
WEB_EXPORT(WebInput) VOID *WebInput(UINTN Size) {
  gBootServices = &WebBootServices;
  PoolTop = PoolStart();
  return PoolAllocate(Size != 0 ? Size : 1);
}

// Where the result of the last call is.
WEB_EXPORT(WebResultRecord) const WebResult *WebResultRecord() {
  return &Result;
}

// The binary path of the terminated UCS-2 text at Text, read strictly unless
// Lax, in the PathNotation Notation (any other number reads as
// PathNotationAny, as the tool without --notation does). Data and Size give
// the path; a refusal names its node, its parameter and the reason.
WEB_EXPORT(WebTextToPath) UINTN WebTextToPath(const CHAR16 *Text, UINTN Lax, UINTN Notation) {
  Clear();
  EFI_DEVICE_PATH_PROTOCOL *Path;
  UINTN Size;
  PathFromTextError Error;
  PathNotation As = Notation == PathNotationUefi     ? PathNotationUefi
                    : Notation == PathNotationEfivar ? PathNotationEfivar
                                                     : PathNotationAny;
  EFI_STATUS Status =
      PathFromTextAs(Lax != 0 ? PathReadLenient : PathReadStrict, As, Text, &Path, &Size, &Error);
  Result.EfivarSpellings = Error.EfivarSpellings;
  Result.NvmeOffset = Error.NvmeOffset;
  Result.NvmeLength = Error.NvmeLength;
  Result.NvmeStoredOrder = Error.NvmeStoredOrder;
  if (Status == EFI_OUT_OF_RESOURCES) {
    return Result.Status = WebOutOfMemory;
  }
  if (EFI_ERROR(Status)) {
    Result.NodeOffset = Error.Offset;
    Result.NodeLength = Error.Length;
    Result.Problem = Error.Problem;
    Result.ProblemText = (UINTN)PathTextProblemText(Error.Problem);
    if (Error.Problem == PathTextBadParameter) {
      const ParameterCheck &Check = Error.Parameter;
      const ParameterRule *Rule = CheckedRule(&Check);
      Result.Parameter = Check.Parameter;
      Result.ParameterOffset = Check.Offset;
      Result.ParameterLength = Check.Length;
      Result.ParameterProblem = Check.Problem;
      Result.RuleName = Rule != nullptr ? (UINTN)Rule->Name : 0;
      Result.Given = (UINTN)Check.Given;
      Result.GivenHigh = (UINTN)(Check.Given >> 32);
      Result.Wanted = (UINTN)Check.Wanted;
      Result.WantedHigh = (UINTN)(Check.Wanted >> 32);
      Result.LooksLikeEfivar = Check.LooksLikeEfivar;
    }
    return Result.Status = WebRefused;
  }
  Result.Data = (UINTN)Path;
  Result.Size = Size;
  return Result.Status = WebDone;
}

// The text of the Size bytes at Path with the WebFlags asked for. Data and
// Size give the UCS-2 text; a bad header is named by its offset and reason.
// In the standard form the first node that would not read back is named.
WEB_EXPORT(WebPathToText) UINTN WebPathToText(const VOID *Path, UINTN Size, UINTN Flags) {
  Clear();
  CHAR16 *Text;
  PathToTextError Error;
  PathTextLoss Loss = {};
  BOOLEAN Noted = (Flags & (WebLossless | WebDisplayOnly)) == 0;
  EFI_STATUS Status =
      PathToText(Path, Size, (Flags & WebDisplayOnly) != 0, (Flags & WebShortcuts) != 0,
                 ModeOf(Flags), &Text, &Error, Noted ? &Loss : nullptr);
  if (Status == EFI_INVALID_PARAMETER) {
    Result.BadOffset = Error.Offset;
    Result.BadCheckText = (UINTN)NodeHeaderCheckText(Error.Check);
    return Result.Status = WebRefused;
  }
  if (EFI_ERROR(Status)) {
    return Result.Status = WebOutOfMemory;
  }
  UINTN Length = 0;
  while (Text[Length] != 0) {
    Length++;
  }
  Result.Data = (UINTN)Text;
  Result.Size = Length;
  Result.LossFound = Loss.Found;
  Result.LossNode = Loss.Node;
  Result.LossOffset = Loss.Offset;
  return Result.Status = WebDone;
}

// The nodes of the Size bytes at Path up to its end node, as show lists them,
// each with its text in the form Flags ask for and its named fields. Data and
// Size give the WebNode rows; after a bad header, the rows before it and the
// header's offset and reason.
WEB_EXPORT(WebNodes) UINTN WebNodes(const VOID *Path, UINTN Size, UINTN Flags) {
  Clear();
  // Room for every node the bytes could hold: a node has 4 bytes at least.
  WebNode *Nodes =
      (WebNode *)PoolAllocate((Size / sizeof(EFI_DEVICE_PATH_PROTOCOL) + 1) * sizeof(WebNode));
  if (Nodes == nullptr) {
    return Result.Status = WebOutOfMemory;
  }
  Result.Data = (UINTN)Nodes;
  PathCursor Cursor;
  const EFI_DEVICE_PATH_PROTOCOL *Node;
  NodeHeaderCheck Check;
  StartPathWalk(&Cursor, Path, Size);
  for (UINTN Offset = 0; NextPathNode(&Cursor, &Node, &Check); Offset = Cursor.Offset) {
    WebNode &Row = Nodes[Result.Size];
    NodeKind Kind = FindNodeKind(Node->Type, Node->SubType);
    Row = {};
    Row.Offset = Offset;
    Row.Type = Node->Type;
    Row.SubType = Node->SubType;
    Row.Length = NodeLength(Node);
    Row.KindName = Kind == NODE_KIND_COUNT ? 0 : (UINTN)NodeKinds[Kind].Name;
    Row.ReadsBack = TRUE;
    if (!IsEndEntireNode(Node)) {
      TextBuffer Buffer = {};
      BOOLEAN ReadsBack = TRUE;
      BOOLEAN Judged = (Flags & WebDisplayOnly) == 0;
      if (EFI_ERROR(AppendNodeText(&Buffer, Node, (Flags & WebDisplayOnly) != 0,
                                   (Flags & WebShortcuts) != 0, ModeOf(Flags),
                                   Judged ? &ReadsBack : nullptr))) {
        return Result.Status = WebOutOfMemory;
      }
      Row.Text = (UINTN)Buffer.Text;
      Row.TextLength = Buffer.Count;
      Row.ReadsBack = ReadsBack;
      if (!ReadsBack) {
        Row.LostField = (UINTN)LostField(Node, Buffer.Text, Buffer.Count);
      }
    }
    Row.Fields = (UINTN)FieldsOf(Node, &Row.FieldCount);
    Result.Size++;
  }
  if (Check != NodeHeaderValid) {
    Result.BadOffset = Cursor.Offset;
    Result.BadCheckText = (UINTN)NodeHeaderCheckText(Check);
    return Result.Status = WebRefused;
  }
  return Result.Status = WebDone;
}

// A ParameterProblem in words; 0 past the last.
WEB_EXPORT(WebParameterProblemText) const CHAR8 *WebParameterProblemText(UINTN Problem) {
  return Problem < PARAMETER_PROBLEM_COUNT ? ParameterProblemTexts[Problem] : nullptr;
}

// Efivar's spelling Index (a bit of EfivarSpellings), or the one it is read
// as when Ours (0 for a file path); 0 past the last.
WEB_EXPORT(WebEfivarSpelling) const CHAR16 *WebEfivarSpelling(UINTN Index, UINTN Ours) {
  if (Index >= EFIVAR_SPELLING_COUNT) {
    return nullptr;
  }
  return Ours != 0 ? EfivarSpellings[Index].Ours : EfivarSpellings[Index].Efivar;
}
