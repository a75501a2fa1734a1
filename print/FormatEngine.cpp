/* One pass over the format. Every field, literal characters included, is laid
   out as [spaces] [prefix zeros | spaces] content [spaces]; pads go straight
   to the output through FillCharacters, and a full buffer cuts the field
   wherever it stands. */
#include "print/FormatEngine.h"

#include "devpath/Memory.h"
#include "devpath/TextScan.h"
#include "print/StatusText.h"

namespace {

constexpr UINTN MaxUintn = ~(UINTN)0;

constexpr const CHAR8 NullStringText[] = "<null string>";
constexpr const CHAR8 NullGuidText[] = "<null guid>";
constexpr const CHAR8 NullTimeText[] = "<null time>";
constexpr const CHAR8 GuidFormat[] = "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x";
constexpr const CHAR8 TimeFormat[] = "%02d/%02d/%04d  %02d:%02d";
constexpr const CHAR8 StatusFallbackFormat[] = "%08X";
constexpr const CHAR8 DigitCharacters[] = "0123456789ABCDEF";
constexpr const CHAR8 CarriageReturnLineFeed[] = "\r\n";
constexpr const CHAR8 CarriageReturn[] = "\r";

// GUID, time and status texts are rendered here before they become a field.
constexpr UINTN RenderedCapacity = 38;
static_assert(sizeof("7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B") <= RenderedCapacity,
              "a GUID text fits");
static_assert(sizeof("255/255/65535  255:255") <= RenderedCapacity, "the widest time fits");

// The widest number: 20 decimal digits of 2^64 - 1 with a comma per three.
constexpr UINTN DecimalDigitCount(UINT64 Value) {
  UINTN Count = 1;
  while (Value >= 10) {
    Value /= 10;
    Count++;
  }
  return Count;
}
constexpr UINTN WidestDigits = DecimalDigitCount(~(UINT64)0);
constexpr UINTN NumberCapacity = WidestDigits + (WidestDigits - 1) / 3;
static_assert(NumberCapacity == 20 + 6, "digits and commas of the widest number");

enum : UINT32 {
  LeftJustify = 1u << 0,
  PlusSign = 1u << 1,
  SpaceSign = 1u << 2,
  GroupDigits = 1u << 3,
  LongValue = 1u << 4,
  ZeroPad = 1u << 5,
  PrecisionGiven = 1u << 6,
  WidthGiven = 1u << 7,
};

struct Directive {
  UINT32 Flags = 0;
  UINTN Width = 0;
  UINTN Precision = 1;
  CHAR8 Prefix = 0;  // '+', ' ' or '-' before a number; 0 for none
};

// Characters of either width, read byte-wise: a text may sit unaligned in a node.
struct Text {
  const UINT8 *Characters;
  UINTN CharacterSize;
  UINTN Length;

  UINT16 At(UINTN Index) const {
    return CharacterSize == 2 ? ReadUnaligned16(Characters + 2 * Index) : Characters[Index];
  }
};

// The text of a string argument: up to its terminator, or up to Limit characters.
Text MeasuredText(const VOID *Characters, UINTN CharacterSize, UINTN Limit) {
  Text Result = {(const UINT8 *)Characters, CharacterSize, 0};
  while (Result.Length < Limit && Result.At(Result.Length) != 0) {
    Result.Length++;
  }
  return Result;
}

struct FormatCursor {
  const UINT8 *Position;
  UINTN CharacterSize;

  UINT16 Peek() const { return CharacterSize == 2 ? ReadUnaligned16(Position) : *Position; }
  UINT16 Next() {
    UINT16 Character = Peek();
    Position += CharacterSize;
    return Character;
  }
};

// One character: its low byte, then its high byte in UCS-2 output.
inline CHAR8 *StoreCharacter(CHAR8 *Position, UINT16 Character, UINTN Width) {
  Position[0] = (CHAR8)(Character & 0xFF);
  if (Width == 2) {
    Position[1] = (CHAR8)(Character >> 8);
  }
  return Position + Width;
}

struct Output {
  CHAR8 *Start;
  CHAR8 *Position;
  CHAR8 *End;  // the terminator's slot
  UINTN Width;
  bool CountOnly;
  UINTN Counted;

  bool Full() const { return !CountOnly && Position >= End; }

  void Repeat(UINT16 Character, UINTN Count) {
    if (CountOnly) {
      Counted = Count > MaxUintn - Counted ? MaxUintn : Counted + Count;
      return;
    }
    UINTN Room = (UINTN)(End - Position) / Width;
    Position = FillCharacters(Position, End, (INTN)(Count < Room ? Count : Room), Character, Width);
  }

