#include "devpath/TextScan.h"

#include "devpath/GuidText.h"

/* A reader looks at no more than this many characters of the text it is
   given: one more than the longest text it accepts, enough to tell that a
   text is too long without ever needing its terminator. */
static const UINTN ReadLimit = MaxTextLength + 1;
static const UINT64 AllOnes = ~(UINT64)0;

static inline BOOLEAN IsBlank(CHAR16 Character) {
  return Character == ' ' || Character == '\t';
}

static inline BOOLEAN IsDecimalDigit(CHAR16 Character) {
  return (UINT16)(Character - '0') <= 9;
}

static const UINTN NotHex = NotHexDigit;

static inline BOOLEAN IsHexPrefix(CHAR16 Character) {
  return Character == 'x' || Character == 'X';
}

/* A cursor over a text that reads nothing at or beyond Limit: there it sees
   a terminator, so every loop below is bounded without testing the bound. */
struct Scanner {
  const CHAR16 *Text;
  UINTN Index;
  UINTN Limit;
};

static inline CHAR16 Peek(const Scanner &Scan) {
  return Scan.Index < Scan.Limit ? Scan.Text[Scan.Index] : (CHAR16)0;
}

/* Whether the text from Origin on has more than MaxTextLength characters.
   The characters before the scanner's index are already known not to be the
   terminator, so only the rest of the text is measured. */
static BOOLEAN RunsPastLimit(const Scanner &Scan, UINTN Origin) {
  UINTN Known = Scan.Index - Origin;
  return Known + TextLength(Scan.Text + Scan.Index, Scan.Limit - Scan.Index) > MaxTextLength;
}

struct NumberReading {
  UINT64 Value;
  UINTN End; /* index of the end pointer */
  EFI_STATUS Status;
};

/* Digits of the base from the scanner's index, after those of Value, the
   scanner left on the first character that is not one; all ones and
   EFI_UNSUPPORTED at the digit that does not fit. */
template <UINT64 Base>
static inline NumberReading ReadDigits(Scanner &Scan, UINT64 Value = 0) {
  for (;;) {
    CHAR16 Character = Peek(Scan);
    UINT64 Digit;
    if constexpr (Base == 16) {
      Digit = HexDigitOf(Character);
      if (Digit == NotHex) {
        return {Value, Scan.Index, EFI_SUCCESS};
      }
    } else {
      Digit = (UINT16)(Character - '0');
      if (Digit > 9) {
        return {Value, Scan.Index, EFI_SUCCESS};
      }
    }
    if (Value > AllOnes / Base || (Value == AllOnes / Base && Digit > AllOnes % Base)) {
      return {AllOnes, Scan.Index, EFI_UNSUPPORTED};
    }
    Value = Value * Base + Digit;
    Scan.Index++;
  }
}

/* The number reading shared by the decimal and hexadecimal readers, from the
   scanner's index. The scanner is left past every character looked at. */
template <UINT64 Base>
static NumberReading ReadNumber(Scanner &Scan) {
  UINTN Start = Scan.Index;
  while (IsBlank(Peek(Scan))) {
    Scan.Index++;
  }
  while (Peek(Scan) == '0') {
    Scan.Index++;
  }
  if constexpr (Base == 16) {
    if (IsHexPrefix(Peek(Scan))) {
      /* Only a '0' of this very text makes the x a prefix. */
      if (Scan.Index == Start || Scan.Text[Scan.Index - 1] != '0') {
        return {0, Start, EFI_SUCCESS};
      }
      Scan.Index++;
    }
    /* Any sixteen hex digits fit: inside the limit they are read without
       its test or the overflow test. */
    UINT64 Value = 0;
    if (Scan.Limit - Scan.Index > 16) {
      const CHAR16 *Digits = Scan.Text + Scan.Index;
      UINTN Count = 0;
      for (; Count < 16; Count++) {
        UINTN Digit = HexDigitOf(Digits[Count]);
        if (Digit == NotHex) {
          break;
        }
        Value = Value << 4 | Digit;
      }
      Scan.Index += Count;
      if (Count < 16) {
        return {Value, Scan.Index, EFI_SUCCESS};
      }
    }
    return ReadDigits<Base>(Scan, Value);
  }
  return ReadDigits<Base>(Scan);
}

