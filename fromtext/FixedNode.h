/* Nodes of a fixed length whose fields each come from one parameter, in text
   order, are described by a layout instead of a parser body of their own. */
#ifndef FROMTEXT_FIXEDNODE_H
#define FROMTEXT_FIXEDNODE_H

#include "devpath/GuidText.h"
#include "devpath/NodeFields.h"
#include "devpath/TextScan.h"
#include "fromtext/KeywordSyntax.h"

#ifdef __cplusplus
extern "C" {
#endif

/* How a parameter becomes its field; the widths each reader fills. */
enum {
  FIELD_NUMBER,           /* decimal, or hexadecimal after 0x; low bits kept: 1, 2, 4, 8 */
  FIELD_HEX_NUMBER,       /* always hexadecimal; low bits kept: 1, 2, 4, 8 */
  FIELD_NUMBER_MSB_FIRST, /* as FIELD_NUMBER, most significant byte first: 8 */
  FIELD_EISA_ID,          /* compressed EISA identifier (TextToEisaId): 4 */
  FIELD_GUID              /* registry form; malformed text leaves it zero: 16 */
};

/* A field of the dictionary and how its parameter is read; made by Take. */
typedef struct {
  UINT8 Offset;
  UINT8 Width;
  UINT8 Reader;
  UINT8 Owner; /* the field's kind or vendor shortcut, for the checks below */
} FieldRule;

#define FIXED_NODE_MAX_FIELDS 5

/* A node of the kind at its own length; parameter k fills Fields[k], and
   nothing after parameter FieldCount is split. */
typedef struct {
  UINT8 Kind; /* a NodeKind */
  UINT8 FieldCount;
  FieldRule Fields[FIXED_NODE_MAX_FIELDS];
} FixedNodeLayout;

/* Takes the next Count parameters from the cursor and stores each by its rule. */
VOID StoreParameters(CHAR16 **Cursor, UINT8 *Node, const FieldRule *Fields, UINTN Count);

EFI_DEVICE_PATH_PROTOCOL *ParseFixedNode(CHAR16 *Text, const FixedNodeLayout *Layout);

/* A node's parameters where its text stands: Length characters at Text,
   followed by the node's ')' or a terminator, and for a strict reading the
   keyword's syntax row (null when the reading is lenient). With Length
   NODE_PARAMETERS_UNMEASURED they end at the first ')', which the reader
   finds and, taking the node, puts in *Close: no parameter a reader takes
   holds a parenthesis. */
typedef struct {
  const CHAR16 *Text;
  UINTN Length;
  const KeywordSyntax *Strict;
  BOOLEAN StoredOrder; /* an EUI-64 is written in stored order, as efivar prints it */
  const CHAR16 **Close;
} NodeParameters;

#define NODE_PARAMETERS_UNMEASURED (~(UINTN)0)

/* Reads the node once where its text stands, each parameter for its value
   and, when strict, for its rule's verdict: TRUE with *Built when every
   parameter is in the form the formatters write (and strictly its rule
   takes it and the count is the rules' own), which the keyword's parser
   reads to the same node; FALSE, having built nothing, for the parser (and
   strictly the check first) to read it: another spelling, a refusal, no memory. */
typedef BOOLEAN (*InPlaceReader)(const NodeParameters *Parameters,
                                 EFI_DEVICE_PATH_PROTOCOL **Built);

/* Each keyword's reader, by its row of KeywordTable; null where only its parser reads it. */
extern const InPlaceReader KeywordReaders[];

BOOLEAN ReadFixedNode(const NodeParameters *Parameters, const FixedNodeLayout *Layout,
                      EFI_DEVICE_PATH_PROTOCOL **Built);

#ifdef __cplusplus
}

/* The parser and the reader of a keyword whose node is a fixed layout. */
#define FIXED_NODE_KEYWORD(Letters, Layout)                            \
  extern "C" EFI_DEVICE_PATH_PROTOCOL *Parse##Letters(CHAR16 *Text) {  \
    return ParseFixedNode(Text, &(Layout));                            \
  }                                                                    \
  extern "C" BOOLEAN Read##Letters(const NodeParameters *Parameters,   \
                                   EFI_DEVICE_PATH_PROTOCOL **Built) { \
    return ReadLayout<Layout>(Parameters, Built);                      \
  }

/* The parameters of a NodeParameters in turn. Each Take reads one once and
   gives its value; a parameter not in the formatters' form, or refused by
   the rule of its place in a strict reading, makes the cursor unclean, and
   Finish then gives the node back. */
