/* AppendFormat(Buffer, u"Pci(0x%x,0x%x)", Device, Function) appends what
   AppendFormatted(Buffer, u"Pci(0x%x,0x%x)", Device, Function) appends,
   character for character. Built for speed the format is taken apart when
   the formatter is compiled: its literal runs become whole-word stores and
   each directive a writer piece, in room reserved once, with no va_list and
   no reading of the format at run time. Built for size (the images) it is
   that AppendFormatted call, the smaller code.

   The directives taken apart are the ones the formatters use: %x %lx %0Nx
   %0Nlx %d %u %lu %c %g %s %.*s %a %.*a. Any other format fails to compile
   in the speed build; its formatter calls AppendFormatted itself. */
#ifndef TOTEXT_COMPILEDFORMAT_H
#define TOTEXT_COMPILEDFORMAT_H

#include "totext/TextWriter.h"

/* A format as a template argument. */
template <UINTN Size>
struct FormatText {
  CHAR16 Text[Size];
  constexpr FormatText(const CHAR16 (&Source)[Size]) : Text() {  // NOLINT: implicit on purpose
    for (UINTN Index = 0; Index < Size; Index++) {
      Text[Index] = Source[Index];
    }
  }
};

namespace compiled_format {

enum PieceKind : UINT8 {
  Literal,    // the format's characters [Start, Start + Length)
  Hex,        // %x, %lx; with Width, %0Nx and %0Nlx
  Signed,     // %d
  Unsigned,   // %u, %lu
  Character,  // %c
  Guid,       // %g
  Ucs2Text,   // %s, %.*s
  AsciiText,  // %a, %.*a
};

struct Piece {
  PieceKind Kind;
  bool Long;       // 'l': the argument is 64 bits
  bool Precision;  // '.*': an argument before the text bounds it
  UINT8 Width;     // the least digits of %0Nx
  UINT16 Start;
  UINT16 Length;
  UINT8 Argument;  // the slot of the piece's argument (after its precision's)
};

constexpr UINTN MostPieces = 32;

struct Plan {
  Piece Pieces[MostPieces];
  UINTN Count;
  UINTN ArgumentCount;
  bool Valid;
};

template <UINTN Size>
constexpr Plan MakePlan(const FormatText<Size> &Format) {
  Plan Made = {};
  Made.Valid = true;
  UINTN At = 0;
  auto Add = [&Made](Piece Item) {
    if (Made.Count == MostPieces) {
      Made.Valid = false;
      return;
    }
    Made.Pieces[Made.Count++] = Item;
  };
  while (At < Size && Format.Text[At] != 0) {
    UINTN Start = At;
    // Line ends take a partner character with them in the engine: not here.
    while (At < Size && Format.Text[At] != 0 && Format.Text[At] != u'%') {
      Made.Valid = Made.Valid && Format.Text[At] != u'\n' && Format.Text[At] != u'\r';
      At++;
    }
    if (At != Start) {
      Add({Literal, false, false, 0, (UINT16)Start, (UINT16)(At - Start), 0});
    }
    if (At == Size || Format.Text[At] == 0) {
      break;
    }
    At++;  // the '%'
    Piece Item = {};
    if (Format.Text[At] == u'0') {
      while (Format.Text[At] >= u'0' && Format.Text[At] <= u'9') {
        Item.Width = (UINT8)(Item.Width * 10 + (Format.Text[At++] - u'0'));
      }
    }
    if (Format.Text[At] == u'.' && Format.Text[At + 1] == u'*') {
      Item.Precision = true;
      Made.ArgumentCount++;
      At += 2;
    }
    if (Format.Text[At] == u'l') {
      Item.Long = true;
      At++;
    }
    Item.Argument = (UINT8)Made.ArgumentCount++;
    switch (Format.Text[At++]) {
      case u'x':
        Item.Kind = Hex;
        break;
      case u'd':
        Item.Kind = Signed;
        Made.Valid = Made.Valid && !Item.Long;
        break;
      case u'u':
        Item.Kind = Unsigned;
        break;
      case u'c':
        Item.Kind = Character;
        break;
      case u'g':
        Item.Kind = Guid;
        break;
      case u's':
        Item.Kind = Ucs2Text;
        break;
      case u'a':
        Item.Kind = AsciiText;
        break;
      default:
        Made.Valid = false;
        break;
    }
    bool IsText = Item.Kind == Ucs2Text || Item.Kind == AsciiText;
    bool IsNumber = Item.Kind == Hex || Item.Kind == Signed || Item.Kind == Unsigned;
    Made.Valid = Made.Valid && (!Item.Precision || IsText) &&
                 (Item.Width == 0 || Item.Kind == Hex) && (!Item.Long || IsNumber);
    Add(Item);
  }
  return Made;
}

template <FormatText Format>
inline constexpr Plan PlanOf = MakePlan(Format);

/* One argument, as the engine's va_arg would read it. */
union Slot {
  UINT64 Number;
  const VOID *Pointer;
};
template <typename Type>
struct ArgumentKind {
  static constexpr bool Pointer = false;
  static constexpr UINTN Width = sizeof(Type);
};
template <typename Type>
struct ArgumentKind<Type *> {
  static constexpr bool Pointer = true;
  static constexpr UINTN Width = 0;
};
template <typename Type>
Slot SlotOf(Type Value) {
  Slot Made;
  if constexpr (ArgumentKind<Type>::Pointer) {
    Made.Pointer = Value;
  } else {
    Made.Number = (UINT64)Value;
  }
  return Made;
}

/* Whether each directive has an argument of its kind: a pointer for a text
   or a GUID, a number of the directive's width otherwise. */
template <FormatText Format, typename... Arguments>
constexpr bool ArgumentsFit() {
  constexpr const Plan &Made = PlanOf<Format>;
  constexpr bool Pointers[] = {ArgumentKind<Arguments>::Pointer..., false};
  constexpr UINTN Sizes[] = {ArgumentKind<Arguments>::Width..., 0};
  for (UINTN Index = 0; Index < Made.Count; Index++) {
    const Piece &Item = Made.Pieces[Index];
    if (Item.Kind == Literal) {
      continue;
    }
    bool WantsPointer = Item.Kind == Guid || Item.Kind == Ucs2Text || Item.Kind == AsciiText;
    if (Pointers[Item.Argument] != WantsPointer ||
        (!WantsPointer && (Item.Long ? Sizes[Item.Argument] != 8 : Sizes[Item.Argument] > 4)) ||
        (Item.Precision && (Pointers[Item.Argument - 1] || Sizes[Item.Argument - 1] != 8))) {
      return false;
    }
  }
  return true;
}

constexpr CHAR8 NullStringText[] = "<null string>";
constexpr CHAR8 NullGuidText[] = "<null guid>";

/* The characters a piece may write when that does not depend on its text. */
constexpr UINTN MostOf(const Piece &Item) {
  switch (Item.Kind) {
    case Literal:
      return Item.Length;
    case Hex:
      return Item.Width > HexDigitsOf(Item.Long ? 8 : 4) ? Item.Width
                                                         : HexDigitsOf(Item.Long ? 8 : 4);
    case Signed:
      return 1 + DecimalDigitsOf(4);
    case Unsigned:
      return DecimalDigitsOf(Item.Long ? 8 : 4);
    case Character:
      return 1;
    case Guid:
      return GuidTextLength > sizeof(NullGuidText) ? GuidTextLength : sizeof(NullGuidText);
    default:
      return 0;  // measured
  }
}

/* A text argument: its characters and their width (a null pointer is the
   engine's "<null string>"), up to its terminator or its precision, and the
   spaces before them that make a shorter text as wide as its precision. */
struct TextArgument {
  const UINT8 *Characters;
  UINTN Size;
  UINTN Length;
  UINTN Pad;
};
inline TextArgument MeasureText(const VOID *Pointer, UINTN Size, UINTN Limit) {
  TextArgument Made = {(const UINT8 *)Pointer, Size, 0, 0};
  if (Pointer == nullptr) {
    Made = {(const UINT8 *)NullStringText, 1, 0, 0};
  }
  if (Made.Size == 2) {
    while (Made.Length < Limit && ReadUnaligned16(Made.Characters + 2 * Made.Length) != 0) {
      Made.Length++;
    }
  } else {
    while (Made.Length < Limit && Made.Characters[Made.Length] != 0) {
      Made.Length++;
    }
  }
  return Made;
}

template <UINTN... Index>
struct Indices {};
template <UINTN Count, UINTN... Index>
struct MakeIndices : MakeIndices<Count - 1, Count - 1, Index...> {};
template <UINTN... Index>
struct MakeIndices<0, Index...> {
  using Type = Indices<Index...>;
};

// The piece is named by its place, not passed as a value: GCC 12 mixes up
// pieces passed as template arguments of class type across a unit's formats.
template <FormatText Format, UINTN Index>
inline __attribute__((always_inline)) CHAR16 *PutPiece(CHAR16 *Out, const Slot *Slots,
                                                       const TextArgument *Texts) {
  constexpr Piece Item = PlanOf<Format>.Pieces[Index];
  if constexpr (Item.Kind == Literal) {
    __builtin_memcpy(Out, Format.Text + Item.Start, Item.Length * sizeof(CHAR16));
    return Out + Item.Length;
  } else if constexpr (Item.Kind == Hex) {
    UINT64 Value = Item.Long ? Slots[Item.Argument].Number : (UINT32)Slots[Item.Argument].Number;
    if constexpr (Item.Width != 0) {
      UINTN Digits = (UINTN)(67 - __builtin_clzll(Value | 1)) / 4;
      return PutHexDigits(Out, Value, Digits > Item.Width ? Digits : Item.Width);
    } else {
      return PutHex(Out, Value);
    }
  } else if constexpr (Item.Kind == Signed) {
    INT32 Value = (INT32)(UINT32)Slots[Item.Argument].Number;
    if (Value < 0) {
      *Out++ = u'-';
      return PutDecimal(Out, 0 - (UINT64)(INT64)Value);
    }
    return PutDecimal(Out, (UINT64)Value);
  } else if constexpr (Item.Kind == Unsigned) {
    return PutDecimal(
        Out, Item.Long ? Slots[Item.Argument].Number : (UINT32)Slots[Item.Argument].Number);
  } else if constexpr (Item.Kind == Character) {
    // The engine pads a %c of 0, a field of no character, to its one place.
    CHAR16 Value = (CHAR16)(UINT32)Slots[Item.Argument].Number;
    *Out++ = Value != 0 ? Value : u' ';
    return Out;
  } else if constexpr (Item.Kind == Guid) {
    const UINT8 *Bytes = (const UINT8 *)Slots[Item.Argument].Pointer;
    if (Bytes == nullptr) {
      for (UINTN At = 0; NullGuidText[At] != 0; At++) {
        *Out++ = (CHAR16)NullGuidText[At];
      }
      return Out;
    }
    return PutGuid(Out, Bytes);
  } else {
    const TextArgument &Text = Texts[Index];
    for (UINTN At = 0; At < Text.Pad; At++) {
      *Out++ = u' ';
    }
    if (Text.Size == 2) {
      __builtin_memcpy(Out, Text.Characters, Text.Length * sizeof(CHAR16));
      return Out + Text.Length;
    }
    for (UINTN At = 0; At < Text.Length; At++) {
      Out[At] = Text.Characters[At];
    }
    return Out + Text.Length;
  }
}

template <FormatText Format, UINTN Index>
inline __attribute__((always_inline)) UINTN MeasurePiece(const Slot *Slots, TextArgument *Texts) {
  constexpr Piece Item = PlanOf<Format>.Pieces[Index];
  if constexpr (Item.Kind == Ucs2Text || Item.Kind == AsciiText) {
    UINTN Limit = MaxTextLength;
    if constexpr (Item.Precision) {
      UINT64 Precision = Slots[Item.Argument - 1].Number;
      Limit = Precision < Limit ? (UINTN)Precision : Limit;
    }
    TextArgument &Text = Texts[Index];
    Text = MeasureText(Slots[Item.Argument].Pointer, Item.Kind == Ucs2Text ? 2 : 1, Limit);
    if constexpr (Item.Precision) {
      Text.Pad = Limit - Text.Length;
    }
    return Text.Pad + Text.Length;
  } else {
    (VOID) Slots;
    (VOID) Texts;
    return 0;
  }
}

/* False, with nothing appended, for a text that may reach MaxTextLength
   characters, of which AppendFormatted appends nothing: that is left to it. */
template <FormatText Format, UINTN... Index>
inline __attribute__((always_inline)) bool Append(TextBuffer *Buffer, const Slot *Slots,
                                                  Indices<Index...>) {
  constexpr UINTN Fixed = (MostOf(PlanOf<Format>.Pieces[Index]) + ... + 0);
  TextArgument Texts[sizeof...(Index) + 1];
  UINTN Measured = (MeasurePiece<Format, Index>(Slots, Texts) + ... + 0);
  if (Fixed + Measured >= MaxTextLength) {
    return false;
  }
  WriteText(Buffer, Fixed + Measured, [Slots, &Texts](CHAR16 *Out) {
    ((Out = PutPiece<Format, Index>(Out, Slots, Texts)), ...);
    return Out;
  });
  return true;
}

template <FormatText Format, typename... Arguments>
inline __attribute__((always_inline)) VOID AppendCompiled(TextBuffer *Buffer, Arguments... Values) {
  constexpr const Plan &Made = PlanOf<Format>;
  static_assert(Made.Valid, "a directive that AppendFormat does not take apart");
  static_assert(Made.ArgumentCount == sizeof...(Arguments),
                "one argument a directive, two for '.*'");
  static_assert(ArgumentsFit<Format, Arguments...>(),
                "each argument has its directive's kind and width");
  const Slot Slots[] = {SlotOf(Values)..., {}};
  if (!Append<Format>(Buffer, Slots, typename MakeIndices<Made.Count>::Type())) {
    AppendFormatted(Buffer, Format.Text, Values...);
  }
}

}  // namespace compiled_format

/* A macro, so that the size build passes the format as the literal it is:
   a format held as a template argument is an object of its own, padded. */
#if TEXT_PIECES_FOR_SIZE
#define AppendFormat(Buffer, Format, ...) AppendFormatted(Buffer, Format __VA_OPT__(, ) __VA_ARGS__)
#else
#define AppendFormat(Buffer, Format, ...) \
  compiled_format::AppendCompiled<Format>(Buffer __VA_OPT__(, ) __VA_ARGS__)
#endif

#endif