/* The public face of ReadNumber: argument checks, the length refusal, and
   nothing written unless the text is accepted. */
template <UINT64 Base>
static __attribute__((noinline)) EFI_STATUS TextToNumber(const CHAR16 *Text, CHAR16 **EndPointer,
                                                         UINT64 *Value) {
  if (Text == nullptr || Value == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  Scanner Scan = {Text, 0, ReadLimit};
  NumberReading Reading = ReadNumber<Base>(Scan);
  /* Nearly every number ends its text: then nothing is left to measure. */
  BOOLEAN Ends = Scan.Index < Scan.Limit && Text[Scan.Index] == 0;
  if (!Ends && RunsPastLimit(Scan, 0)) {
    return EFI_INVALID_PARAMETER;
  }
  if (EndPointer != nullptr) {
    *EndPointer = (CHAR16 *)(Text + Reading.End);
  }
  *Value = Reading.Value;
  return Reading.Status;
}

extern "C" UINTN TextLength(const CHAR16 *Text, UINTN MaxCount) {
  UINTN Count = 0;
  if (Text == nullptr) {
    return 0;
  }
  // Four at a time while all four lie inside the bound; each is read only
  // when the one before it is not the terminator.
  while (MaxCount - Count >= 4 && Text[Count] != 0 && Text[Count + 1] != 0 &&
         Text[Count + 2] != 0 && Text[Count + 3] != 0) {
    Count += 4;
  }
  while (Count < MaxCount && Text[Count] != 0) {
    Count++;
  }
  return Count;
}

extern "C" UINTN AsciiTextLength(const CHAR8 *Text) {
  UINTN Count = 0;
  if (Text == nullptr) {
    return 0;
  }
  while (Count < ReadLimit && Text[Count] != 0) {
    Count++;
  }
  return Count;
}

/* Callers test for a hex digit first; other characters give meaningless values. */
extern "C" UINTN HexDigitValue(CHAR16 Character) {
  return HexDigitOf(Character);
}

extern "C" EFI_STATUS DecimalTextToUint64(const CHAR16 *Text, CHAR16 **EndPointer, UINT64 *Value) {
  return TextToNumber<10>(Text, EndPointer, Value);
}

extern "C" EFI_STATUS HexTextToUint64(const CHAR16 *Text, CHAR16 **EndPointer, UINT64 *Value) {
  // Nearly every text is its digits alone, the first not a 0 (which may start
  // a prefix): up to sixteen of them and the terminator are read at once.
  if (Text != nullptr && Value != nullptr && Text[0] != '0') {
    UINT64 Result = 0;
    UINTN Count = 0;
    for (UINTN Digit; Count < 16 && (Digit = HexDigitOf(Text[Count])) != NotHex; Count++) {
      Result = Result << 4 | Digit;
    }
    if (Count != 0 && Text[Count] == 0) {
      if (EndPointer != nullptr) {
        *EndPointer = (CHAR16 *)(Text + Count);
      }
      *Value = Result;
      return EFI_SUCCESS;
    }
  }
  return TextToNumber<16>(Text, EndPointer, Value);
}

/* All ones when the reading does not fit: on 32-bit firmware a value above
   32 bits saturates as one above 64 bits does. */
static inline UINTN SaturatedUintn(UINT64 Value) {
  constexpr UINT64 MaxUintn = ~(UINTN)0;
  return Value > MaxUintn ? ~(UINTN)0 : (UINTN)Value;
}

extern "C" UINTN HexTextToUintn(const CHAR16 *Text) {
  UINT64 Value = 0;
  HexTextToUint64(Text, nullptr, &Value);
  return SaturatedUintn(Value);
}

/* The whole text as nearly every parameter is written, 0x and up to 16 hex
   digits or up to 20 decimal digits, read without the general reader's
   bounds tests and with an overflow test on a twentieth digit alone; FALSE
   for any other text, which the general reader reads to the same value. */
static inline __attribute__((always_inline)) BOOLEAN ReadPlainNumber(const CHAR16 *Text,
                                                                     UINT64 *Value) {
  UINT64 Result = 0;
  UINTN Index = 0;
  if (Text[0] == '0' && IsHexPrefix(Text[1])) {
    for (Index = 2; Index < 2 + 16; Index++) {
      UINTN Digit = HexDigitOf(Text[Index]);
      if (Digit == NotHex) {
        break;
      }
      Result = Result << 4 | Digit;
    }
  } else {
    for (; Index < 19 && IsDecimalDigit(Text[Index]); Index++) {
      Result = Result * 10 + (UINT64)(Text[Index] - '0');
    }
    if (Index == 0) {
      return FALSE;
    }
    // Only a twentieth digit can pass 2^64 - 1; the general reader saturates those.
    if (Index == 19 && IsDecimalDigit(Text[Index])) {
      UINT64 Digit = (UINT64)(Text[Index] - '0');
      if (Result > (~(UINT64)0 - Digit) / 10) {
        return FALSE;
      }
      Result = Result * 10 + Digit;
      Index++;
    }
  }
  if (Text[Index] != 0) {
    return FALSE;
  }
  *Value = Result;
  return TRUE;
}

/* Only spaces, not tabs, lead to the base test: a tab before 0x keeps the
   text decimal. Over-long and null texts are refused by the readers and give 0.
   One pass: the spaces and zeros before the base test are the ones either
   reader would skip, so the digits are read from there. */
extern "C" VOID TextToUint64(const CHAR16 *Text, UINT64 *Value) {
  if (Value == nullptr) {
    return;
  }
  *Value = 0;
  if (Text == nullptr) {
    return;
  }
  if (ReadPlainNumber(Text, Value)) {
    return;
  }
  Scanner Scan = {Text, 0, ReadLimit};
  while (Peek(Scan) == ' ') {
    Scan.Index++;
  }
  UINTN Spaces = Scan.Index;
  while (Peek(Scan) == '0') {
    Scan.Index++;
  }
  BOOLEAN Zeros = Scan.Index != Spaces;
  NumberReading Reading = {0, Scan.Index, EFI_SUCCESS};
  if (IsHexPrefix(Peek(Scan))) {
    /* Only an x after a '0' is a prefix; after spaces alone the value is 0. */
    if (Zeros) {
      Scan.Index++;
      Reading = ReadDigits<16>(Scan);
    }
  } else if (!Zeros && Peek(Scan) == '\t') {
    /* The decimal reader skips tabs among the blanks too. */
    DecimalTextToUint64(Text, nullptr, Value);
    return;
  } else {
    Reading = ReadDigits<10>(Scan);
  }
  if (!RunsPastLimit(Scan, 0)) {
    *Value = Reading.Value;
  }
}

extern "C" UINTN TextToUintn(const CHAR16 *Text) {
  UINT64 Value = 0;
  if (Text == nullptr || !ReadPlainNumber(Text, &Value)) {
    TextToUint64(Text, &Value);
  }
  return SaturatedUintn(Value);
}

/* Handed out for a missing cursor, so that the result is never null. */
static CHAR16 EmptyParameter[1];

extern "C" CHAR16 *NextParameter(CHAR16 **Cursor) {
  if (Cursor == nullptr || *Cursor == nullptr) {
    EmptyParameter[0] = 0;
    return EmptyParameter;
  }
  CHAR16 *Parameter = *Cursor;
  CHAR16 *Walk = Parameter;
  if (*Walk == 0) {
    return Parameter;
  }
  // Nearly every character of a parameter is above ','.
  for (Walk = SkipAbove<u','>(Walk); *Walk != 0 && *Walk != ','; Walk = SkipAbove<u','>(Walk + 1)) {
  }
  if (*Walk == ',') {
    *Walk++ = 0;
  }
  *Cursor = Walk;
  return Parameter;
}

extern "C" EFI_STATUS HexTextToBytes(const CHAR16 *Text, UINTN Count, UINT8 *Buffer,
                                     UINTN BufferSize) {
  if (Text == nullptr || Buffer == nullptr || Count > MaxTextLength || Count % 2 != 0) {
    return EFI_INVALID_PARAMETER;
  }
  if (BufferSize < Count / 2) {
    return EFI_BUFFER_TOO_SMALL;
  }
  /* Check every digit before writing, so a refused text leaves the buffer as
     it was; by the digit table, with no branch on a digit's kind. */
  for (UINTN Index = 0; Index < Count; Index++) {
    if (HexDigitOf(Text[Index]) == NotHex) {
      return EFI_UNSUPPORTED;
    }
  }
  for (UINTN Index = 0; Index < Count; Index += 2) {
    Buffer[Index / 2] = (UINT8)(HexDigitOf(Text[Index]) << 4 | HexDigitOf(Text[Index + 1]));
  }
  return EFI_SUCCESS;
}

/* Digits of the base from the scanner's index, each taken after an overflow
   too, so that the reading ends where the digits do. Nearly every number has
   no more digits than can never pass 64 bits, and lies inside the limit:
   those are read without the overflow's and the limit's tests. */
template <UINT64 Base>
static inline __attribute__((always_inline)) TextReading ReadAllDigits(Scanner &Scan) {
  constexpr UINTN Safe = Base == 16 ? 16 : 19;
  static_assert(Base != 16 || Safe * 4 <= 64, "safe hexadecimal digits fit");
  UINTN First = Scan.Index;
  if (Scan.Limit - First > Safe) {
    const CHAR16 *At = Scan.Text + First;
    UINT64 Value = 0;
    UINTN Count = 0;
    for (; Count < Safe; Count++) {
      UINT64 Digit = Base == 16 ? HexDigitOf(At[Count]) : (UINT16)(At[Count] - '0');
      if (Base == 16 ? Digit == NotHex : Digit > 9) {
        break;
      }
      Value = Value * Base + Digit;
    }
    if (Count < Safe) {
      Scan.Index = First + Count;
      return {Value, Scan.Index, Count != 0, FALSE};
    }
  }
  NumberReading Digits = ReadDigits<Base>(Scan);
  BOOLEAN Overflow = Digits.Status != EFI_SUCCESS;
  if (Overflow) {
    while ((Base == 16 ? HexDigitOf(Peek(Scan)) != NotHex : IsDecimalDigit(Peek(Scan)))) {
      Scan.Index++;
    }
  }
  return {Digits.Value, Scan.Index, Scan.Index != First, Overflow};
}

extern "C" TextReading ReadWrittenNumber(const CHAR16 *Text, BOOLEAN Hex) {
  Scanner Scan = {Text, 0, ReadLimit};
  while (Peek(Scan) == ' ') {
    Scan.Index++;
  }
  if (Peek(Scan) == '0' && IsHexPrefix(Scan.Text[Scan.Index + 1])) {
    Scan.Index += 2;
    Hex = TRUE;
  }
  return Hex ? ReadAllDigits<16>(Scan) : ReadAllDigits<10>(Scan);
}

extern "C" TextReading ReadHexDigits(const CHAR16 *Text) {
  Scanner Scan = {Text, 0, ReadLimit};
  return ReadAllDigits<16>(Scan);
}

extern "C" TextReading ReadHexBytes(const CHAR16 *Text) {
  UINTN Count = 0;
  while (Count < ReadLimit && HexDigitOf(Text[Count]) != NotHex) {
    Count++;
  }
  return {Count / 2, Count, Count % 2 == 0, FALSE};
}

extern "C" TextReading ReadEisaId(const CHAR16 *Text) {
  static const UINT64 MostProduct = 0xFFFF;
  static const UINT64 MostValue = 0xFFFFFFFF;
  static const UINTN Letters = 3;
  if (Text[0] == '0' && IsHexPrefix(Text[1])) {
    TextReading Value = ReadHexDigits(Text + 2);
    Value.End += 2;
    Value.Overflow = Value.Overflow || Value.Value > MostValue;
    return Value;
  }
  for (UINTN Index = 0; Index < Letters; Index++) {
    CHAR16 Letter = Text[Index];
    if (!((Letter >= '@' && Letter <= '_') || (Letter >= 'a' && Letter <= 'z'))) {
      return {0, Index, FALSE, FALSE};
    }
  }
  TextReading Product = ReadHexDigits(Text + Letters);
  Product.End += Letters;
  Product.Overflow = Product.Overflow || Product.Value > MostProduct;
  return Product;
}

extern "C" EFI_STATUS TextToGuid(const CHAR16 *Text, EFI_GUID *Guid) {
  if (Text == nullptr || Guid == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  UINT8 Bytes[sizeof(EFI_GUID)];
  /* A byte's two digits, then a dash where one stands, in text order: the
     first character out of place stops it, so the terminator is never passed.
     Unrolled, every place and offset is a constant (said, as the compiler
     unrolls it or not by the size of the rest of the file). */
#pragma GCC unroll 16
  for (UINTN Byte = 0; Byte < sizeof(Bytes); Byte++) {
    const GuidTextPlace &Place = GuidTextLayout.Places[Byte];
    const CHAR16 *Digits = Text + Place.DigitsAt;
    UINTN High = HexDigitOf(Digits[0]);
    if (High == NotHex) {
      return EFI_UNSUPPORTED;
    }
    UINTN Low = HexDigitOf(Digits[1]);
    if (Low == NotHex) {
      return EFI_UNSUPPORTED;
    }
    Bytes[Place.Byte] = (UINT8)(High << 4 | Low);
    if (Place.DashAfter && Digits[2] != '-') {
      return EFI_UNSUPPORTED;
    }
  }
  /* Byte-wise: the GUID may be a field of a packed node. */
  CopyBytes(Guid, Bytes, sizeof(Bytes));
  return EFI_SUCCESS;
}

static const UINTN Ipv4AddressBytes = 4;
static const UINTN Ipv4PartLimit = 255;
static const UINTN Ipv4PrefixLimit = 32;
static const UINTN Ipv6PrefixLimit = 128;

/* Reads one decimal number of an address text at the scanner. The number
   must start right there with a digit and must not exceed Maximum; zeros may
   lead. Digits are read until the value passes Maximum, which no more digits
   could undo, so no overflow test is needed. */
static inline BOOLEAN ReadAddressNumber(Scanner &Scan, UINTN Maximum, UINTN *Value) {
  if (!IsDecimalDigit(Peek(Scan))) {
    return FALSE;
  }
  while (Peek(Scan) == '0') {
    Scan.Index++;
  }
  /* Four digits pass any Maximum below 1000, so at most four characters are
     read: inside the limit, as nearly always, without its test. */
  static_assert(Ipv4PartLimit < 1000 && Ipv6PrefixLimit < 1000, "four digits pass the maximum");
  UINTN Number = 0;
  if (Scan.Limit - Scan.Index >= 4) {
    const CHAR16 *At = Scan.Text + Scan.Index;
    UINTN Read = 0;
    for (UINTN Digit; (Digit = (UINT16)(At[Read] - '0')) <= 9; Read++) {
      Number = Number * 10 + Digit;
      if (Number > Maximum) {
        return FALSE;
      }
    }
    Scan.Index += Read;
    *Value = Number;
    return TRUE;
  }
  for (UINTN Digit; (Digit = (UINT16)(Peek(Scan) - '0')) <= 9; Scan.Index++) {
    Number = Number * 10 + Digit;
    if (Number > Maximum) {
      return FALSE;
    }
  }
  *Value = Number;
  return TRUE;
}

/* The four parts of an IPv4 address and the dots between them, the
   scanner left where they end. */
static BOOLEAN ReadIpv4Parts(Scanner &Scan, UINT8 *Bytes) {
  for (UINTN Index = 0; Index < Ipv4AddressBytes; Index++) {
    if (Index != 0) {
      if (Peek(Scan) != '.') {
        return FALSE;
      }
      Scan.Index++;
    }
    UINTN Value;
    if (!ReadAddressNumber(Scan, Ipv4PartLimit, &Value)) {
      return FALSE;
    }
    Bytes[Index] = (UINT8)Value;
  }
  return TRUE;
}

extern "C" TextReading ReadIpv4Address(const CHAR16 *Text) {
  Scanner Scan = {Text, 0, ReadLimit};
  UINT8 Bytes[Ipv4AddressBytes];
  if (!ReadIpv4Parts(Scan, Bytes)) {
    return {0, Scan.Index, FALSE, FALSE};
  }
  UINT64 Value = 0;
  for (UINT8 Byte : Bytes) {
    Value = Value << 8 | Byte;
  }
  return {Value, Scan.Index, TRUE, FALSE};
}

extern "C" EFI_STATUS TextToIpv4(const CHAR16 *Text, UINT8 *Address) {
  if (Text == nullptr || Address == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  Scanner Scan = {Text, 0, ReadLimit};
  UINT8 Bytes[Ipv4AddressBytes];
  if (!ReadIpv4Parts(Scan, Bytes)) {
    return EFI_UNSUPPORTED;
  }
  /* Prefix lengths are checked, not kept. */
  while (Peek(Scan) == '/') {
    Scan.Index++;
    if (!IsDecimalDigit(Peek(Scan))) {
      break;
    }
    UINTN PrefixLength;
    if (!ReadAddressNumber(Scan, Ipv4PrefixLimit, &PrefixLength)) {
      return EFI_UNSUPPORTED;
    }
  }
  /* The first number was read from the start of the text, which is too long
     for a number reader when it runs past the limit. */
  if (RunsPastLimit(Scan, 0)) {
    return EFI_UNSUPPORTED;
  }
  for (UINTN Index = 0; Index < sizeof(Bytes); Index++) {
    Address[Index] = Bytes[Index];
  }
  return EFI_SUCCESS;
}

static const UINTN Ipv6GroupCount = 8;
static const UINTN Ipv6GroupWidth = 4;
static const UINTN Nowhere = ~(UINTN)0;

/* One group of an IPv6 text at Text[*Index], a hex digit: zeros, an x after
   them where Loose allows it, then hex digits, at most Ipv6GroupWidth
   characters in all (leading zeros and a 0x count toward the width). Each
   character is read only when the one before it belongs to the group, so
   the terminator is never passed. */
template <bool Loose>
static inline BOOLEAN ReadGroup(const CHAR16 *Text, UINTN *Index, UINTN *Value) {
  const CHAR16 *At = Text + *Index;
  UINTN Width = 0;
  UINTN Group = 0;
  BOOLEAN Prefixed = FALSE;
  /* Leading zeros are digits of value 0, so the group is still 0 where an x may follow them.
     One character more than the width tells a group too wide. */
  for (; Width <= Ipv6GroupWidth; Width++) {
    CHAR16 Character = At[Width];
    UINTN Digit = HexDigitOf(Character);
    if (Digit != NotHex) {
      Group = Group << 4 | Digit;
    } else if (!Loose || !IsHexPrefix(Character) || Prefixed || Group != 0 || Width == 0) {
      break;
    } else {
      Prefixed = TRUE;
    }
  }
  *Index += Width;
  *Value = Group;
  return Width <= Ipv6GroupWidth;
}

/* The groups of an IPv6 text, up to its prefix length or its end. */
struct Ipv6Groups {
  UINT16 Groups[Ipv6GroupCount];
  UINTN Count;
  UINTN DoubleColon; /* the groups before it, Nowhere for none */
  UINTN End;         /* where the groups end: a '/' when Prefix */
  UINTN FirstGroup;  /* where the first group starts, Nowhere for none */
  BOOLEAN Prefix;
};

/* Reads the groups and their separators; FALSE for a text that is no IPv6
   address whatever follows it. The groups and separators take at most
   8 * (Ipv6GroupWidth + 2) characters, far inside the limit, so they are
   read without its test. */
template <bool Loose>
static inline __attribute__((always_inline)) BOOLEAN ReadIpv6Groups(const CHAR16 *Text,
                                                                    Ipv6Groups &Read) {
  static_assert(Ipv6GroupCount * (Ipv6GroupWidth + 2) + 2 < ReadLimit, "groups inside the limit");
  UINTN Index = 0;
  Read.Count = 0;
  Read.DoubleColon = Nowhere;
  Read.FirstGroup = Nowhere;
  Read.Prefix = FALSE;
  for (;;) {
    CHAR16 Character = Text[Index];
    if (HexDigitOf(Character) == NotHex) {
      if (Character != ':' || Read.DoubleColon != Nowhere || Read.Count >= Ipv6GroupCount) {
        return FALSE;
      }
      Index++;
      Read.DoubleColon = Read.Count;
      /* After a group its separator already took the first ':' of the pair. */
      if (Read.Count == 0) {
        if (Text[Index] != ':') {
          return FALSE;
        }
        Index++;
      }
      Character = Text[Index];
    }
    if (HexDigitOf(Character) != NotHex) {
      if (Read.FirstGroup == Nowhere) {
        Read.FirstGroup = Index;
      }
      UINTN Group;
      if (!ReadGroup<Loose>(Text, &Index, &Group) || Read.Count >= Ipv6GroupCount) {
        return FALSE;
      }
      Read.Groups[Read.Count++] = (UINT16)Group;
      Character = Text[Index];
    } else if (Character != '/') {
      break;
    }
    if (Character == '/') {
      Read.Prefix = TRUE;
      break;
    }
    if (Character != ':' || Read.Count == Ipv6GroupCount) {
      break;
    }
    Index++;
  }
  Read.End = Index;
  return TRUE;
}

/* A double colon stands for at least one zero group, and only one is allowed. */
static inline BOOLEAN GroupsAreWhole(const Ipv6Groups &Read) {
  return (Read.Count == Ipv6GroupCount) == (Read.DoubleColon == Nowhere);
}

/* The address's sixteen bytes of whole groups: those after the double colon
   move to the end, and the gap is its zeros. */
static inline VOID StoreIpv6Groups(const Ipv6Groups &Read, UINT8 *Address) {
  UINTN DoubleColon = Read.DoubleColon;
  UINTN Gap = Ipv6GroupCount - Read.Count;
  for (UINTN Slot = 0; Slot < Ipv6GroupCount; Slot++) {
    UINT16 Group = Slot < DoubleColon         ? Read.Groups[Slot]
                   : Slot < DoubleColon + Gap ? (UINT16)0
                                              : Read.Groups[Slot - Gap];
    Address[2 * Slot] = (UINT8)(Group >> 8);
    Address[2 * Slot + 1] = (UINT8)Group;
  }
}

extern "C" TextReading ReadIpv6Address(const CHAR16 *Text) {
  Ipv6Groups Read;
  if (!ReadIpv6Groups<false>(Text, Read)) {
    return {0, 0, FALSE, FALSE};
  }
  return {0, Read.End, GroupsAreWhole(Read), FALSE};
}

extern "C" TextReading ReadIpv6Bytes(const CHAR16 *Text, UINT8 *Address) {
  Ipv6Groups Read;
  if (!ReadIpv6Groups<false>(Text, Read)) {
    return {0, 0, FALSE, FALSE};
  }
  BOOLEAN Whole = GroupsAreWhole(Read);
  if (Whole) {
    StoreIpv6Groups(Read, Address);
  }
  return {0, Read.End, Whole, FALSE};
}

extern "C" EFI_STATUS TextToIpv6(const CHAR16 *Text, UINT8 *Address) {
  if (Text == nullptr || Address == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  Ipv6Groups Read;
  if (!ReadIpv6Groups<true>(Text, Read)) {
    return EFI_UNSUPPORTED;
  }
  /* Each number reader refuses the text from its own start on when that
     runs past the limit; the first one sees the longest such text, so the
     limit counts from where it starts (at most the fourth character). */
  UINTN FirstReader = Read.FirstGroup;
  UINTN Index = Read.Prefix ? Read.End + 1 : Read.End;
  Scanner Scan = {Text, Index, (FirstReader == Nowhere ? Index : FirstReader) + ReadLimit};
  if (Read.Prefix) {
    /* A prefix length, checked, not kept; its leading zeros may run on. */
    if (HexDigitOf(Peek(Scan)) == NotHex) {
      return EFI_UNSUPPORTED;
    }
    if (FirstReader == Nowhere) {
      FirstReader = Scan.Index;
    }
    UINTN PrefixLength;
    if (!ReadAddressNumber(Scan, Ipv6PrefixLimit, &PrefixLength)) {
      return EFI_UNSUPPORTED;
    }
  }
  if (!GroupsAreWhole(Read)) {
    return EFI_UNSUPPORTED;
  }
  if (FirstReader != Nowhere && RunsPastLimit(Scan, FirstReader)) {
    return EFI_UNSUPPORTED;
  }
  StoreIpv6Groups(Read, Address);
  return EFI_SUCCESS;
}
