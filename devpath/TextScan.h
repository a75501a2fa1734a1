/* Text scanners shared by the parsers and the format engine: bounded
   lengths, number readers, the in-place parameter splitter, and readers of
   byte strings, GUIDs and IP addresses. All work in one pass and allocate
   nothing. */
#ifndef DEVPATH_TEXTSCAN_H
#define DEVPATH_TEXTSCAN_H

#include "devpath/Memory.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Characters before the terminator, at most MaxCount; none is read beyond it. */
UINTN TextLength(const CHAR16 *Text, UINTN MaxCount);
/* Length of an ASCII text, MaxTextLength + 1 for anything longer. */
UINTN AsciiTextLength(const CHAR8 *Text);
/* 0 to 15 for a hex digit of either case; callers test for a digit first. */
UINTN HexDigitValue(CHAR16 Character);
/* The number readers. Those returning EFI_STATUS take one base and give the
   end pointer; the others return the value alone. DecimalTextToUint64 and
   HexTextToUint64 (hexadecimal) skip blanks and zeros, then read digits; all
   ones and EFI_UNSUPPORTED on overflow, with the end pointer on the digit that
   did not fit. Null or over-long texts give EFI_INVALID_PARAMETER and write
   nothing. For HexTextToUint64 an x or X is skipped only after a '0' of this
   same text. */
EFI_STATUS DecimalTextToUint64(const CHAR16 *Text, CHAR16 **EndPointer, UINT64 *Value);
EFI_STATUS HexTextToUint64(const CHAR16 *Text, CHAR16 **EndPointer, UINT64 *Value);
/* Hexadecimal, the value alone: 0 for null and over-long texts, all ones on
   overflow (of UINTN: on 32-bit firmware a value above 32 bits). */
UINTN HexTextToUintn(const CHAR16 *Text);
/* Any base: decimal, or hexadecimal when spaces and zeros lead to an x. The
   value alone, returned (all ones when it does not fit UINTN) or stored; the
   stored 64-bit form is the parsers' reader for every number. */
UINTN TextToUintn(const CHAR16 *Text);
VOID TextToUint64(const CHAR16 *Text, UINT64 *Value);
/* Ends the parameter at the next ',' in place and moves the cursor past it;
   never null, and an empty text once the list is exhausted. */
CHAR16 *NextParameter(CHAR16 **Cursor);
/* Count hex characters, in pairs, to bytes in text order. */
EFI_STATUS HexTextToBytes(const CHAR16 *Text, UINTN Count, UINT8 *Buffer, UINTN BufferSize);
/* The readers below write their output only on EFI_SUCCESS, byte by byte, so
   the output may be an unaligned field of a node. */
EFI_STATUS TextToGuid(const CHAR16 *Text, EFI_GUID *Guid);
EFI_STATUS TextToIpv4(const CHAR16 *Text, UINT8 *Address);
EFI_STATUS TextToIpv6(const CHAR16 *Text, UINT8 *Address);

/* The verdict of a reader of one written form on a text: the value, where
   it stopped (the first character it did not take), whether the form was
   whole there, and whether the value passed the form's range (all ones
   then, when it passed 64 bits). A parameter says exactly one value of the
   form when its reading is whole, stopped at its end and did not overflow,
   which is the strict check's test. Every form stops at ',' and at the
   terminator, so a reader can be given a parameter that is not yet split. */
typedef struct {
  UINT64 Value;
  UINTN End;
  BOOLEAN Whole;
  BOOLEAN Overflow;
} TextReading;

/* A number as the formatters write it: spaces, then decimal digits or 0x
   and hexadecimal ones; with Hex, hexadecimal digits with or without the 0x.
   Whole with at least one digit; the value is that of the digits read. */
TextReading ReadWrittenNumber(const CHAR16 *Text, BOOLEAN Hex);
/* Hexadecimal digits and nothing before them. */
TextReading ReadHexDigits(const CHAR16 *Text);
/* Hexadecimal digits, two a byte: Value counts the bytes, whole when the
   digits make whole bytes. */
TextReading ReadHexBytes(const CHAR16 *Text);
/* An address in its written form, the prefix length not taken: IPv4's four
   decimal parts of at most 255 joined by '.', its bytes in Value, most
   significant first; IPv6's eight groups of at most four hexadecimal digits
   joined by ':', or fewer and one "::" (Value 0). */
