#include "fromtext/FixedNode.h"

#include "devpath/GuidText.h"
#include "devpath/TextScan.h"
#include "fromtext/ParameterText.h"
#include "fromtext/Parsers.h"

static inline VOID StoreLittleEndian(UINT8 *Field, UINT8 Width, UINT64 Value) {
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

static VOID StoreField(UINT8 *Node, const FieldRule &Rule, const CHAR16 *Text) {
  UINT8 *Field = Node + Rule.Offset;
  switch (Rule.Reader) {
    case FIELD_NUMBER:
      StoreLittleEndian(Field, Rule.Width, NumberFromText(Text));
      break;
    case FIELD_HEX_NUMBER:
      StoreLittleEndian(Field, Rule.Width, HexNumberFromText(Text));
      break;
    case FIELD_NUMBER_MSB_FIRST:
      WriteUnaligned64(Field, SwapBytes64(NumberFromText(Text)));
      break;
    case FIELD_EISA_ID:
      WriteUnaligned32(Field, TextToEisaId(Text));
      break;
    case FIELD_GUID:
      StoreGuid(Field, Text);
      break;
  }
}

extern "C" VOID StoreParameters(CHAR16 **Cursor, UINT8 *Node, const FieldRule *Fields,
                                UINTN Count) {
  for (UINTN Index = 0; Index < Count; Index++) {
    StoreField(Node, Fields[Index], NextParameter(Cursor));
  }
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseFixedNode(CHAR16 *Text, const FixedNodeLayout *Layout) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNodeOf((NodeKind)Layout->Kind);
  if (Node == nullptr) {
    return nullptr;
  }
  StoreParameters(&Text, (UINT8 *)Node, Layout->Fields, Layout->FieldCount);
  return Node;
}

const ParameterRule *ParameterCursor::NextRule(UINT8 Kind) {
  UINTN Index = Taken++;
  Given += Next <= In.Length ? 1 : 0;
  if (In.Strict == nullptr) {
    return nullptr;
  }
  // The check reads a rule of another kind, or one tied to another parameter.
  const ParameterRule *Rule = Index < In.Strict->RuleCount ? &In.Strict->Rules[Index] : nullptr;
  if (Rule == nullptr || Rule->Kind != Kind || Rule->Link != ParameterAlone) {
    Clean = FALSE;
  }
  return Rule;
}

UINT64 ParameterCursor::TakeNumber(UINT8 Kind, UINT64 Empty) {
  const ParameterRule *Rule = NextRule(Kind);
  UINTN Start = Next;
  if (Start > In.Length) {
    return Empty;
  }
  if (EndsAt(Start)) {
    Next = Start + 1;
    return Empty;
  }
  const CHAR16 *At = In.Text + Start;
  BOOLEAN Hex = Kind == ParameterHexNumber;
  TextReading Number;
  if (Hex || !ReadShortNumber(At, &Number)) {
    Number = ReadWrittenNumber(At, Hex);
  }
  UINTN End = Start + Number.End;
  // The readers take no text longer than MaxTextLength, which reads as 0.
  if (!Number.Whole || Number.Overflow || !EndsAt(End) || Number.End > MaxTextLength ||
      (Rule != nullptr && Number.Value > Rule->Limit)) {
    Clean = FALSE;
  }
  Next = End + 1;
  return Number.Value;
}

VOID ParameterCursor::TakeGuid(UINT8 Kind, UINT8 *Field) {
  NextRule(Kind);
  UINTN Start = Next;
  if (Start > In.Length) {
    return;
  }
  if (EndsAt(Start)) {
    Next = Start + 1;
    return;
  }
  // A GUID's reading stops at the first character out of place, which the
  // ',' or ')' after a shorter parameter is: nothing past it is read.
  UINTN End = Start + GuidTextLength;
  if (TextToGuid(In.Text + Start, (EFI_GUID *)Field) != EFI_SUCCESS || !EndsAt(End)) {
    Clean = FALSE;
  }
  Next = End + 1;
}

UINT32 ParameterCursor::TakeEisaId() {
  NextRule(ParameterEisaId);
  UINTN Start = Next;
  if (Start > In.Length) {
    return 0;
  }
  if (EndsAt(Start)) {
    Next = Start + 1;
    return 0;
  }
  // Only the letters: the 0x form, and 0, the parser and the check read their own way.
  const CHAR16 *At = In.Text + Start;
  TextReading Id = ReadEisaId(At);
  UINTN End = Start + Id.End;
  Next = End + 1;
  if (!Id.Whole || Id.Overflow || !EndsAt(End) || Id.End > MaxTextLength || At[0] == u'0') {
    Clean = FALSE;
    return 0;
  }
  return EisaLetters(At[0], At[1], At[2]) | (UINT32)(UINT16)Id.Value << 16;
}

UINTN ParameterCursor::TakeWord(const CHAR16 *const *Words, UINTN Count) {
  const ParameterRule *Rule = NextRule(ParameterWord);
  UINTN Found = Count;
  if (Next <= In.Length) {
    const CHAR16 *At = In.Text + Next;
    for (UINTN Index = 0; Index < Count && Found == Count; Index++) {
      UINTN Length = 0;
      while (Words[Index][Length] != 0 && Next + Length < In.Length &&
             At[Length] == Words[Index][Length]) {
        Length++;
      }
      if (Words[Index][Length] == 0 && EndsAt(Next + Length)) {
        Found = Index;
        Next += Length + 1;
      }
    }
  }
  // The rule's words are the formatters' own, which the caller's are.
  if (Found == Count || (Rule != nullptr && Rule->Words->Words != Words)) {
    Clean = FALSE;
  }
  return Found;
}

BOOLEAN ParameterCursor::Finish(EFI_DEVICE_PATH_PROTOCOL *Node, EFI_DEVICE_PATH_PROTOCOL **Built) {
  // Strictly, the parameters are the rules' own: none left over, each rule
  // taken, at least the fewest given.
  const KeywordSyntax *Syntax = In.Strict;
  if (Syntax != nullptr && (Next <= In.Length || Syntax->Repeats || Taken != Syntax->RuleCount ||
                            Given < Syntax->LeastParameters)) {
    Clean = FALSE;
  }
  if (Node == nullptr) {
    return FALSE;
  }
  if (!Clean) {
    ReleaseParsedNode(Node);
    return FALSE;
  }
  *Built = Node;
  return TRUE;
}

extern "C" BOOLEAN ReadFixedNode(const NodeParameters *Parameters, const FixedNodeLayout *Layout,
                                 EFI_DEVICE_PATH_PROTOCOL **Built) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNodeOf((NodeKind)Layout->Kind);
  ParameterCursor Cursor(*Parameters);
  for (UINTN Index = 0; Node != nullptr && Index < Layout->FieldCount; Index++) {
    const FieldRule &Rule = Layout->Fields[Index];
    UINT8 *Field = (UINT8 *)Node + Rule.Offset;
    if (Rule.Reader == FIELD_GUID) {
      Cursor.TakeGuid(ParameterGuid, Field);
      continue;
    }
    UINT64 Value = Rule.Reader == FIELD_EISA_ID
                       ? Cursor.TakeEisaId()
                       : Cursor.TakeNumber(Rule.Reader == FIELD_HEX_NUMBER ? ParameterHexNumber
                                                                           : ParameterNumber);
    StoreLittleEndian(Field, Rule.Width,
                      Rule.Reader == FIELD_NUMBER_MSB_FIRST ? SwapBytes64(Value) : Value);
  }
  return Cursor.Finish(Node, Built);
}
