#include "fromtext/KeywordCheck.h"

namespace {

// One parameter: Length characters at Text, not terminated.
struct Span {
  const CHAR16 *Text;
  UINTN Length;
};

constexpr UINTN MostRules = KEYWORD_MOST_RULES;

constexpr UINT64 AllOnes = ~(UINT64)0;
constexpr UINT64 Decimal = 10;
constexpr UINT64 Hexadecimal = 16;
constexpr UINTN HexPrefixLength = 2;  // 0x

// An EISA id: three characters of 5 bits each and a 16-bit product, or a
// whole 32-bit value after 0x.
constexpr UINTN EisaLetterCount = 3;
constexpr UINT64 EisaProductLimit = 0xFFFF;
constexpr UINT64 EisaValueLimit = 0xFFFFFFFF;
// The characters whose low 5 bits keep their meaning: @ A-Z [ \ ] ^ _.
constexpr CHAR16 FirstEisaCharacter = u'@';
constexpr CHAR16 LastEisaCharacter = u'_';

// The registry form of a GUID: 8-4-4-4-12 hexadecimal digits.
constexpr UINTN GuidTextLength = 36;
constexpr BOOLEAN IsGuidDash(UINTN Index) {
  return Index == 8 || Index == 13 || Index == 18 || Index == 23;
}

constexpr UINTN Ipv4Parts = Ipv4AddressSize;
constexpr UINT64 Ipv4PartLimit = 255;
constexpr UINTN Ipv6Groups = Ipv6AddressSize / 2;
constexpr UINTN Ipv6GroupDigits = 4;
constexpr UINTN Eui64Groups = 8;
constexpr UINTN Eui64GroupDigits = 2;
constexpr CHAR16 LastAsciiCharacter = 0x7F;

BOOLEAN IsDigit(CHAR16 Character) {
  return Character >= u'0' && Character <= u'9';
}

BOOLEAN IsHexDigit(CHAR16 Character) {
  return IsDigit(Character) || (Character >= u'A' && Character <= u'F') ||
         (Character >= u'a' && Character <= u'f');
}

UINT64 DigitValue(CHAR16 Character) {
  if (IsDigit(Character)) {
    return Character - u'0';
  }
  return (Character | (u'a' - u'A')) - u'a' + 10;
}

BOOLEAN IsHexPrefix(const CHAR16 *Text, UINTN Length) {
  return Length >= 2 && Text[0] == u'0' && (Text[1] == u'x' || Text[1] == u'X');
}

BOOLEAN Is(Span Parameter, const CHAR16 *Word) {
  UINTN Index = 0;
  while (Index < Parameter.Length && Word[Index] != 0 && Parameter.Text[Index] == Word[Index]) {
    Index++;
  }
  return Index == Parameter.Length && Word[Index] == 0;
}

BOOLEAN IsZeroOrNothing(Span Parameter) {
  return Parameter.Length == 0 || Is(Parameter, u"0");
}

enum class Reading { Fine, NotDigits, Overflow };

// Digits of the base to the end, at least one; Value saturates on overflow.
Reading ReadDigits(const CHAR16 *Text, UINTN Length, UINT64 Base, UINT64 *Value) {
  *Value = 0;
  if (Length == 0) {
    return Reading::NotDigits;
  }
  BOOLEAN Overflow = FALSE;
  // A value past Most, or at it with a digit past Last, would pass all ones;
  // both are constants of the base, so no digit divides.
  UINT64 Most = Base == Decimal ? AllOnes / Decimal : AllOnes / Hexadecimal;
  UINT64 Last = Base == Decimal ? AllOnes % Decimal : AllOnes % Hexadecimal;
  for (UINTN Index = 0; Index < Length; Index++) {
    CHAR16 Character = Text[Index];
    if (Base == Decimal ? !IsDigit(Character) : !IsHexDigit(Character)) {
      return Reading::NotDigits;
    }
    UINT64 Digit = DigitValue(Character);
    if (Overflow || *Value > Most || (*Value == Most && Digit > Last)) {
      Overflow = TRUE;
      *Value = AllOnes;
    } else {
      *Value = *Value * Base + Digit;
    }
  }
  return Overflow ? Reading::Overflow : Reading::Fine;
}

// A number as the parsers read it: leading spaces, then decimal digits or 0x
// and hexadecimal ones (always hexadecimal, the 0x optional, for a hex
// number), and nothing after them. The readers refuse texts longer than
// MaxTextLength, so those are no numbers either.
Reading ReadNumber(Span Parameter, BOOLEAN HexOnly, UINT64 *Value) {
  *Value = 0;
  if (Parameter.Length > MaxTextLength) {
    return Reading::NotDigits;
  }
  UINTN Index = 0;
  while (Index < Parameter.Length && Parameter.Text[Index] == u' ') {
    Index++;
  }
  BOOLEAN Prefixed = IsHexPrefix(Parameter.Text + Index, Parameter.Length - Index);
  if (Prefixed) {
    Index += 2;
  }
  return ReadDigits(Parameter.Text + Index, Parameter.Length - Index, Prefixed || HexOnly ? 16 : 10,
                    Value);
}

ParameterProblem NumberProblem(Reading Read, UINT64 Value, UINT64 Limit, ParameterCheck *Check) {
  Check->Given = Value;
  Check->Wanted = Limit;
  if (Read == Reading::NotDigits) {
    return ParameterNotNumber;
  }
  return Read == Reading::Overflow || Value > Limit ? ParameterTooBig : ParameterFits;
}

// Three characters that keep their meaning in 5 bits (letters of either
// case and @ [ \ ] ^ _) and a hexadecimal product of 16 bits; 0x and a
// 32-bit value; or 0, which the parsers read as no identifier.
ParameterProblem CheckEisaId(Span Parameter, ParameterCheck *Check) {
  if (IsZeroOrNothing(Parameter)) {
    return ParameterFits;
  }
  UINT64 Value;
  if (Parameter.Length > MaxTextLength) {
    return ParameterNotEisaId;
  }
  if (IsHexPrefix(Parameter.Text, Parameter.Length)) {
    Reading Read = ReadDigits(Parameter.Text + HexPrefixLength, Parameter.Length - HexPrefixLength,
                              Hexadecimal, &Value);
    return Read == Reading::NotDigits ? ParameterNotEisaId
                                      : NumberProblem(Read, Value, EisaValueLimit, Check);
  }
  if (Parameter.Length <= EisaLetterCount) {
    return ParameterNotEisaId;
  }
  for (UINTN Index = 0; Index < EisaLetterCount; Index++) {
    CHAR16 Character = Parameter.Text[Index];
    if (!((Character >= FirstEisaCharacter && Character <= LastEisaCharacter) ||
          (Character >= u'a' && Character <= u'z'))) {
      return ParameterNotEisaId;
    }
  }
  Reading Read = ReadDigits(Parameter.Text + EisaLetterCount, Parameter.Length - EisaLetterCount,
                            Hexadecimal, &Value);
  return Read == Reading::Fine && Value <= EisaProductLimit ? ParameterFits : ParameterNotEisaId;
}

BOOLEAN IsGuid(Span Parameter) {
  if (Parameter.Length != GuidTextLength) {
    return FALSE;
  }
  for (UINTN Index = 0; Index < GuidTextLength; Index++) {
    if (IsGuidDash(Index) ? Parameter.Text[Index] != u'-' : !IsHexDigit(Parameter.Text[Index])) {
      return FALSE;
    }
  }
  return TRUE;
}

// Four decimal numbers of at most 255 joined by '.', and nothing else.
BOOLEAN IsIpv4(Span Parameter) {
  UINTN Index = 0;
  for (UINTN Part = 0; Part < Ipv4Parts; Part++) {
    if (Part != 0) {
      if (Index == Parameter.Length || Parameter.Text[Index] != u'.') {
        return FALSE;
      }
      Index++;
    }
    UINTN Start = Index;
    UINT64 Value = 0;
    while (Index < Parameter.Length && IsDigit(Parameter.Text[Index]) && Value <= Ipv4PartLimit) {
      Value = Value * Decimal + DigitValue(Parameter.Text[Index]);
      Index++;
    }
    if (Index == Start || Value > Ipv4PartLimit) {
      return FALSE;
    }
  }
  return Index == Parameter.Length;
}

// Groups of one to four hexadecimal digits joined by ':': eight of them, or
// at most seven with one "::" that stands for the zero groups left out.
BOOLEAN IsIpv6(Span Parameter) {
  const CHAR16 *Text = Parameter.Text;
  UINTN Length = Parameter.Length;
  UINTN Index = 0;
  UINTN Groups = 0;
  BOOLEAN Elided = FALSE;
  if (Length >= 2 && Text[0] == u':' && Text[1] == u':') {
    Elided = TRUE;
    Index = 2;
  }
  while (Index < Length) {
    UINTN Start = Index;
    while (Index < Length && Index - Start <= Ipv6GroupDigits && IsHexDigit(Text[Index])) {
      Index++;
    }
    if (Index == Start || Index - Start > Ipv6GroupDigits) {
      return FALSE;
    }
    Groups++;
    if (Index == Length) {
      break;
    }
    if (Text[Index] != u':' || ++Index == Length) {
      return FALSE;
    }
    if (Text[Index] == u':') {
      if (Elided) {
        return FALSE;
      }
      Elided = TRUE;
      Index++;
    }
  }
  return Elided ? Groups < Ipv6Groups : Groups == Ipv6Groups;
}

BOOLEAN Holds(Span Parameter, CHAR16 Character, UINTN *Where) {
  for (UINTN Index = 0; Index < Parameter.Length; Index++) {
    if (Parameter.Text[Index] == Character) {
      *Where = Index;
      return TRUE;
    }
  }
  return FALSE;
}

BOOLEAN HoldsText(Span Parameter, const CHAR16 *Part) {
  for (UINTN Index = 0; Index < Parameter.Length; Index++) {
    UINTN Matched = 0;
    while (Part[Matched] != 0 && Index + Matched < Parameter.Length &&
           Parameter.Text[Index + Matched] == Part[Matched]) {
      Matched++;
    }
    if (Part[Matched] == 0) {
      return TRUE;
    }
  }
  return FALSE;
}

UINTN Count(Span Parameter, CHAR16 Character) {
  UINTN Found = 0;
  for (UINTN Index = 0; Index < Parameter.Length; Index++) {
    Found += Parameter.Text[Index] == Character ? 1 : 0;
  }
  return Found;
}

BOOLEAN OnlyDigitsAndDots(Span Parameter) {
  for (UINTN Index = 0; Index < Parameter.Length; Index++) {
    if (!IsDigit(Parameter.Text[Index]) && Parameter.Text[Index] != u'.') {
      return FALSE;
    }
  }
  return TRUE;
}

// Why an address of the family wanted (its IP version) is not one.
ParameterProblem AddressProblem(Span Parameter, UINTN Family, ParameterCheck *Check) {
  BOOLEAN Fits = Family == IpVersion4 ? IsIpv4(Parameter) : IsIpv6(Parameter);
  if (Parameter.Length == 0 || Fits) {
    return ParameterFits;
  }
  if (Family == IpVersion4 ? IsIpv6(Parameter) : IsIpv4(Parameter)) {
    Check->Given = Family == IpVersion4 ? IpVersion6 : IpVersion4;
    return ParameterOtherFamily;
  }
  UINTN Mark;
  if (Holds(Parameter, u'/', &Mark)) {
    Span Before = {Parameter.Text, Mark};
    if (Family == IpVersion4 ? IsIpv4(Before) : IsIpv6(Before)) {
      return ParameterHasPrefix;
    }
  }
  // efivar runs an IPv4 node's two addresses together and writes IPv6 ones
  // as [address]:port<->[address]:port.
  if (Family == IpVersion4 && OnlyDigitsAndDots(Parameter) &&
      Count(Parameter, u'.') == 2 * (Ipv4Parts - 1)) {
    Check->LooksLikeEfivar = TRUE;
    return ParameterNotAddress;
  }
  if (Family == IpVersion6 && (HoldsText(Parameter, u"<->") || Holds(Parameter, u'[', &Mark))) {
    Check->LooksLikeEfivar = TRUE;
    return ParameterNotAddress;
  }
  if (Family == IpVersion4 && Holds(Parameter, u':', &Mark) && IsIpv4({Parameter.Text, Mark})) {
    return ParameterHasPort;
  }
  return ParameterNotAddress;
}

BOOLEAN AllHex(Span Parameter) {
  for (UINTN Index = 0; Index < Parameter.Length; Index++) {
    if (!IsHexDigit(Parameter.Text[Index])) {
      return FALSE;
    }
  }
  return TRUE;
}

// Hexadecimal digits in pairs; the byte count is checked by the caller.
ParameterProblem HexBytesProblem(Span Parameter, ParameterCheck *Check) {
  if (!AllHex(Parameter)) {
    return ParameterNotHexBytes;
  }
  Check->Given = Parameter.Length / 2;
  return Parameter.Length % 2 != 0 ? ParameterOddDigits : ParameterFits;
}

// Bytes written as efivar does, hexadecimal pairs joined by ':'.
BOOLEAN IsColonBytes(Span Parameter, UINTN Bytes) {
  if (Parameter.Length != 3 * Bytes - 1) {
    return FALSE;
  }
  for (UINTN Index = 0; Index < Parameter.Length; Index++) {
    if (Index % 3 == 2 ? Parameter.Text[Index] != u':' : !IsHexDigit(Parameter.Text[Index])) {
      return FALSE;
    }
  }
  return TRUE;
}

BOOLEAN IsEui64(Span Parameter) {
  UINTN Index = 0;
  for (UINTN Group = 0; Group < Eui64Groups; Group++) {
    if (Group != 0) {
      if (Index == Parameter.Length || Parameter.Text[Index] != u'-') {
        return FALSE;
      }
      Index++;
    }
    UINTN Start = Index;
    while (Index < Parameter.Length && IsHexDigit(Parameter.Text[Index]) &&
           Index - Start <= Eui64GroupDigits) {
      Index++;
    }
    if (Index == Start || Index - Start > Eui64GroupDigits) {
      return FALSE;
    }
  }
  return Index == Parameter.Length;
}

ParameterProblem WordProblem(Span Parameter, const ParameterRule &Rule, ParameterCheck *Check) {
  const WordChoice &Words = *Rule.Words;
  for (UINTN Index = 0; Index < Words.Count; Index++) {
    if (Is(Parameter, Words.Words[Index])) {
      return ParameterFits;
    }
  }
  if (Words.Letters != nullptr && Parameter.Length == 1) {
    for (const CHAR16 *Letter = Words.Letters; *Letter != 0; Letter++) {
      if (Parameter.Text[0] == *Letter) {
        return ParameterFits;
      }
    }
  }
  if (Words.EfivarWord != nullptr && Is(Parameter, Words.EfivarWord)) {
    return ParameterFits;
  }
  // A number in a word's place has no blanks before it either: " 2" stop
  // bits would be the code 2, which is 1.5 stop bits, not the word "2".
  if (!Words.NumbersToo || Parameter.Text[0] == u' ') {
    return ParameterNotWord;
  }
  UINT64 Value;
  Reading Read = ReadNumber(Parameter, FALSE, &Value);
  return Read == Reading::NotDigits ? ParameterNotWord
                                    : NumberProblem(Read, Value, Rule.Limit, Check);
}

ParameterProblem TextProblem(Span Parameter, const ParameterRule &Rule, BOOLEAN Ascii,
                             ParameterCheck *Check) {
  if (Ascii) {
    for (UINTN Index = 0; Index < Parameter.Length; Index++) {
      if (Parameter.Text[Index] > LastAsciiCharacter) {
        Check->Given = Parameter.Text[Index];
        return ParameterNotAscii;
      }
    }
  }
  UINTN Characters = Parameter.Length;
  // The parser drops one pair of quotes around a UCS-2 text.
  if (!Ascii && Characters >= 2 && Parameter.Text[0] == u'"' &&
      Parameter.Text[Characters - 1] == u'"') {
    Characters -= 2;
  }
  Check->Given = Characters;
  Check->Wanted = Rule.Limit;
  if (Characters <= Rule.Limit) {
    return ParameterFits;
  }
  // efivar prints a network name as all 32 bytes in hexadecimal joined by ':'.
  Check->LooksLikeEfivar = Ascii && IsColonBytes(Parameter, SsidSize);
  return ParameterTooLong;
}

BOOLEAN IsSasOrSata(Span DeviceType) {
  return Is(DeviceType, SasDeviceTypeWords[SasSas]) || Is(DeviceType, SasDeviceTypeWords[SasSata]);
}

// What the rule alone says of one parameter; Related is the parameter the
// rule names (empty when none) and Ipv6Servers the family of a DNS node.
ParameterProblem RuleProblem(Span Parameter, const ParameterRule &Rule, Span Related,
                             BOOLEAN Ipv6Servers, ParameterCheck *Check) {
  if (Rule.Link == ParameterSasDetail && !IsSasOrSata(Related)) {
    return IsZeroOrNothing(Parameter) ? ParameterFits : ParameterNotRead;
  }
  if (Parameter.Length == 0) {
    return ParameterFits;
  }
  UINT64 Value;
  switch (Rule.Kind) {
    case ParameterNumber:
    case ParameterHexNumber: {
      Reading Read = ReadNumber(Parameter, Rule.Kind == ParameterHexNumber, &Value);
      return NumberProblem(Read, Value, Rule.Limit, Check);
    }
    case ParameterEisaId:
      return CheckEisaId(Parameter, Check);
    case ParameterGuid:
      return IsGuid(Parameter) ? ParameterFits : ParameterNotGuid;
    case ParameterIpv4:
      return AddressProblem(Parameter, IpVersion4, Check);
    case ParameterIpv6:
      return AddressProblem(Parameter, IpVersion6, Check);
    case ParameterDnsServer:
      return AddressProblem(Parameter, Ipv6Servers ? IpVersion6 : IpVersion4, Check);
    case ParameterMacAddress: {
      ParameterProblem Problem = HexBytesProblem(Parameter, Check);
      if (Problem == ParameterFits && Check->Given != ShortMacAddressSize &&
          Check->Given != MacAddressSize) {
        Check->Wanted = 0;
        return ParameterByteCount;
      }
      return Problem;
    }
    case ParameterBytes: {
      ParameterProblem Problem = HexBytesProblem(Parameter, Check);
      if (Problem == ParameterFits && (Check->Given < Rule.Least || Check->Given > Rule.Limit)) {
        Check->Wanted =
            Rule.Least == Rule.Limit || Check->Given < Rule.Least ? Rule.Least : Rule.Limit;
        return Rule.Least == Rule.Limit || Check->Given < Rule.Least ? ParameterByteCount
                                                                     : ParameterTooManyBytes;
      }
      return Problem;
    }
    case ParameterEui64:
      return IsEui64(Parameter) ? ParameterFits : ParameterNotEui64;
    case ParameterWord:
      return WordProblem(Parameter, Rule, Check);
    case ParameterAscii:
    case ParameterUcs2:
      return TextProblem(Parameter, Rule, Rule.Kind == ParameterAscii, Check);
    case ParameterHdSignature:
      if (Is(Related, MbrWord)) {
        Reading Read = ReadNumber(Parameter, FALSE, &Value);
        return NumberProblem(Read, Value, Rule.Limit, Check);
      }
      if (Is(Related, GptWord)) {
        return IsGuid(Parameter) ? ParameterFits : ParameterNotGuid;
      }
      return IsZeroOrNothing(Parameter) ? ParameterFits : ParameterNotRead;
    default:
      return ParameterFits;
  }
}

// What a rule says given the other parameters' values, once each alone fits.
ParameterProblem LinkProblem(Span Parameter, const ParameterRule &Rule, Span Related,
                             ParameterCheck *Check) {
  if (Rule.Link == ParameterPaired && Parameter.Length != 0 && Related.Length == 0) {
    return ParameterUnpaired;
  }
  if (Rule.Link == ParameterMacSized && Parameter.Length != 0) {
    UINT64 Type;
    ReadNumber(Related, FALSE, &Type);  // empty is 0; its own rule has passed it
    UINT64 Wanted = (UINT8)Type <= LastShortMacInterface ? ShortMacAddressSize : MacAddressSize;
    if (Parameter.Length / 2 != Wanted) {
      Check->Given = Parameter.Length / 2;
      Check->Wanted = Wanted;
      return ParameterByteCount;
    }
  }
  return ParameterFits;
}

// Splits the text at every ',' as the parsers do: Count parameters, none
// for an empty text.
struct Splitter {
  const CHAR16 *Text;
  UINTN Length;
  UINTN Next;