class ParameterCursor {
 public:
  explicit ParameterCursor(const NodeParameters &Parameters)
      : Next(Parameters.Text),
        Stop(Parameters.Length != NODE_PARAMETERS_UNMEASURED ? Parameters.Text + Parameters.Length
             : *Parameters.Text == u')'                      ? Parameters.Text
                                                             : nullptr),
        Strict(Parameters.Strict),
        Close(Parameters.Close),
        Left(Stop != Parameters.Text) {}

  /* Each Take's Link is its rule's (a ParameterLink), whose verdict the
     reader gives itself; the others are read alone. */

  /* A number read as rules of Kind read it (ParameterHexNumber: always
     hexadecimal); Empty for an empty parameter or one not given. */
  UINT64 TakeNumber(UINT8 Kind, UINT64 Empty = 0, UINT8 Link = ParameterAlone);
  /* A GUID into Field, the node's own; an empty parameter leaves it zero. */
  VOID TakeGuid(UINT8 Kind, UINT8 *Field);
  /* An EISA id in letters, packed. */
  UINT32 TakeEisaId();
  /* The index of the parameter among Count words, exactly as written; Count for none. */
  UINTN TakeWord(const CHAR16 *const *Words, UINTN Count);
  /* The index among Count words as TakeWord gives it, or else, with *Word
     Count, a number where the rule's words allow any: its value, 0 for an
     empty parameter. */
  UINT64 TakeWordOrNumber(const CHAR16 *const *Words, UINTN Count, UINTN *Word);
  /* An address (ParameterIpv4 or ParameterIpv6) into Field, the node's own,
     in text order; an empty parameter leaves it zero. */
  VOID TakeAddress(UINT8 Kind, UINT8 *Field, UINT8 Link = ParameterAlone);
  /* The hexadecimal digits that are all of the parameter, at *Digits; their
     count, 0 for an empty parameter. */
  UINTN TakeHexDigits(UINT8 Kind, const CHAR16 **Digits, UINT8 Link = ParameterAlone);
  /* Eight bytes of one or two hexadecimal digits joined by '-' into Field,
     the first written last unless StoredOrder; an empty parameter leaves it zero. */
  VOID TakeEui64(UINT8 *Field, BOOLEAN StoredOrder);
  /* Whether the last parameter taken was given and not empty. */
  BOOLEAN LastFilled() const { return Filled; }
  /* After the second of two parameters the parser reads both or neither
     of, given the first's LastFilled: the reader takes both or neither. */
  VOID EndPair(BOOLEAN FirstFilled) { Clean = Clean && FirstFilled == Filled; }
  /* A node whose text the formatters do not write this way goes to its parser. */
  VOID GiveBack() { Clean = FALSE; }
  /* The reader's answer for Node (null: no memory): TRUE with *Built = Node
     when the cursor is clean, else Node is given back. */
  BOOLEAN Finish(EFI_DEVICE_PATH_PROTOCOL *Node, EFI_DEVICE_PATH_PROTOCOL **Built);

 private:
  /* The next parameter's first character, null when the text reaches it
     not or the cursor is unclean; *Rule its rule, null when lenient. */
  const CHAR16 *Begin(UINT8 Kind, const ParameterRule **Rule, UINT8 Link = ParameterAlone);
  /* The index among Count words of the parameter at At, exactly as written. */
  UINTN WordAt(const CHAR16 *At, const ParameterRule *Rule, const CHAR16 *const *Words,
               UINTN Count);
  /* The number at At as the rule reads it, the cursor moved past it. */
  UINT64 NumberAt(const CHAR16 *At, BOOLEAN Hex, const ParameterRule *Rule);
  /* Whether the parameter ends at End, a ',' or the parameters' end, and
     if so the cursor moves past it. */
  BOOLEAN EndAt(const CHAR16 *End) {
    if (End == Stop || (Stop == nullptr && *End == u')')) {
      Stop = End;
      Left = FALSE;
      return TRUE;
    }
    if (*End == u',' && (Stop == nullptr || End < Stop)) {
      Next = End + 1;
      return TRUE;
    }
    return FALSE;
  }

  const CHAR16 *Next; /* where the next parameter starts */
  const CHAR16 *Stop; /* the end of the parameters: ')' or a terminator; null until found */
  const KeywordSyntax *Strict;
  const CHAR16 **Close;
  UINTN Taken = 0; /* parameters taken, given or not */
  UINTN Given = 0; /* of those, the ones the text reaches */
  BOOLEAN Left;    /* whether the text holds a parameter at Next */
  BOOLEAN Clean = TRUE;
  BOOLEAN Filled = FALSE;
};