TextReading ReadIpv4Address(const CHAR16 *Text);
TextReading ReadIpv6Address(const CHAR16 *Text);
/* ReadIpv6Address, and the address's bytes into Address when it is whole. */
TextReading ReadIpv6Bytes(const CHAR16 *Text, UINT8 *Address);
/* An EISA id in its written form: three characters whose low 5 bits keep
   their meaning (letters of either case and @ [ \ ] ^ _) and a hexadecimal
   product of at most 16 bits, its value in Value; or 0x and a hexadecimal
   value of at most 32 bits, which Value holds whole, so that an overflow can
   name it. TextToEisaId packs the id. */
TextReading ReadEisaId(const CHAR16 *Text);

#ifdef __cplusplus
}

/* Each ASCII character's value as a hexadecimal digit, NotHexDigit for the
   others: one load and no branch on the digit's kind. */
inline constexpr UINT8 NotHexDigit = 0xFF;
struct HexDigitTable {
  UINT8 Values[128];
};
constexpr HexDigitTable MakeHexDigitTable() {
  HexDigitTable Table = {};
  for (UINTN Character = 0; Character < 128; Character++) {
    Table.Values[Character] = Character >= '0' && Character <= '9'   ? (UINT8)(Character - '0')
                              : Character >= 'a' && Character <= 'f' ? (UINT8)(Character - 'a' + 10)
                              : Character >= 'A' && Character <= 'F' ? (UINT8)(Character - 'A' + 10)
                                                                     : NotHexDigit;
  }
  return Table;
}
inline constexpr HexDigitTable HexDigitValues = MakeHexDigitTable();

/* The digit's value, or NotHexDigit for any character that is no hex digit. */
inline UINTN HexDigitOf(CHAR16 Character) {
  return Character < 128 ? HexDigitValues.Values[Character] : NotHexDigit;
}

/* ReadWrittenNumber(Text, FALSE) inline for the forms nearly every number
   has, 0x and fewer than 16 hexadecimal digits or fewer than 19 decimal ones,
   which no overflow test needs; FALSE, with nothing read, for any other text. */
inline BOOLEAN ReadShortNumber(const CHAR16 *Text, TextReading *Reading) {
  UINT64 Value = 0;
  UINTN Count = 0;
  if (Text[0] == u'0' && (Text[1] == u'x' || Text[1] == u'X')) {
    for (UINTN Digit; Count < 15 && (Digit = HexDigitOf(Text[2 + Count])) != NotHexDigit; Count++) {
      Value = Value << 4 | Digit;
    }
    if (HexDigitOf(Text[2 + Count]) != NotHexDigit) {
      return FALSE;
    }
    *Reading = {Value, 2 + Count, Count != 0, FALSE};
    return TRUE;
  }
  for (UINTN Digit; Count < 18 && (Digit = (UINT16)(Text[Count] - u'0')) <= 9; Count++) {
    Value = Value * 10 + Digit;
  }
  if (Count == 0 || (UINT16)(Text[Count] - u'0') <= 9) {
    return FALSE;
  }
  *Reading = {Value, Count, TRUE, FALSE};
  return TRUE;
}

/* The first character from Walk that is at most Highest: four at a time
   while none is, each read only when the one before it is not the
   terminator. Scanners pass with one test the characters above their stops. */
template <CHAR16 Highest, typename Character>
inline Character *SkipAbove(Character *Walk) {
  while (Walk[0] > Highest && Walk[1] > Highest && Walk[2] > Highest && Walk[3] > Highest) {
    Walk += 4;
  }
  while (*Walk > Highest) {
    Walk++;
  }
  return Walk;
}

/* The first character from Walk outside Lowest to Highest, which a
   terminator is: as SkipAbove, with one unsigned test a character. */
template <CHAR16 Lowest, CHAR16 Highest, typename Character>
inline Character *SkipWithin(Character *Walk) {
  static_assert(Lowest > 0 && Lowest <= Highest, "a terminator stops the skip");
  constexpr UINT16 Span = Highest - Lowest;
  auto Within = [](CHAR16 Unit) { return (UINT16)(Unit - Lowest) <= Span; };
  while (Within(Walk[0]) && Within(Walk[1]) && Within(Walk[2]) && Within(Walk[3])) {
    Walk += 4;
  }
  while (Within(*Walk)) {
    Walk++;
  }
  return Walk;
}
#endif

#endif