  Span Take() {
    UINTN Start = Next;
    // Nearly every character of a parameter is above ',': four at a time
    // while all four lie inside the text.
    while (Next + 4 <= Length && Text[Next] > u',' && Text[Next + 1] > u',' &&
           Text[Next + 2] > u',' && Text[Next + 3] > u',') {
      Next += 4;
    }
    while (Next < Length && Text[Next] != u',') {
      Next++;
    }
    Span Taken = {Text + Start, Next - Start};
    Next++;
    return Taken;
  }
};

UINTN CountParameters(const CHAR16 *Text, UINTN Length) {
  return Length == 0 ? 0 : Count({Text, Length}, u',') + 1;
}

// The family of a DNS node's servers: the first '.' or ':' of its whole text.
BOOLEAN FirstSeparatorIsColon(const CHAR16 *Text, UINTN Length) {
  for (UINTN Index = 0; Index < Length; Index++) {
    if (Text[Index] == u'.' || Text[Index] == u':') {
      return Text[Index] == u':';
    }
  }
  return FALSE;
}

BOOLEAN Fail(ParameterCheck *Check, ParameterProblem Problem, UINTN Parameter, Span Where,
             const CHAR16 *Text, const ParameterRule *Rule) {
  Check->Problem = Problem;
  Check->Parameter = Parameter;
  Check->Offset = (UINTN)(Where.Text - Text);
  Check->Length = Where.Length;
  Check->Rule = Rule;
  return FALSE;
}

}  // namespace

