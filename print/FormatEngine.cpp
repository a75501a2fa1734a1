/* One pass over the format. Every field, literal characters included, is laid
   out as [spaces] [prefix zeros | spaces] content [spaces]; pads go straight
   to the output through FillCharacters, and a full buffer cuts the field
   wherever it stands.

   The loop is compiled once per format width, output width and mode, so no
   character pays for a test of any of them; the common fields (a number or a
   text with no width) take a short path, and the rest of the directive
   syntax costs only the directives that use it. */
#include "print/FormatEngine.h"

#include "devpath/GuidText.h"
#include "devpath/Memory.h"
#include "print/StatusText.h"

/* Built for speed, each pairing of format width and output width has a loop
   of its own, with number fields inlined into it. Built for size or without
   optimisation (the driver image), where those loops would only add code,
   one loop reads both widths at run time. Tests build both forms. Only the
   host's optimised build is built for speed: it measures and copies texts
   with the host's strnlen and memmove, which no image links. */
#ifndef FORMAT_ENGINE_FOR_SIZE
#if defined(__OPTIMIZE_SIZE__) || !defined(__OPTIMIZE__)
#define FORMAT_ENGINE_FOR_SIZE 1
#else
#define FORMAT_ENGINE_FOR_SIZE 0
#endif
#endif
#if FORMAT_ENGINE_FOR_SIZE
#define SPEED_INLINE inline
#else
#define SPEED_INLINE inline __attribute__((always_inline))
extern "C" UINTN strnlen(const char *Text, UINTN Most);
#endif

namespace {

constexpr UINTN MaxUintn = ~(UINTN)0;

constexpr const CHAR8 NullStringText[] = "<null string>";
constexpr const CHAR8 NullGuidText[] = "<null guid>";
constexpr const CHAR8 NullTimeText[] = "<null time>";
constexpr const CHAR8 TimeFormat[] = "%02d/%02d/%04d  %02d:%02d";
constexpr const CHAR8 StatusFallbackFormat[] = "%08X";
constexpr const CHAR8 DigitCharacters[] = "0123456789ABCDEF";
constexpr const CHAR8 CarriageReturnLineFeed[] = "\r\n";
constexpr const CHAR8 CarriageReturn[] = "\r";

// GUID, time and status texts are rendered here before they become a field.
constexpr UINTN RenderedCapacity = 38;
static_assert(sizeof("7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B") == GuidTextLength + 1);
static_assert(GuidTextLength + 1 <= RenderedCapacity, "a GUID text fits");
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

// "00" to "99": decimal numbers are written two digits a division.
struct DigitPairTable {
  CHAR8 Pairs[200];
  constexpr DigitPairTable() : Pairs() {
    for (UINTN Value = 0; Value < 100; Value++) {
      Pairs[2 * Value] = (CHAR8)('0' + Value / 10);
      Pairs[2 * Value + 1] = (CHAR8)('0' + Value % 10);
    }
  }
};
constexpr DigitPairTable DigitPairs;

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

Text AsciiText(const CHAR8 *Characters, UINTN Length) {
  return Text{(const UINT8 *)Characters, 1, Length};
}

// The text of a string argument: up to its terminator, or up to Limit characters.
Text MeasuredText(const VOID *Characters, UINTN CharacterSize, UINTN Limit) {
  Text Result = {(const UINT8 *)Characters, CharacterSize, 0};
  if (CharacterSize == 1) {
    while (Result.Length < Limit && Result.Characters[Result.Length] != 0) {
      Result.Length++;
    }
  } else {
    while (Result.Length < Limit && ReadUnaligned16(Result.Characters + 2 * Result.Length) != 0) {
      Result.Length++;
    }
  }
  return Result;
}

// FixedSize 1 or 2 is the format's character size; 0 takes it from RuntimeSize.
// Limit is the first character past the longest format accepted, which is
// never read: every read that a written character does not pay for (a
// directive's, a line end's partner) tests it first.
template <UINTN FixedSize>
struct FormatCursor {
  const UINT8 *Position;
  UINTN RuntimeSize;
  const UINT8 *Limit;

