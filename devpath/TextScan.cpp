#include "devpath/TextScan.h"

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

static inline BOOLEAN IsHexDigit(CHAR16 Character) {
  return IsDecimalDigit(Character) || (UINT16)((Character | 0x20) - 'a') <= 5;
}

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
  }
  UINT64 Value = 0;
  for (;;) {
    CHAR16 Character = Peek(Scan);
    if (Base == 16 ? !IsHexDigit(Character) : !IsDecimalDigit(Character)) {
      return {Value, Scan.Index, EFI_SUCCESS};
    }
    UINT64 Digit = HexDigitValue(Character);
    if (Value > AllOnes / Base || (Value == AllOnes / Base && Digit > AllOnes % Base)) {
      return {AllOnes, Scan.Index, EFI_UNSUPPORTED};
    }
    Value = Value * Base + Digit;
    Scan.Index++;
  }
}

/* The public face of ReadNumber: argument checks, the length refusal, and
   nothing written unless the text is accepted. */
template <UINT64 Base>
static EFI_STATUS TextToNumber(const CHAR16 *Text, CHAR16 **EndPointer, UINT64 *Value) {
  if (Text == nullptr || Value == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  Scanner Scan = {Text, 0, ReadLimit};
  NumberReading Reading = ReadNumber<Base>(Scan);
  if (RunsPastLimit(Scan, 0)) {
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
  if (IsDecimalDigit(Character)) {
    return (UINTN)(Character - '0');
  }
  if (Character >= 'a' && Character <= 'z') {
    Character = (CHAR16)(Character - ('a' - 'A'));
  }
  return (UINTN)Character - 0x37;
}

extern "C" EFI_STATUS DecimalTextToUint64(const CHAR16 *Text, CHAR16 **EndPointer, UINT64 *Value) {
  return TextToNumber<10>(Text, EndPointer, Value);
}

extern "C" EFI_STATUS HexTextToUint64(const CHAR16 *Text, CHAR16 **EndPointer, UINT64 *Value) {
  return TextToNumber<16>(Text, EndPointer, Value);
}

extern "C" UINTN HexTextToUintn(const CHAR16 *Text) {
  UINT64 Value = 0;
  HexTextToUint64(Text, nullptr, &Value);
  return Value;
}

extern "C" UINTN TextToUintn(const CHAR16 *Text) {
  UINT64 Value = 0;
  TextToUint64(Text, &Value);
  return Value;
}

/* Only spaces, not tabs, lead to the base test: a tab before 0x keeps the
   text decimal. Over-long and null texts are refused by the readers and give 0. */
extern "C" VOID TextToUint64(const CHAR16 *Text, UINT64 *Value) {
  if (Value == nullptr) {
    return;
  }
  *Value = 0;
  if (Text == nullptr) {
    return;
  }
  Scanner Scan = {Text, 0, ReadLimit};
  while (Peek(Scan) == ' ') {
    Scan.Index++;
  }
  while (Peek(Scan) == '0') {
    Scan.Index++;
  }
  if (IsHexPrefix(Peek(Scan))) {
    HexTextToUint64(Text, nullptr, Value);
  } else {
    DecimalTextToUint64(Text, nullptr, Value);
  }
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
  while (*Walk != 0 && *Walk != ',') {
    Walk++;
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
  /* Check every digit before writing, so a refused text leaves the buffer as it was. */
  for (UINTN Index = 0; Index < Count; Index++) {
    if (!IsHexDigit(Text[Index])) {
      return EFI_UNSUPPORTED;
    }
  }
  for (UINTN Index = 0; Index < Count; Index += 2) {
    Buffer[Index / 2] = (UINT8)(HexDigitValue(Text[Index]) << 4 | HexDigitValue(Text[Index + 1]));
  }
  return EFI_SUCCESS;
}

/* The registry form 8-4-4-4-12: where its dashes stand, and for each of its
   16 bytes in text order the offset it takes in an EFI_GUID, whose first
   three fields are little-endian. */
static const UINTN GuidTextLength = 36;
static const UINT8 GuidDashes[] = {8, 13, 18, 23};
static const UINT8 GuidByteOffset[] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
static_assert(sizeof(EFI_GUID) == 16, "EFI_GUID is 16 packed bytes");
static_assert(sizeof(GuidByteOffset) == sizeof(EFI_GUID), "one offset per GUID byte");
static_assert(GuidTextLength == 32 + sizeof(GuidDashes), "32 digits and the dashes");

extern "C" EFI_STATUS TextToGuid(const CHAR16 *Text, EFI_GUID *Guid) {
  if (Text == nullptr || Guid == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  UINT8 Bytes[sizeof(EFI_GUID)];
  UINTN Digits = 0;
  UINTN Dash = 0;
  /* Stops at the first character out of place, so the terminator is never passed. */
  for (UINTN Index = 0; Index < GuidTextLength; Index++) {
    CHAR16 Character = Text[Index];
    if (Dash < sizeof(GuidDashes) && Index == GuidDashes[Dash]) {
      if (Character != '-') {
        return EFI_UNSUPPORTED;
      }
      Dash++;
      continue;
    }
    if (!IsHexDigit(Character)) {
      return EFI_UNSUPPORTED;
    }
    UINT8 Nibble = (UINT8)HexDigitValue(Character);
    UINT8 *Byte = &Bytes[GuidByteOffset[Digits / 2]];
    *Byte = Digits % 2 == 0 ? (UINT8)(Nibble << 4) : (UINT8)(*Byte | Nibble);
    Digits++;
  }
  /* Byte-wise: the GUID may be a field of a packed node. */
  CopyBytes(Guid, Bytes, sizeof(Bytes));
  return EFI_SUCCESS;
}

/* Reads one decimal number of an address text at the scanner. The number
   must start right there with a digit and must not exceed Maximum. */
static BOOLEAN ReadAddressNumber(Scanner &Scan, UINT64 Maximum, UINT64 *Value) {
  if (!IsDecimalDigit(Peek(Scan))) {
    return FALSE;
  }
  NumberReading Reading = ReadNumber<10>(Scan);
  Scan.Index = Reading.End;
  *Value = Reading.Value;
  return Reading.Status == EFI_SUCCESS && Reading.Value <= Maximum;
}

extern "C" EFI_STATUS TextToIpv4(const CHAR16 *Text, UINT8 *Address) {
  if (Text == nullptr || Address == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  Scanner Scan = {Text, 0, ReadLimit};
  UINT8 Bytes[4];
  for (UINTN Index = 0; Index < sizeof(Bytes); Index++) {
    if (Index != 0) {
      if (Peek(Scan) != '.') {
        return EFI_UNSUPPORTED;
      }
      Scan.Index++;
    }
    UINT64 Value;
    if (!ReadAddressNumber(Scan, 255, &Value)) {
      return EFI_UNSUPPORTED;
    }
    Bytes[Index] = (UINT8)Value;
  }
  /* Prefix lengths are checked, not kept. */
  while (Peek(Scan) == '/') {
    Scan.Index++;
    if (!IsDecimalDigit(Peek(Scan))) {
      break;
    }
    UINT64 PrefixLength;
    if (!ReadAddressNumber(Scan, 32, &PrefixLength)) {
      return EFI_UNSUPPORTED;
    }
  }
  /* The first number was read from the start of the text, which is too long
     for a number reader when it runs past the limit. */
  if (RunsPastLimit(Scan, 0)) {
    return EFI_UNSUPPORTED;
  }
  CopyBytes(Address, Bytes, sizeof(Bytes));
  return EFI_SUCCESS;
}

static const UINTN Ipv6Size = 16;
static const UINTN Ipv6GroupWidth = 4;
static const UINTN Nowhere = ~(UINTN)0;

extern "C" EFI_STATUS TextToIpv6(const CHAR16 *Text, UINT8 *Address) {
  if (Text == nullptr || Address == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  /* Each number reader refuses the text from its own start on when that runs
     past the limit; the first one sees the longest such text, so the limit
     counts from where it starts (at most the fourth character). */
  Scanner Scan = {Text, 0, ReadLimit};
  UINTN FirstReader = Nowhere;
  UINT8 Bytes[Ipv6Size];
  ZeroBytes(Bytes, sizeof(Bytes)); /* not = {}: that may become a memset call */
  UINTN Count = 0;
  UINTN DoubleColon = Nowhere;
  BOOLEAN Prefix = FALSE;
  for (;;) {
    if (!IsHexDigit(Peek(Scan))) {
      if (Peek(Scan) != ':' || Prefix || DoubleColon != Nowhere || Count >= Ipv6Size) {
        return EFI_UNSUPPORTED;
      }
      Scan.Index++;
      DoubleColon = Count;
      /* After a group its separator already took the first ':' of the pair. */
      if (Count == 0) {
        if (Peek(Scan) != ':') {
          return EFI_UNSUPPORTED;
        }
        Scan.Index++;
      }
    }
    CHAR16 Character = Peek(Scan);
    if (IsHexDigit(Character)) {
      if (FirstReader == Nowhere) {
        FirstReader = Scan.Index;
        Scan.Limit = Scan.Index + ReadLimit;
      }
      if (Prefix) {
        UINT64 PrefixLength; /* checked, not kept */
        if (!ReadAddressNumber(Scan, 128, &PrefixLength)) {
          return EFI_UNSUPPORTED;
        }
        break;
      }
      UINTN Start = Scan.Index;
      NumberReading Group = ReadNumber<16>(Scan);
      /* Leading zeros and a 0x count toward the group's width. */
      if (Group.Status != EFI_SUCCESS || Group.End - Start > Ipv6GroupWidth || Count >= Ipv6Size) {
        return EFI_UNSUPPORTED;
      }
      Scan.Index = Group.End;
      Bytes[Count] = (UINT8)(Group.Value >> 8);
      Bytes[Count + 1] = (UINT8)Group.Value;
      Count += 2;
    } else if (Character != '/') {
      break;
    }
    Character = Peek(Scan);
    if (Character == '/') {
      Prefix = TRUE;
    } else if (Character != ':' || Count == Ipv6Size) {
      break;
    }
    Scan.Index++;
  }
  /* A double colon stands for at least one zero group, and only one is allowed. */
  if ((Count == Ipv6Size) != (DoubleColon == Nowhere)) {
    return EFI_UNSUPPORTED;
  }
  if (FirstReader != Nowhere && RunsPastLimit(Scan, FirstReader)) {
    return EFI_UNSUPPORTED;
  }
  /* The groups after the double colon move to the end; the gap is its zeros. */
  UINTN Gap = Ipv6Size - Count;
  for (UINTN Index = Count; Index > DoubleColon; Index--) {
    Bytes[Index - 1 + Gap] = Bytes[Index - 1];
    Bytes[Index - 1] = 0;
  }
  CopyBytes(Address, Bytes, sizeof(Bytes));
  return EFI_SUCCESS;
}