extern "C" BOOLEAN CheckParameters(const KeywordSyntax *Syntax, const CHAR16 *Text, UINTN Length,
                                   ParameterCheck *Check) {
  ZeroBytes(Check, sizeof(*Check));
  Check->Syntax = Syntax;
  UINTN Given = CountParameters(Text, Length);
  Splitter Parameters = {Text, Length, 0};
  if (Given > Syntax->MostParameters || Given < Syntax->LeastParameters) {
    Span Where = {Text + Length, 0};
    for (UINTN Index = 0; Index <= Syntax->MostParameters && Index < Given; Index++) {
      Where = Parameters.Take();
    }
    Check->Given = Given;
    Check->Wanted =
        Given < Syntax->LeastParameters ? Syntax->LeastParameters : Syntax->MostParameters;
    return Fail(Check, Given < Syntax->LeastParameters ? ParameterTooFew : ParameterTooMany,
                Given < Syntax->LeastParameters ? Given : Syntax->MostParameters + 1, Where, Text,
                nullptr);
  }

  if (Syntax->Repeats) {
    const ParameterRule &Rule = Syntax->Rules[0];
    BOOLEAN Ipv6Servers = FirstSeparatorIsColon(Text, Length);
    for (UINTN Index = 0; Index < Given; Index++) {
      Span Parameter = Parameters.Take();
      ParameterProblem Problem = Parameter.Length == 0
                                     ? ParameterEmpty
                                     : RuleProblem(Parameter, Rule, {}, Ipv6Servers, Check);
      if (Problem != ParameterFits) {
        return Fail(Check, Problem, Index + 1, Parameter, Text, &Rule);
      }
    }
    return TRUE;
  }

  // Parameters the text does not reach are empty. Rules name only rules of
  // their own keyword, so no span past the rules is read, nor cleared.
  Span Spans[MostRules];
  for (UINTN Index = 0; Index < Syntax->RuleCount && Index < MostRules; Index++) {
    Spans[Index] = Index < Given ? Parameters.Take() : Span{Text + Length, 0};
  }
  UINTN TextCharacters = 0;
  for (UINTN Index = 0; Index < Syntax->RuleCount; Index++) {
    const ParameterRule &Rule = Syntax->Rules[Index];
    Span Related = Rule.Related != 0 ? Spans[Rule.Related - 1] : Span{};
    ParameterProblem Problem = RuleProblem(Spans[Index], Rule, Related, FALSE, Check);
    if (Problem != ParameterFits) {
      return Fail(Check, Problem, Index + 1, Spans[Index], Text, &Rule);
    }
    if (Rule.Kind == ParameterAscii) {
      TextCharacters += Spans[Index].Length;
      if (Syntax->MostText != 0 && TextCharacters > Syntax->MostText) {
        Check->Given = TextCharacters;
        Check->Wanted = Syntax->MostText;
        return Fail(Check, ParameterTextTooLong, Index + 1, Spans[Index], Text, &Rule);
      }
    }
  }
  for (UINTN Index = 0; Index < Syntax->RuleCount; Index++) {
    const ParameterRule &Rule = Syntax->Rules[Index];
    Span Related = Rule.Related != 0 ? Spans[Rule.Related - 1] : Span{};
    ParameterProblem Problem = LinkProblem(Spans[Index], Rule, Related, Check);
    if (Problem != ParameterFits) {
      return Fail(Check, Problem, Index + 1, Spans[Index], Text, &Rule);
    }
  }
  return TRUE;
}