  UINTN Size() const { return FixedSize != 0 ? FixedSize : RuntimeSize; }
  bool More() const { return Position < Limit; }
  UINT16 Peek() const { return Size() == 2 ? ReadUnaligned16(Position) : *Position; }
  // The next character, or 0 at the limit.
  UINT16 PeekBounded() const { return More() ? Peek() : 0; }
  UINT16 Next() {
    UINT16 Character = Peek();
    Position += Size();
    return Character;
  }
  // Whether the last character read was the format's terminator.
  bool Ended() const {
    const UINT8 *Last = Position - Size();
    return (Size() == 2 ? ReadUnaligned16(Last) : *Last) == 0;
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

template <UINTN SourceSize>
inline UINT16 CharacterAt(const UINT8 *Characters, UINTN Index) {
  return SourceSize == 2 ? ReadUnaligned16(Characters + 2 * Index) : (UINT16)Characters[Index];
}

// FixedWidth 1 or 2 is the output width; 0 takes it from RuntimeWidth.
template <UINTN FixedWidth, bool CountOnly>
struct Output {
  CHAR8 *Start;
  CHAR8 *Position;
  CHAR8 *End;  // the terminator's slot
  UINTN Counted;
  UINTN RuntimeWidth;

  static constexpr bool IsCounting = CountOnly;

  UINTN Width() const { return FixedWidth != 0 ? FixedWidth : RuntimeWidth; }

  bool Full() const { return !CountOnly && Position >= End; }
  UINTN Room() const { return (UINTN)(End - Position) / Width(); }

  void Count(UINTN Characters) {
    Counted = Characters > MaxUintn - Counted ? MaxUintn : Counted + Characters;
  }

  void Repeat(UINT16 Character, UINTN Characters) {
    if constexpr (CountOnly) {
      Count(Characters);
    } else {
      UINTN Fits = Room();
      Position = FillCharacters(Position, End, (INTN)(Characters < Fits ? Characters : Fits),
                                Character, Width());
    }
  }

  // Only while the output is not full.
  void PutOne(UINT16 Character) {
    if constexpr (CountOnly) {
      Count(1);
    } else {
      Position = StoreCharacter(Position, Character, Width());
    }
  }

  // Characters of one width, as many as fit: copied as a block when they
  // have the output's width.
  template <UINTN SourceSize>
  void PutCharacters(const UINT8 *Characters, UINTN Length) {
    if constexpr (CountOnly) {
      Count(Length);
    } else {
      UINTN Fits = Room();
      Length = Length < Fits ? Length : Fits;
      if (SourceSize == Width()) {
#if FORMAT_ENGINE_FOR_SIZE
        CopyBytes(Position, Characters, Length * SourceSize);
#else
        // The host's own copy, which takes a short run in a few moves.
        __builtin_memmove(Position, Characters, Length * SourceSize);
#endif
        Position += Length * SourceSize;
        return;
      }
      for (UINTN Index = 0; Index < Length; Index++) {
        UINT16 Character =
            SourceSize == 2 ? ReadUnaligned16(Characters + 2 * Index) : (UINT16)Characters[Index];
        Position = StoreCharacter(Position, Character, Width());
      }
    }
  }

  void Put(const Text &Content) {
    if (Content.CharacterSize == 2) {
      PutCharacters<2>(Content.Characters, Content.Length);
    } else {
      PutCharacters<1>(Content.Characters, Content.Length);
    }
  }

  // A whole terminated text with no field around it, as much as fits: measured
  // four characters a step, each read only once the one before it proved not
  // to be the terminator, then copied as a block when it has the output's width.
  template <UINTN SourceSize>
  void PutTerminated(const UINT8 *Characters) {
    if constexpr (CountOnly) {
      Count(MeasuredText(Characters, SourceSize, MaxUintn).Length);
    } else {
      UINTN Fits = Room();
      UINTN Length = 0;
#if !FORMAT_ENGINE_FOR_SIZE
      if constexpr (SourceSize == 1) {
        PutCharacters<1>(Characters, strnlen((const char *)Characters, Fits));
        return;
      }
#endif
      UINTN Steps = Fits / 4 * 4;
      while (Length != Steps && CharacterAt<SourceSize>(Characters, Length) != 0 &&
             CharacterAt<SourceSize>(Characters, Length + 1) != 0 &&
             CharacterAt<SourceSize>(Characters, Length + 2) != 0 &&
             CharacterAt<SourceSize>(Characters, Length + 3) != 0) {
        Length += 4;
      }
      while (Length < Fits && CharacterAt<SourceSize>(Characters, Length) != 0) {
        Length++;
      }
      PutCharacters<SourceSize>(Characters, Length);
    }
  }

  UINTN Result() const {
    return CountOnly ? Counted : (UINTN)(Position - Start) / Width();
  }
};

// A '*' value is 64 bits on every architecture; a field wider than UINTN
// holds is as wide as one can be.
inline UINTN SaturatedUintn(UINT64 Value) {
  return Value > (UINT64)MaxUintn ? MaxUintn : (UINTN)Value;
}

UINTN SaturatingIncrement(UINTN Value) {
  return Value == MaxUintn ? Value : Value + 1;
}

// Numbers pad with zeros after their prefix, everything else with spaces.
template <typename Sink>
void PutField(Sink *Out, const Directive &Field, const Text &Content, bool IsNumber) {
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

// A literal, a %c or an unknown conversion: one character (none for %c of 0),
// or a line end, which takes a following partner character with it.
template <typename Sink, typename Cursor>
void PutCharacter(Sink *Out, const Directive &Field, UINT16 Character, Cursor *Format) {
  UINT8 Bytes[2] = {(UINT8)Character, (UINT8)(Character >> 8)};
  Text Content = {Bytes, 2, Character != 0};
  if (Format != nullptr && Character == '\n') {
    if (Format->PeekBounded() == '\r') {
      Format->Next();
    }
    Content = AsciiText(CarriageReturnLineFeed, 2);
  } else if (Format != nullptr && Character == '\r') {
    if (Format->PeekBounded() == '\n') {
      Format->Next();
      Content = AsciiText(CarriageReturnLineFeed, 2);
    } else {
      Content = AsciiText(CarriageReturn, 1);
    }
  }
  PutField(Out, Field, Content, false);
}

// Digits of Value written backwards in characters of Width bytes, so that
// they end at End; each returns the first. Used both on the output itself
// and on a local buffer when the output may be too short.
inline CHAR8 *HexDigits(CHAR8 *End, UINT64 Value, UINTN Width) {
  do {
    End -= Width;
    StoreCharacter(End, DigitCharacters[Value & 15], Width);
    Value >>= 4;
  } while (Value != 0);
  return End;
}

// Pairs of digits, in the narrowest type that holds the value: a 32-bit
// division by 100 costs half of a 64-bit one.
template <typename Unsigned>
inline CHAR8 *DecimalDigits(CHAR8 *End, Unsigned Value, UINTN Width) {
  while (Value >= 100) {
    const CHAR8 *Pair = DigitPairs.Pairs + 2 * (Value % 100);
    Value /= 100;
    StoreCharacter(End - Width, (UINT8)Pair[1], Width);
    End -= 2 * Width;
    StoreCharacter(End, (UINT8)Pair[0], Width);
  }
  if (Value >= 10) {
    const CHAR8 *Pair = DigitPairs.Pairs + 2 * Value;
    StoreCharacter(End - Width, (UINT8)Pair[1], Width);
    End -= 2 * Width;
    StoreCharacter(End, (UINT8)Pair[0], Width);
  } else {
    End -= Width;
    StoreCharacter(End, (UINT16)('0' + Value), Width);
  }
  return End;
}

inline CHAR8 *PlainDigits(CHAR8 *End, UINT64 Value, bool Decimal, UINTN Width) {
  if (!Decimal) {
    return HexDigits(End, Value, Width);
  }
  return Value <= 0xFFFFFFFF ? DecimalDigits(End, (UINT32)Value, Width)
                             : DecimalDigits(End, Value, Width);
}

// 10^0 to 10^19, for counting decimal digits without dividing.
struct PowerOfTenTable {
  UINT64 Powers[WidestDigits];
  constexpr PowerOfTenTable() : Powers() {
    UINT64 Power = 1;
    for (UINTN Index = 0; Index < WidestDigits; Index++, Power *= 10) {
      Powers[Index] = Power;
    }
  }
};
constexpr PowerOfTenTable PowersOfTen;

UINTN PlainDigitCount(UINT64 Value, bool Decimal) {
  UINTN Bits = 64 - (UINTN)__builtin_clzll(Value | 1);
  if (!Decimal) {
    return (Bits + 3) / 4;
  }
  // 1233 / 4096 is just above log10(2): a guess that is exact or one too high.
  UINTN Guess = (Bits * 1233) >> 12;
  return Guess + ((Value | 1) >= PowersOfTen.Powers[Guess] ? 1 : 0);
}

CHAR8 *GroupedDecimalDigits(CHAR8 *End, UINT64 Value) {
  UINTN Count = 0;
  do {
    if (Count != 0 && Count % 3 == 0) {
      *--End = ',';
    }
    *--End = DigitCharacters[Value % 10];
    Value /= 10;
    Count++;
  } while (Value != 0);
  return End;
}

template <UINTN FixedWidth, bool CountOnly, typename List>
SPEED_INLINE void PutNumber(Output<FixedWidth, CountOnly> *Out, Directive &Field, UINT16 Conversion,
                            List &Arguments) {
  if (Conversion == 'p') {
    Field.Flags &= ~(PlusSign | SpaceSign);
  }
  if (Conversion == 'X' || Conversion == 'p') {
    Field.Flags |= ZeroPad;
  }
  if (Conversion == 'u') {
    Field.Flags &= ~PlusSign;
  }

  // %p takes a pointer's width, 32 bits on 32-bit firmware; 'l' 64 bits.
  bool Wide = Conversion == 'p' ? sizeof(UINTN) == 8 : (Field.Flags & LongValue) != 0;
  UINT64 Value;
  if (Wide) {
    Value = va_arg(Arguments, UINT64);
  } else if (Conversion == 'd') {
    Value = (UINT64)(INT64)(INT32)va_arg(Arguments, UINT32);
  } else {
    Value = va_arg(Arguments, UINT32);
  }

  Field.Prefix = (Field.Flags & PlusSign) ? '+' : (Field.Flags & SpaceSign) ? ' ' : 0;
  if (Conversion == 'd' && (INT64)Value < 0) {
    Field.Prefix = '-';
    Value = 0 - Value;
  }

  bool Decimal = Conversion == 'd' || Conversion == 'u';
  bool Grouped = Decimal && (Field.Flags & GroupDigits);
  bool NoDigits = Value == 0 && Field.Precision == 0;

  // No grouping, and no width or one filled with zeros (%08X, a GUID's or a
  // status's digits): the prefix, the zeros and the digits are the field,
  // written straight into the output when they fit.
  bool ZeroFilled = (Field.Flags & (WidthGiven | ZeroPad | PrecisionGiven | LeftJustify)) ==
                    (WidthGiven | ZeroPad);
  if (!Grouped && ((Field.Flags & WidthGiven) == 0 || ZeroFilled)) {
    UINTN Length = NoDigits ? 0 : PlainDigitCount(Value, Decimal);
    if (Field.Precision <= Length) {
      UINTN Signed = Length + (Field.Prefix != 0);
      UINTN Total = ZeroFilled && Field.Width > Signed ? Field.Width : Signed;
      if (CountOnly) {
        Out->Count(Total);
        return;
      }
      if (Total <= Out->Room()) {
        if (Field.Prefix != 0) {
          Out->PutOne((UINT8)Field.Prefix);
        }
        for (UINTN Zero = Signed; Zero < Total; Zero++) {
          Out->PutOne('0');
        }
        Out->Position += Out->Width() * Length;
        if (Length != 0) {
          PlainDigits(Out->Position, Value, Decimal, Out->Width());
        }
        return;
      }
    }
  }

  if (Grouped) {
    Field.Flags &= ~ZeroPad;
    Field.Precision = 1;
    NoDigits = false;
  }
  // Least significant first, from the end of the buffer backwards.
  CHAR8 Digits[NumberCapacity];
  CHAR8 *Last = Digits + NumberCapacity;
  CHAR8 *First = Last;
  if (!NoDigits) {
    First = Grouped ? GroupedDecimalDigits(Last, Value) : PlainDigits(Last, Value, Decimal, 1);
  }
  if (Field.Prefix != 0) {
    Field.Precision = SaturatingIncrement(Field.Precision);
  }
  if ((Field.Flags & (ZeroPad | WidthGiven)) == (ZeroPad | WidthGiven) &&
      (Field.Flags & (PrecisionGiven | LeftJustify)) == 0) {
    Field.Precision = Field.Width;
  }
  PutField(Out, Field, AsciiText(First, (UINTN)(Last - First)), true);
}

// Upper-case hexadecimal in the registry form, straight from the bytes: the
// first three fields are stored little-endian. Written in characters of
// Width bytes; returns the end.
inline CHAR8 *WriteGuid(CHAR8 *Out, const VOID *Guid, UINTN Width) {
  const UINT8 *Byte = (const UINT8 *)Guid;
  for (const GuidTextPlace &Place : GuidTextLayout.Places) {
    Out = StoreCharacter(Out, (UINT8)DigitCharacters[Byte[Place.Byte] >> 4], Width);
    Out = StoreCharacter(Out, (UINT8)DigitCharacters[Byte[Place.Byte] & 15], Width);
    if (Place.DashAfter) {
      Out = StoreCharacter(Out, '-', Width);
    }
  }
  return Out;
}

const CHAR8 *RenderGuid(CHAR8 *Rendered, const VOID *Guid) {
  if (Guid == nullptr) {
    return NullGuidText;
  }
  *WriteGuid(Rendered, Guid, 1) = 0;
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
template <typename Sink, typename List>
void PutString(Sink *Out, Directive &Field, UINT16 Conversion, List &Arguments) {
  CHAR8 Rendered[RenderedCapacity];
  const VOID *Characters;
  UINTN CharacterSize = 1;
  switch (Conversion) {
    case 's':
    case 'S':
      Characters = va_arg(Arguments, const CHAR16 *);
      CharacterSize = 2;
      if (Characters == nullptr) {
        Characters = NullStringText;
        CharacterSize = 1;
      }
      break;
    case 'a':
      Characters = va_arg(Arguments, const CHAR8 *);
      if (Characters == nullptr) {
        Characters = NullStringText;
      }
      break;
    case 'g':
      Characters = va_arg(Arguments, const VOID *);
      // A whole GUID with no field around it goes straight to the output.
      if (!Sink::IsCounting && Characters != nullptr &&
          (Field.Flags & (WidthGiven | PrecisionGiven)) == 0 && Out->Room() >= GuidTextLength) {
        Out->Position = WriteGuid(Out->Position, Characters, Out->Width());
        return;
      }
      Characters = RenderGuid(Rendered, Characters);
      break;
    case 't':
      Characters = RenderTime(Rendered, va_arg(Arguments, const VOID *));
      break;
    default:
      Characters = RenderStatus(Rendered, va_arg(Arguments, EFI_STATUS));
      break;
  }
  if ((Field.Flags & (WidthGiven | PrecisionGiven)) == 0) {
    if (CharacterSize == 2) {
      Out->template PutTerminated<2>((const UINT8 *)Characters);
    } else {
      Out->template PutTerminated<1>((const UINT8 *)Characters);
    }
    return;
  }
  if ((Field.Flags & PrecisionGiven) == 0) {
    Field.Precision = 0;
  }
  UINTN Limit = (Field.Flags & PrecisionGiven) ? Field.Precision : MaxUintn;
  PutField(Out, Field, MeasuredText(Characters, CharacterSize, Limit), false);
}

// %a or %s with no flags: the whole terminated text, or the null string's.
template <typename Sink, typename List>
SPEED_INLINE void PutPlainText(Sink *Out, UINT16 Conversion, List &Arguments) {
  const VOID *Characters = va_arg(Arguments, const VOID *);
  if (Characters == nullptr) {
    Out->template PutTerminated<1>((const UINT8 *)NullStringText);
  } else if (Conversion == 's') {
    Out->template PutTerminated<2>((const UINT8 *)Characters);
  } else {
    Out->template PutTerminated<1>((const UINT8 *)Characters);
  }
}

template <typename Cursor>
UINTN ReadDecimalRun(UINT16 First, Cursor *Format) {
  UINTN Value = First - '0';
  while (Format->PeekBounded() >= '0' && Format->Peek() <= '9') {
    UINTN Digit = Format->Next() - '0';
    Value = Value > (MaxUintn - Digit) / 10 ? MaxUintn : Value * 10 + Digit;
  }
  return Value;
}

// Handles one directive after its '%'; false when the format ended inside it
// or reached its limit there.
template <typename Sink, typename Cursor, typename List>
bool PutDirective(Sink *Out, Cursor *Format, List &Arguments) {
  Directive Field;
  bool InPrecision = false;
  for (;;) {
    if (!Format->More()) {
      return false;
    }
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
          Field.Precision = SaturatedUintn(va_arg(Arguments, UINT64));
        } else {
          Field.Width = SaturatedUintn(va_arg(Arguments, UINT64));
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
        PutCharacter(Out, Field, (UINT16)va_arg(Arguments, UINT32), (Cursor *)nullptr);
        return true;
      default:
        PutCharacter(Out, Field, Character, Format);
        return true;
    }
  }
}

// Whether the rest of the format ends before its limit.
template <UINTN FormatSize>
bool RestFits(FormatCursor<FormatSize> Cursor) {
  while (Cursor.More()) {
    if (Cursor.Next() == 0) {
      return true;
    }
  }
  return false;
}

// The main loop for one pairing of format width, output width and mode. A
// format longer than MaxTextLength characters is refused (an empty text, 0)
// without a read past that many: the loop's own test bounds the literal
// characters, and a full output measures the rest of the format before its
// text is accepted.
template <UINTN FormatSize, UINTN Width, bool CountOnly, typename List>
UINTN RunFormat(VOID *Buffer, UINTN Count, const VOID *Text, UINTN TextSize, UINTN OutputWidth,
                List &Arguments) {
  Output<Width, CountOnly> Out = {};
  Out.RuntimeWidth = OutputWidth;
  if (!CountOnly) {
    Out.Start = Out.Position = (CHAR8 *)Buffer;
    Out.End = Out.Start + Out.Width() * (Count - 1);
  }
  FormatCursor<FormatSize> Cursor = {(const UINT8 *)Text, TextSize, nullptr};
  // No text runs past the top of the address space: a format in the last
  // 2 MB of a 32-bit one would otherwise put its limit below its start.
  UINTN Span = Cursor.Size() * (MaxTextLength + 1);
  UINTN Room = MaxUintn - (UINTN)Cursor.Position;
  Cursor.Limit = Cursor.Position + (Span < Room ? Span : Room);
  bool Ended = false;
  while (!Out.Full() && Cursor.More()) {
    UINT16 Character = Cursor.Next();
    // Every character with a meaning of its own sorts at or below '%'; any
    // other is a field of itself alone.
    if (Character > '%' ||
        (Character != 0 && Character != '%' && Character != '\n' && Character != '\r')) {
      Out.PutOne(Character);
    } else if (Character == 0) {
      Ended = true;
      break;
    } else if (Character != '%') {
      PutCharacter(&Out, Directive(), Character, &Cursor);  // a line end
    } else {
      // A number or a text with no flags, the commonest directives, skip the
      // flag parser.
      UINT16 Conversion = Cursor.PeekBounded();
      if (Conversion == 'x' || Conversion == 'd' || Conversion == 'X' || Conversion == 'u') {
        Cursor.Next();
        Directive Field;
        PutNumber(&Out, Field, Conversion, Arguments);
      } else if (Conversion == 'a' || Conversion == 's') {
        Cursor.Next();
        PutPlainText(&Out, Conversion, Arguments);
      } else if (!PutDirective(&Out, &Cursor, Arguments)) {
        Ended = Cursor.Ended();
        break;
      }
    }
  }
  if (!Ended && !RestFits(Cursor)) {
    Out.Position = Out.Start;
    Out.Counted = 0;
  }
  if (!CountOnly) {
    StoreCharacter(Out.Position, 0, Out.Width());
  }
  return Out.Result();
}

// Sizes 0 are read at run time from TextSize and OutputWidth.
template <UINTN FormatSize, UINTN Width, typename List>
UINTN FormatInMode(VOID *Buffer, UINTN Count, bool CountOnly, const VOID *Text, UINTN TextSize,
                   UINTN OutputWidth, List &Arguments) {
  return CountOnly ? RunFormat<FormatSize, Width, true>(Buffer, Count, Text, TextSize, OutputWidth,
                                                        Arguments)
                   : RunFormat<FormatSize, Width, false>(Buffer, Count, Text, TextSize, OutputWidth,
                                                         Arguments);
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
  bool Ucs2Output = (Flags & FORMAT_OUTPUT_UCS2) != 0;
  if (Format == nullptr || (!CountOnly && (Count == 0 || Buffer == nullptr)) ||
      Count > MaxTextLength) {
    return 0;
  }

  // The list is read in place: a copy would stall on the stores of the
  // caller's va_start, and costs more than a short format's whole text.
  UINTN TextSize = Ucs2Format ? 2 : 1;
  UINTN Width = Ucs2Output ? 2 : 1;
  UINTN Result;
#if FORMAT_ENGINE_FOR_SIZE
  Result = FormatInMode<0, 0>(Buffer, Count, CountOnly, Format, TextSize, Width, Arguments);
#else
  if (Ucs2Format) {
    Result = Ucs2Output
                 ? FormatInMode<2, 2>(Buffer, Count, CountOnly, Format, TextSize, Width, Arguments)
                 : FormatInMode<2, 1>(Buffer, Count, CountOnly, Format, TextSize, Width, Arguments);
  } else {
    Result = Ucs2Output
                 ? FormatInMode<1, 2>(Buffer, Count, CountOnly, Format, TextSize, Width, Arguments)
                 : FormatInMode<1, 1>(Buffer, Count, CountOnly, Format, TextSize, Width, Arguments);
  }
#endif
  return Result;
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