/* Inline, so that a reader keeps the cursor in registers. */
inline const CHAR16 *ParameterCursor::Begin(UINT8 Kind, const ParameterRule **Rule, UINT8 Link) {
  UINTN Index = Taken++;
  *Rule = nullptr;
  Filled = FALSE;
  if (!Left || !Clean) {
    return nullptr;
  }
  Given++;
  if (Strict != nullptr) {
    // The check reads a rule of another kind, or one tied to another parameter.
    *Rule = Index < Strict->RuleCount ? &Strict->Rules[Index] : nullptr;
    if (*Rule == nullptr || (*Rule)->Kind != Kind || (*Rule)->Link != Link) {
      Clean = FALSE;
      return nullptr;
    }
  }
  Filled = Next != Stop && *Next != u',' && (Stop != nullptr || *Next != u')');
  return Next;
}

inline UINT64 ParameterCursor::NumberAt(const CHAR16 *At, BOOLEAN Hex, const ParameterRule *Rule) {
  TextReading Number;
  if (Hex || !ReadShortNumber(At, &Number)) {
    Number = ReadWrittenNumber(At, Hex);
  }
  // The readers take no text longer than MaxTextLength, which reads as 0.
  if (!Number.Whole || Number.Overflow || Number.End > MaxTextLength ||
      (Rule != nullptr && Number.Value > Rule->Limit) || !EndAt(At + Number.End)) {
    Clean = FALSE;
  }
  return Number.Value;
}

inline UINT64 ParameterCursor::TakeNumber(UINT8 Kind, UINT64 Empty, UINT8 Link) {
  const ParameterRule *Rule;
  const CHAR16 *At = Begin(Kind, &Rule, Link);
  if (At == nullptr || EndAt(At)) {
    return Empty;
  }
  return NumberAt(At, Kind == ParameterHexNumber, Rule);
}

inline VOID ParameterCursor::TakeGuid(UINT8 Kind, UINT8 *Field) {
  const ParameterRule *Rule;
  const CHAR16 *At = Begin(Kind, &Rule);
  if (At == nullptr || EndAt(At)) {
    return;
  }
  // A GUID's reading stops at the first character out of place, which the
  // ',' or ')' after a shorter parameter is: nothing past it is read.
  if (TextToGuid(At, (EFI_GUID *)Field) != EFI_SUCCESS || !EndAt(At + GuidTextLength)) {
    Clean = FALSE;
  }
}

inline UINT32 ParameterCursor::TakeEisaId() {
  const ParameterRule *Rule;
  const CHAR16 *At = Begin(ParameterEisaId, &Rule);
  if (At == nullptr || EndAt(At)) {
    return 0;
  }
  // Only the letters: the 0x form, and 0, the parser and the check read their own way.
  TextReading Id = ReadEisaId(At);
  if (!Id.Whole || Id.Overflow || Id.End > MaxTextLength || At[0] == u'0' || !EndAt(At + Id.End)) {
    Clean = FALSE;
    return 0;
  }
  return EisaLetters(At[0], At[1], At[2]) | (UINT32)(UINT16)Id.Value << 16;
}

inline UINTN ParameterCursor::TakeWord(const CHAR16 *const *Words, UINTN Count) {
  const ParameterRule *Rule;
  const CHAR16 *At = Begin(ParameterWord, &Rule);
  if (At == nullptr) {
    Clean = FALSE;
    return Count;
  }
  return WordAt(At, Rule, Words, Count);
}

inline UINTN ParameterCursor::WordAt(const CHAR16 *At, const ParameterRule *Rule,
                                     const CHAR16 *const *Words, UINTN Count) {
  // The rule's words are the formatters' own, which the caller's are.
  if (Rule != nullptr && Rule->Words->Words != Words) {
    Clean = FALSE;
    return Count;
  }
  for (UINTN Found = 0; Found < Count; Found++) {
    const CHAR16 *Word = Words[Found];
    UINTN Length = 0;
    // No word holds the ')' or terminator that follows the parameters.
    while (Word[Length] != 0 && At[Length] == Word[Length]) {
      Length++;
    }
    if (Word[Length] == 0 && EndAt(At + Length)) {
      return Found;
    }
  }
  Clean = FALSE;
  return Count;
}

