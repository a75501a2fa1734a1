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

VOID ParameterCursor::TakeGuid(UINT8 Kind, UINT8 *Field) {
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

UINT32 ParameterCursor::TakeEisaId() {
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

UINTN ParameterCursor::TakeWord(const CHAR16 *const *Words, UINTN Count) {
  const ParameterRule *Rule;
  const CHAR16 *At = Begin(ParameterWord, &Rule);
  // The rule's words are the formatters' own, which the caller's are.
  if (At == nullptr || (Rule != nullptr && Rule->Words->Words != Words)) {
    Clean = FALSE;
    return Count;
  }
  for (UINTN Found = 0; Found < Count; Found++) {
    const CHAR16 *Word = Words[Found];
    UINTN Length = 0;
    while (Word[Length] != 0 && At + Length < Stop && At[Length] == Word[Length]) {
      Length++;
    }
    if (Word[Length] == 0 && EndAt(At + Length)) {
      return Found;
    }
  }
  Clean = FALSE;
  return Count;
}

BOOLEAN ParameterCursor::Finish(EFI_DEVICE_PATH_PROTOCOL *Node, EFI_DEVICE_PATH_PROTOCOL **Built) {
  // Strictly, the parameters are the rules' own: none left over, each rule
  // taken, at least the fewest given.
  const KeywordSyntax *Syntax = Strict;
  if (Syntax != nullptr &&
      (Left || Syntax->Repeats || Taken != Syntax->RuleCount || Given < Syntax->LeastParameters)) {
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
    TakeField(Cursor, (UINT8 *)Node, Layout->Fields[Index]);
  }
  return Cursor.Finish(Node, Built);
}