  void PutOne(UINT16 Character) {
    if (CountOnly) {
      Repeat(0, 1);
    } else {
      Position = StoreCharacter(Position, Character, Width);
    }
  }

  void Put(const Text &Content) {
    if (CountOnly) {
      Repeat(0, Content.Length);
      return;
    }
    for (UINTN Index = 0; Index < Content.Length && Position < End; Index++) {
      Position = StoreCharacter(Position, Content.At(Index), Width);
    }
  }

  UINTN Result() const { return CountOnly ? Counted : (UINTN)(Position - Start) / Width; }
};

UINTN SaturatingIncrement(UINTN Value) {
  return Value == MaxUintn ? Value : Value + 1;
}

// Numbers pad with zeros after their prefix, everything else with spaces.
void PutField(Output *Out, const Directive &Field, const Text &Content, bool IsNumber) {
  UINTN Length = Content.Length + (Field.Prefix != 0);
  UINTN Wide = Field.Precision > Length ? Field.Precision : Length;
  UINTN Pad = Field.Width > Wide ? Field.Width - Wide : 0;
  bool Padded = (Field.Flags & WidthGiven) != 0;
  bool Left = (Field.Flags & LeftJustify) != 0;

  if (Padded && !Left) {
    Out->Repeat(' ', Pad);
  }
  if (Field.Prefix != 0) {
    Out->Repeat((UINT8)Field.Prefix, 1);
  }
  Out->Repeat(IsNumber ? '0' : ' ', Wide - Length);
  Out->Put(Content);
  if (Padded && Left) {
    Out->Repeat(' ', Pad);
  }
}

Text AsciiText(const CHAR8 *Characters, UINTN Length) {
  return Text{(const UINT8 *)Characters, 1, Length};
}

// A literal, a %c or an unknown conversion: one character (none for %c of 0),
// or a line end, which takes a following partner character with it.
void PutCharacter(Output *Out, const Directive &Field, UINT16 Character, FormatCursor *Format) {
  UINT8 Bytes[2] = {(UINT8)Character, (UINT8)(Character >> 8)};
  Text Content = {Bytes, 2, Character != 0};
  if (Format != nullptr && Character == '\n') {
    if (Format->Peek() == '\r') {
      Format->Next();
    }
    Content = AsciiText(CarriageReturnLineFeed, 2);
  } else if (Format != nullptr && Character == '\r') {
    if (Format->Peek() == '\n') {
      Format->Next();
      Content = AsciiText(CarriageReturnLineFeed, 2);
    } else {
      Content = AsciiText(CarriageReturn, 1);
    }
  }
  PutField(Out, Field, Content, false);
}

void PutNumber(Output *Out, Directive Field, UINT16 Conversion, va_list *Arguments) {
  if (Conversion == 'p') {
    Field.Flags &= ~(PlusSign | SpaceSign);
    Field.Flags |= LongValue;
  }
  if (Conversion == 'X' || Conversion == 'p') {
    Field.Flags |= ZeroPad;
  }
  if (Conversion == 'u') {
    Field.Flags &= ~PlusSign;
  }

  UINT64 Value;
  if (Field.Flags & LongValue) {
    Value = va_arg(*Arguments, UINT64);
  } else if (Conversion == 'd') {
    Value = (UINT64)(INT64)(INT32)va_arg(*Arguments, UINT32);
  } else {
    Value = va_arg(*Arguments, UINT32);
  }

  Field.Prefix = (Field.Flags & PlusSign) ? '+' : (Field.Flags & SpaceSign) ? ' ' : 0;
  if (Conversion == 'd' && (INT64)Value < 0) {
    Field.Prefix = '-';
    Value = 0 - Value;
  }

  bool Decimal = Conversion == 'd' || Conversion == 'u';
  bool Grouped = Decimal && (Field.Flags & GroupDigits);
  if (Grouped) {
    Field.Flags &= ~ZeroPad;
    Field.Precision = 1;
  }

  // Least significant first, from the end of the buffer backwards; each radix
  // gets its own loop so that no digit costs a division by a variable.
  CHAR8 Digits[NumberCapacity];
  CHAR8 *First = Digits + NumberCapacity;
  if (Value != 0 || Field.Precision != 0) {
    if (Decimal) {
      UINTN Count = 0;
      do {
        if (Grouped && Count != 0 && Count % 3 == 0) {
          *--First = ',';
        }
        *--First = DigitCharacters[Value % 10];
        Value /= 10;
        Count++;
      } while (Value != 0);
    } else {
      do {
        *--First = DigitCharacters[Value & 15];
        Value >>= 4;
      } while (Value != 0);
    }
  }

  if (Field.Prefix != 0) {
    Field.Precision = SaturatingIncrement(Field.Precision);
  }
  if ((Field.Flags & (ZeroPad | WidthGiven)) == (ZeroPad | WidthGiven) &&
      (Field.Flags & (PrecisionGiven | LeftJustify)) == 0) {
    Field.Precision = Field.Width;
  }
  PutField(Out, Field, AsciiText(First, (UINTN)(Digits + NumberCapacity - First)), true);
}

// %g, %t and %r are printed as ASCII into Rendered first; returns its text.
const CHAR8 *RenderGuid(CHAR8 *Rendered, const VOID *Guid) {
  if (Guid == nullptr) {
    return NullGuidText;
  }
  const UINT8 *Byte = (const UINT8 *)Guid;
  PrintToBuffer(Rendered, RenderedCapacity, 0, GuidFormat, ReadUnaligned32(Byte),
                (UINT32)ReadUnaligned16(Byte + 4), (UINT32)ReadUnaligned16(Byte + 6),
                (UINT32)Byte[8], (UINT32)Byte[9], (UINT32)Byte[10], (UINT32)Byte[11],
                (UINT32)Byte[12], (UINT32)Byte[13], (UINT32)Byte[14], (UINT32)Byte[15]);
  return Rendered;
}

const CHAR8 *RenderTime(CHAR8 *Rendered, const VOID *Time) {
  if (Time == nullptr) {
    return NullTimeText;
  }
  const UINT8 *Byte = (const UINT8 *)Time;
  PrintToBuffer(Rendered, RenderedCapacity, 0, TimeFormat, (UINT32)Byte[2], (UINT32)Byte[3],
                (UINT32)ReadUnaligned16(Byte), (UINT32)Byte[4], (UINT32)Byte[5]);
  return Rendered;
}

const CHAR8 *RenderStatus(CHAR8 *Rendered, EFI_STATUS Status) {
  const CHAR8 *Known = KnownStatusText(Status);
  if (Known != nullptr) {
    return Known;
  }
  // The fallback directive reads 32 bits: only the low half is printed.
  PrintToBuffer(Rendered, RenderedCapacity, 0, StatusFallbackFormat, (UINT32)Status);
  return Rendered;
}

// A string field: without a precision it takes the whole text and no padding.
void PutString(Output *Out, Directive Field, UINT16 Conversion, va_list *Arguments) {
  CHAR8 Rendered[RenderedCapacity];
  const VOID *Characters;
  UINTN CharacterSize = 1;
  switch (Conversion) {
    case 's':
    case 'S':
      Characters = va_arg(*Arguments, const CHAR16 *);
      CharacterSize = 2;
      if (Characters == nullptr) {
        Characters = NullStringText;
        CharacterSize = 1;
      }
      break;
    case 'a':
      Characters = va_arg(*Arguments, const CHAR8 *);
      if (Characters == nullptr) {
        Characters = NullStringText;
      }
      break;
    case 'g':
      Characters = RenderGuid(Rendered, va_arg(*Arguments, const VOID *));
      break;
    case 't':
      Characters = RenderTime(Rendered, va_arg(*Arguments, const VOID *));
      break;
    default:
      Characters = RenderStatus(Rendered, va_arg(*Arguments, UINT64));
      break;
  }
  if ((Field.Flags & PrecisionGiven) == 0) {
    Field.Precision = 0;
  }
  UINTN Limit = (Field.Flags & PrecisionGiven) ? Field.Precision : MaxUintn;
  PutField(Out, Field, MeasuredText(Characters, CharacterSize, Limit), false);
}

UINTN ReadDecimalRun(UINT16 First, FormatCursor *Format) {
  UINTN Value = First - '0';
  while (Format->Peek() >= '0' && Format->Peek() <= '9') {
    UINTN Digit = Format->Next() - '0';
    Value = Value > (MaxUintn - Digit) / 10 ? MaxUintn : Value * 10 + Digit;
  }
  return Value;
}

// Handles one directive after its '%'; false when the format ended inside it.
bool PutDirective(Output *Out, FormatCursor *Format, va_list *Arguments) {
  Directive Field;
  bool InPrecision = false;
  for (;;) {
    UINT16 Character = Format->Next();
    switch (Character) {
      case '-':
        Field.Flags |= LeftJustify;
        break;
      case '+':
        Field.Flags |= PlusSign;
        break;
      case ' ':
        Field.Flags |= SpaceSign;
        break;
      case ',':
        Field.Flags |= GroupDigits;
        break;
      case 'l':
      case 'L':
        Field.Flags |= LongValue;
        break;
      case '.':
        Field.Flags |= PrecisionGiven;
        Field.Precision = 0;
        InPrecision = true;
        break;
      case '*':
        if (InPrecision) {
          Field.Precision = va_arg(*Arguments, UINT64);
        } else {
          Field.Width = va_arg(*Arguments, UINT64);
          Field.Flags |= WidthGiven;
        }
        break;
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9':
        if (InPrecision) {
          Field.Precision = ReadDecimalRun(Character, Format);
        } else {
          if (Character == '0') {
            Field.Flags |= ZeroPad;
          }
          Field.Width = ReadDecimalRun(Character, Format);
          Field.Flags |= WidthGiven;
        }
        break;
      case 0:
        Field.Precision = 0;
        PutField(Out, Field, AsciiText(nullptr, 0), false);
        return false;
      case 'd':
      case 'u':
      case 'x':
      case 'X':
      case 'p':
        PutNumber(Out, Field, Character, Arguments);
        return true;
      case 's':
      case 'S':
      case 'a':
      case 'g':
      case 't':
      case 'r':
        PutString(Out, Field, Character, Arguments);
        return true;
      case 'c':
        PutCharacter(Out, Field, (UINT16)va_arg(*Arguments, UINT32), nullptr);
        return true;
      default:
        PutCharacter(Out, Field, Character, Format);
        return true;
    }
  }
}

}  // namespace