inline UINT64 ParameterCursor::TakeWordOrNumber(const CHAR16 *const *Words, UINTN Count,
                                                UINTN *Word) {
  const ParameterRule *Rule;
  const CHAR16 *At = Begin(ParameterWord, &Rule);
  *Word = Count;
  // The rule's words are the caller's, beside any number up to its limit.
  if (At == nullptr ||
      (Rule != nullptr && (Rule->Words->Words != Words || !Rule->Words->NumbersToo ||
                           Rule->Words->Codes != CodesAny))) {
    Clean = FALSE;
    return 0;
  }
  if (EndAt(At)) {
    return 0;
  }
  // No word begins with a digit, and the check reads no number after a blank.
  if ((UINT16)(*At - u'0') > 9) {
    *Word = WordAt(At, Rule, Words, Count);
    return 0;
  }
  return NumberAt(At, FALSE, Rule);
}

inline VOID ParameterCursor::TakeAddress(UINT8 Kind, UINT8 *Field, UINT8 Link) {
  const ParameterRule *Rule;
  const CHAR16 *At = Begin(Kind, &Rule, Link);
  if (At == nullptr || EndAt(At)) {
    return;
  }
  TextReading Address;
  if (Kind == ParameterIpv4) {
    Address = ReadIpv4Address(At);
    for (UINTN Byte = 0; Address.Whole && Byte < Ipv4AddressSize; Byte++) {
      Field[Byte] = (UINT8)(Address.Value >> (8 * (Ipv4AddressSize - 1 - Byte)));
    }
  } else {
    Address = ReadIpv6Bytes(At, Field);
  }
  // The parsers refuse an address of more characters than MaxTextLength.
  if (!Address.Whole || Address.End > MaxTextLength || !EndAt(At + Address.End)) {
    Clean = FALSE;
  }
}

inline UINTN ParameterCursor::TakeHexDigits(UINT8 Kind, const CHAR16 **Digits, UINT8 Link) {
  const ParameterRule *Rule;
  const CHAR16 *At = Begin(Kind, &Rule, Link);
  *Digits = At;
  if (At == nullptr || EndAt(At)) {
    return 0;
  }
  UINTN Count = ReadHexBytes(At).End;
  if (Count > MaxTextLength || !EndAt(At + Count)) {
    Clean = FALSE;
  }
  return Count;
}

inline VOID ParameterCursor::TakeEui64(UINT8 *Field, BOOLEAN StoredOrder) {
  const ParameterRule *Rule;
  const CHAR16 *At = Begin(ParameterEui64, &Rule);
  if (At == nullptr || EndAt(At)) {
    return;
  }
  constexpr UINTN Bytes = 8;
  UINT8 Read[Bytes];
  UINTN Index = 0;
  for (UINTN Byte = 0; Byte < Bytes; Byte++) {
    if (Byte != 0 && At[Index++] != u'-') {
      Clean = FALSE;
      return;
    }
    // Each digit is read only after the one before it was one.
    UINTN High = HexDigitOf(At[Index]);
    if (High == NotHexDigit) {
      Clean = FALSE;
      return;
    }
    UINTN Low = HexDigitOf(At[++Index]);
    Index += Low != NotHexDigit ? 1 : 0;
    Read[Byte] = (UINT8)(Low != NotHexDigit ? High << 4 | Low : High);
  }
  if (!EndAt(At + Index)) {
    Clean = FALSE;
    return;
  }
  for (UINTN Byte = 0; Byte < Bytes; Byte++) {
    Field[StoredOrder ? Byte : Bytes - 1 - Byte] = Read[Byte];
  }
}

inline BOOLEAN ParameterCursor::Finish(EFI_DEVICE_PATH_PROTOCOL *Node,
                                       EFI_DEVICE_PATH_PROTOCOL **Built) {
  // Strictly, the parameters are the rules' own: none left over, each rule
  // taken, at least the fewest given.
  const KeywordSyntax *Syntax = Strict;
  if (Syntax != nullptr &&
      (Left || Syntax->Repeats || Taken != Syntax->RuleCount || Given < Syntax->LeastParameters)) {
    Clean = FALSE;
  }
  // Unmeasured parameters the reader did not read to their ')' have no known end.
  if (Stop == nullptr) {
    Clean = FALSE;
  }
  if (Node == nullptr) {
    return FALSE;
  }
  if (!Clean) {
    ReleaseParsedNode(Node);
    return FALSE;
  }
  if (Close != nullptr) {
    *Close = Stop;
  }
  *Built = Node;
  return TRUE;
}

/* A number's low Width bytes (1, 2, 4 or 8) into its field, as the node stores them. */
inline VOID StoreLittleEndian(UINT8 *Field, UINT8 Width, UINT64 Value) {
  switch (Width) {
    case 1:
      *Field = (UINT8)Value;
      break;
    case 2:
      WriteUnaligned16(Field, (UINT16)Value);
      break;
    case 4:
      WriteUnaligned32(Field, (UINT32)Value);
      break;
    default:
      WriteUnaligned64(Field, Value);
      break;
  }
}