namespace {

// Replaces Count characters at Where with the terminated Word, moving the
// rest of the *Length characters at Text; FALSE when there is no room.
BOOLEAN Replace(CHAR16 *Text, UINTN *Length, UINTN Capacity, UINTN Where, UINTN Count,
                const CHAR16 *Word) {
  UINTN WordLength = 0;
  while (Word[WordLength] != 0) {
    WordLength++;
  }
  if (*Length - Count + WordLength > Capacity) {
    return FALSE;
  }
  UINTN Tail = *Length - Where - Count;
  CopyBytes(Text + Where + WordLength, Text + Where + Count, Tail * sizeof(CHAR16));
  CopyBytes(Text + Where, Word, WordLength * sizeof(CHAR16));
  *Length = *Length - Count + WordLength;
  return TRUE;
}

}  // namespace

extern "C" UINT32 ReadEfivarParameters(const KeywordSyntax *Syntax, CHAR16 *Text, UINTN *Length,
                                       UINTN Capacity) {
  if (!ReadsEfivarParameters(Syntax)) {
    return 0;
  }
  UINT32 Read = 0;
  UINTN Start = 0;
  for (UINTN Index = 0; Index < Syntax->RuleCount && Start <= *Length; Index++) {
    UINTN End = Start;
    while (End < *Length && Text[End] != u',') {
      End++;
    }
    const ParameterRule &Rule = Syntax->Rules[Index];
    Span Parameter = {Text + Start, End - Start};
    const WordChoice *Words = Rule.Words;
    if (Words != nullptr && Words->EfivarWord != nullptr && Is(Parameter, Words->EfivarWord) &&
        Replace(Text, Length, Capacity, Start, Parameter.Length,
                Words->Words[Words->EfivarMeans])) {
      Read |= 1u << Words->EfivarSpelling;
    } else if (Rule.EfivarColons && IsColonBytes(Parameter, Rule.Limit)) {
      // The pairs stand in the order of the bytes, as ours do: drop the colons.
      UINTN Kept = 0;
      for (UINTN Walk = 0; Walk < Parameter.Length; Walk++) {
        if (Parameter.Text[Walk] != u':') {
          Text[Start + Kept++] = Parameter.Text[Walk];
        }
      }
      CopyBytes(Text + Start + Kept, Text + End, (*Length - End) * sizeof(CHAR16));
      *Length -= Parameter.Length - Kept;
      Read |= 1u << EfivarColonBytes;
    }
    // Past this parameter, as it now stands, and its comma.
    End = Start;
    while (End < *Length && Text[End] != u',') {
      End++;
    }
    Start = End + 1;
  }
  return Read;
}