extern "C" CHAR8 *FillCharacters(CHAR8 *Position, CHAR8 *End, INTN Count, UINT16 Character,
                                 UINTN Width) {
  UINTN Step = Width == 2 ? 2 : 1;
  for (; Count > 0 && Position < End && (UINTN)(End - Position) >= Step; Count--) {
    Position = StoreCharacter(Position, Character, Step);
  }
  return Position;
}

extern "C" UINTN FormatEngine(VOID *Buffer, UINTN Count, UINTN Flags, const VOID *Format,
                              va_list Arguments) {
  bool CountOnly = (Flags & FORMAT_COUNT_ONLY) != 0;
  bool Ucs2Format = (Flags & FORMAT_FORMAT_UCS2) != 0;
  if (Format == nullptr || (!CountOnly && (Count == 0 || Buffer == nullptr)) ||
      Count > MaxTextLength) {
    return 0;
  }
  UINTN FormatLength = Ucs2Format ? TextLength((const CHAR16 *)Format, MaxTextLength + 1)
                                  : AsciiTextLength((const CHAR8 *)Format);
  if (FormatLength > MaxTextLength) {
    return 0;
  }

  Output Out = {};
  Out.Width = (Flags & FORMAT_OUTPUT_UCS2) ? 2 : 1;
  Out.CountOnly = CountOnly;
  if (!CountOnly) {
    Out.Start = Out.Position = (CHAR8 *)Buffer;
    Out.End = Out.Start + Out.Width * (Count - 1);
  }

  FormatCursor Cursor = {(const UINT8 *)Format, Ucs2Format ? (UINTN)2 : (UINTN)1};
  va_list Remaining;
  va_copy(Remaining, Arguments);
  while (!Out.Full()) {
    UINT16 Character = Cursor.Next();
    if (Character == 0) {
      break;
    }
    if (Character == '%') {
      if (!PutDirective(&Out, &Cursor, &Remaining)) {
        break;
      }
    } else if (Character == '\n' || Character == '\r') {
      PutCharacter(&Out, Directive(), Character, &Cursor);
    } else {
      // A plain character's field is the character alone.
      Out.PutOne(Character);
    }
  }
  va_end(Remaining);

  if (!CountOnly) {
    Out.Position[0] = 0;
    if (Out.Width == 2) {
      Out.Position[1] = 0;
    }
  }
  return Out.Result();
}

extern "C" UINTN PrintToText(CHAR16 *Buffer, UINTN Size, const CHAR16 *Format, ...) {
  va_list Arguments;
  va_start(Arguments, Format);
  UINTN Written =
      FormatEngine(Buffer, Size / 2, FORMAT_OUTPUT_UCS2 | FORMAT_FORMAT_UCS2, Format, Arguments);
  va_end(Arguments);
  return Written;
}

extern "C" UINTN PrintToBuffer(VOID *Buffer, UINTN Count, UINTN Flags, const VOID *Format, ...) {
  va_list Arguments;
  va_start(Arguments, Format);
  UINTN Written = FormatEngine(Buffer, Count, Flags, Format, Arguments);
  va_end(Arguments);
  return Written;
}