/* Takes the next parameter into its field of Node by the rule. */
inline VOID TakeField(ParameterCursor &Cursor, UINT8 *Node, const FieldRule &Rule) {
  UINT8 *Field = Node + Rule.Offset;
  if (Rule.Reader == FIELD_GUID) {
    Cursor.TakeGuid(ParameterGuid, Field);
    return;
  }
  UINT64 Value = Rule.Reader == FIELD_EISA_ID
                     ? Cursor.TakeEisaId()
                     : Cursor.TakeNumber(Rule.Reader == FIELD_HEX_NUMBER ? ParameterHexNumber
                                                                         : ParameterNumber);
  if (Rule.Reader == FIELD_NUMBER_MSB_FIRST) {
    Value = SwapBytes64(Value);
  }
  StoreLittleEndian(Field, Rule.Width, Value);
}

/* ReadFixedNode of one layout, its fields' places and readers constants. */
template <const FixedNodeLayout &Layout>
BOOLEAN ReadLayout(const NodeParameters *Parameters, EFI_DEVICE_PATH_PROTOCOL **Built) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewFixedNodeOf((NodeKind)Layout.Kind);
  ParameterCursor Cursor(*Parameters);
  if (Node != nullptr) {
#pragma GCC unroll 8
    for (UINTN Index = 0; Index < Layout.FieldCount; Index++) {
      TakeField(Cursor, (UINT8 *)Node, Layout.Fields[Index]);
    }
  }
  return Cursor.Finish(Node, Built);
}

/* The rule of a dictionary field, read as its value says: a number as a
   number, a GUID as a GUID; Reader names another (FIELD_HEX_NUMBER). */
constexpr UINT8 ReaderOf(UINT8 Value) {
  return Value == ValueNumberMsbFirst ? FIELD_NUMBER_MSB_FIRST
         : Value == ValueEisaId       ? FIELD_EISA_ID
         : Value == ValueGuid         ? FIELD_GUID
                                      : FIELD_NUMBER;
}
constexpr FieldRule Take(NodeFieldId Id) {
  return {(UINT8)FieldOffset(Id), (UINT8)FieldWidth(Id), ReaderOf(NodeFields[Id].Value),
          NodeFields[Id].Owner};
}
constexpr FieldRule Take(NodeFieldId Id, UINT8 Reader) {
  FieldRule Rule = Take(Id);
  Rule.Reader = Reader;
  return Rule;
}

constexpr bool FieldWidthFits(const FieldRule &Rule) {
  switch (Rule.Reader) {
    case FIELD_NUMBER:
    case FIELD_HEX_NUMBER:
      return Rule.Width == 1 || Rule.Width == 2 || Rule.Width == 4 || Rule.Width == 8;
    case FIELD_NUMBER_MSB_FIRST:
      return Rule.Width == 8;
    case FIELD_EISA_ID:
      return Rule.Width == 4;
    case FIELD_GUID:
      return Rule.Width == 16;
    default:
      return false;
  }
}

/* Every field after the header, inside the node, of a width its reader
   fills, and no two fields overlapping: checked where each layout is defined. */
constexpr bool FieldsAreSound(const FieldRule *Fields, UINTN Count, UINTN Length) {
  for (UINTN Index = 0; Index < Count; Index++) {
    const FieldRule &Rule = Fields[Index];
    if (Rule.Offset < sizeof(EFI_DEVICE_PATH_PROTOCOL) || Rule.Offset + Rule.Width > Length ||
        !FieldWidthFits(Rule)) {
      return false;
    }
    for (UINTN Other = 0; Other < Index; Other++) {
      if (Rule.Offset < Fields[Other].Offset + Fields[Other].Width &&
          Fields[Other].Offset < Rule.Offset + Rule.Width) {
        return false;
      }
    }
  }
  return true;
}

/* ... and each a field of the layout's kind. */
constexpr bool LayoutIsSound(const FixedNodeLayout &Layout) {
  for (UINTN Index = 0; Index < Layout.FieldCount && Index < FIXED_NODE_MAX_FIELDS; Index++) {
    if (Layout.Fields[Index].Owner != Layout.Kind) {
      return false;
    }
  }
  return Layout.FieldCount <= FIXED_NODE_MAX_FIELDS &&
         FieldsAreSound(Layout.Fields, Layout.FieldCount, NodeKinds[Layout.Kind].Length);
}
#endif

#endif
