#include "fromtext/KeywordCheck.h"

#include "devpath/GuidText.h"
#include "devpath/TextScan.h"
#include "fromtext/NodeScan.h"

namespace {

// One parameter: Length characters at Text, followed by ',' or the
// terminator, where every reader stops.
struct Span {
  const CHAR16 *Text;
  UINTN Length;
};

constexpr UINTN MostRules = KEYWORD_MOST_RULES;

// 0x and a value of 32 bits, the other form of an EISA id.
constexpr UINT64 EisaValueLimit = 0xFFFFFFFF;

constexpr UINTN Eui64Groups = 8;
constexpr UINTN Eui64GroupDigits = 2;
constexpr CHAR16 LastAsciiCharacter = 0x7F;

// The reader's verdict that the parameter is exactly one value of its form.
BOOLEAN TakesAll(const TextReading &Reading, Span Parameter) {
  return Reading.Whole && Reading.End == Parameter.Length;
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

// Whether a number's reading takes the whole parameter: the number as the
// formatters write it, and nothing after it. The readers refuse texts longer
// than MaxTextLength, so those are no numbers either.
BOOLEAN IsNumber(const TextReading &Number, Span Parameter) {
  return Parameter.Length <= MaxTextLength && TakesAll(Number, Parameter);
}

// What a number that takes the whole parameter says against the rule's limit.
ParameterProblem NumberLimitProblem(const TextReading &Number, UINT64 Limit,
                                    ParameterCheck *Check) {
  Check->Given = Number.Value;
  Check->Wanted = Limit;
  return Number.Overflow || Number.Value > Limit ? ParameterTooBig : ParameterFits;
}

// A number (always hexadecimal, the 0x optional, for a hex number).
inline __attribute__((always_inline)) ParameterProblem NumberProblem(Span Parameter, BOOLEAN Hex,
                                                                     UINT64 Limit,
                                                                     ParameterCheck *Check) {
  TextReading Number = ReadWrittenNumber(Parameter.Text, Hex);
  if (!IsNumber(Number, Parameter)) {
    Check->Given = Number.Value;
    Check->Wanted = Limit;
    return ParameterNotNumber;
  }
  return NumberLimitProblem(Number, Limit, Check);
}

// An EISA id as ReadEisaId reads it, or 0, which the parsers read as no
// identifier; past 32 bits the 0x form is a number too big.
// Whether the letters of a 32-bit EISA id are A to Z, as a text in letters
// reads them (0 is no identifier, which prints as @@@0000 and reads back).
BOOLEAN HasLetters(UINT64 Id) {
  if (Id == 0) {
    return TRUE;
  }
  for (int Position = 0; Position < 3; Position++) {
    CHAR16 Letter = EisaLetter((UINT32)Id, Position);
    if (Letter < u'A' || Letter > u'Z') {
      return FALSE;
    }
  }
  return (Id & 0x8000) == 0;  // the bit above the letters, which no letter holds
}

ParameterProblem EisaIdProblem(Span Parameter, BOOLEAN InLetters, ParameterCheck *Check) {
  if (IsZeroOrNothing(Parameter)) {
    return ParameterFits;
  }
  TextReading Id = ReadEisaId(Parameter.Text);
  if (Parameter.Length > MaxTextLength || !TakesAll(Id, Parameter)) {
    return ParameterNotEisaId;
  }
  if (!IsHexPrefix(Parameter.Text, Parameter.Length)) {
    return Id.Overflow ? ParameterNotEisaId : ParameterFits;
  }
  Check->Given = Id.Value;
  Check->Wanted = EisaValueLimit;
  if (Id.Overflow) {
    return ParameterTooBig;
  }
  return !InLetters || HasLetters(Id.Value) ? ParameterFits : ParameterNoLetters;
}

BOOLEAN IsGuid(Span Parameter) {
  EFI_GUID Guid;
  return Parameter.Length == GuidTextLength && TextToGuid(Parameter.Text, &Guid) == EFI_SUCCESS;
}

TextReading ReadAddress(Span Parameter, UINTN Family) {
  return Family == IpVersion4 ? ReadIpv4Address(Parameter.Text) : ReadIpv6Address(Parameter.Text);
}

// Why an address of the family wanted (its IP version) is not one.
ParameterProblem AddressProblem(Span Parameter, UINTN Family, ParameterCheck *Check) {
  if (Parameter.Length == 0) {
    return ParameterFits;
  }
  TextReading Own = ReadAddress(Parameter, Family);
  if (TakesAll(Own, Parameter)) {
    return ParameterFits;
  }
  UINTN Other = Family == IpVersion4 ? IpVersion6 : IpVersion4;
  if (TakesAll(ReadAddress(Parameter, Other), Parameter)) {
    Check->Given = Other;
    return ParameterOtherFamily;
  }
  // The address is whole up to what follows it: no address holds '/' or ':'
  // after its last part, so that is the parameter's first one.
  CHAR16 After = Parameter.Text[Own.End];
  if (Own.Whole && After == u'/') {
    return ParameterHasPrefix;
  }
  if (LooksLikeEfivarAddress(Parameter.Text, Parameter.Length, Family)) {
    Check->LooksLikeEfivar = TRUE;
    return ParameterNotAddress;
  }
  if (Family == IpVersion4 && Own.Whole && After == u':') {
    return ParameterHasPort;
  }
  return ParameterNotAddress;
}

// Hexadecimal digits in pairs; the byte count is checked by the caller.
ParameterProblem HexBytesProblem(Span Parameter, ParameterCheck *Check) {
  TextReading Bytes = ReadHexBytes(Parameter.Text);
  if (Bytes.End != Parameter.Length) {
    return ParameterNotHexBytes;
  }
  Check->Given = Bytes.Value;
  return Bytes.Whole ? ParameterFits : ParameterOddDigits;
}

// Count groups of one to Most hexadecimal digits joined by Separator, and
// nothing else.
BOOLEAN IsHexGroups(Span Parameter, UINTN Count, UINTN Most, CHAR16 Separator) {
  UINTN Index = 0;
  for (UINTN Group = 0; Group < Count; Group++) {
    if (Group != 0) {
      if (Index == Parameter.Length || Parameter.Text[Index] != Separator) {
        return FALSE;
      }
      Index++;
    }
    UINTN Digits = ReadHexBytes(Parameter.Text + Index).End;
    if (Digits == 0 || Digits > Most) {
      return FALSE;
    }
    Index += Digits;
  }
  return Index == Parameter.Length;
}

BOOLEAN IsEui64(Span Parameter) {
  return IsHexGroups(Parameter, Eui64Groups, Eui64GroupDigits, u'-');
}

// Whether the node's text shows the code in a word's place as it reads.
ParameterProblem CodeProblem(const WordChoice &Words, UINT64 Code, ParameterCheck *Check) {
  UINT64 Named = Words.Count + (Words.Letters != nullptr ? TextLength(Words.Letters, 64) : 0);
  Check->Given = Code;
  switch (Words.Codes) {
    case CodesOfWords:
      return Code < Named ? ParameterFits : ParameterNoWord;
    case CodesBesideWords:
      return Code >= 1 && Code <= Named ? ParameterShownAsWord : ParameterFits;
    case CodesAboveZero:
      return Code != 0 ? ParameterFits : ParameterShownAsWord;
    default:
      return ParameterFits;
  }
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
  // A number in a word's place has no blanks before it either: " 2" stop
  // bits would be the code 2, which is 1.5 stop bits, not the word "2".
  if (!Words.NumbersToo || Parameter.Text[0] == u' ') {
    return ParameterNotWord;
  }
  TextReading Number = ReadWrittenNumber(Parameter.Text, FALSE);
  if (!IsNumber(Number, Parameter)) {
    return ParameterNotWord;
  }
  ParameterProblem Problem = NumberLimitProblem(Number, Rule.Limit, Check);
  return Problem == ParameterFits ? CodeProblem(Words, Number.Value, Check) : Problem;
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
  Check->LooksLikeEfivar = Ascii && IsEfivarColonBytes(Parameter.Text, Parameter.Length, SsidSize);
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
  switch (Rule.Kind) {
    case ParameterNumber:
    case ParameterHexNumber:
      return NumberProblem(Parameter, Rule.Kind == ParameterHexNumber, Rule.Limit, Check);
    case ParameterEisaId:
      return EisaIdProblem(Parameter, Rule.Least != 0, Check);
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
        return NumberProblem(Parameter, FALSE, Rule.Limit, Check);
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
ParameterProblem LinkProblem(Span Parameter, const ParameterRule &Rule, const Span *Spans,
                             ParameterCheck *Check) {
  Span Related = Rule.Related != 0 ? Spans[Rule.Related - 1] : Span{};
  if (Rule.Link == ParameterUidNumber && Related.Length != 0 &&
      Spans[Rule.Related - 2].Length == 0 && Spans[Rule.Related - 3].Length == 0) {
    return IsZeroOrNothing(Parameter) ? ParameterFits : ParameterNotShown;
  }
  if (Rule.Link == ParameterPaired && Parameter.Length != 0 && Related.Length == 0) {
    return ParameterUnpaired;
  }
  if (Rule.Link == ParameterMacSized && Parameter.Length != 0) {
    // Empty is 0; its own rule has passed it.
    UINT64 Type = ReadWrittenNumber(Related.Text, FALSE).Value;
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

  // The text holds no terminator before its end, where it has one.
  Span Take() {
    UINTN Start = Next;
    Next = ScanNodeText<ParameterStops>(Text, Start, NodeTextToTerminator{}).End + 1;
    return {Text + Start, Next - 1 - Start};
  }
};

// The parameters the splitter takes from the text: none from an empty one.
UINTN CountParameters(const CHAR16 *Text, UINTN Length) {
  UINTN Given = 0;
  for (UINTN Start = 0; Length != 0 && Start <= Length; Given++) {
    Start = ParameterEnd(Text, Start, Length) + 1;
  }
  return Given;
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
             const CHAR16 *Text) {
  Check->Problem = Problem;
  Check->Parameter = Parameter;
  Check->Offset = (UINTN)(Where.Text - Text);
  Check->Length = Where.Length;
  return FALSE;
}

}  // namespace

extern "C" BOOLEAN CheckParameters(UINTN Row, const CHAR16 *Text, UINTN Length,
                                   ParameterCheck *Check) {
  const KeywordSyntax *Syntax = &KeywordSyntaxTable[Row];
  // A failed check fills the rest; the values a problem names are set as it is found.
  Check->Keyword = Row;
  Check->Given = 0;
  Check->Wanted = 0;
  Check->LooksLikeEfivar = FALSE;
  Check->Problem = ParameterFits;
  // A keyword of rules takes at most one parameter a rule: split them, and
  // count the text's commas only when it holds more.
  Span Spans[MostRules];
  UINTN Given = 0;
  Splitter Parameters = {Text, Length, 0};
  if (!Syntax->Repeats) {
    for (BOOLEAN More = Length != 0; More && Given <= Syntax->RuleCount;
         More = Parameters.Next <= Length) {
      Span Taken = Parameters.Take();
      if (Given < Syntax->RuleCount) {
        Spans[Given] = Taken;
      }
      Given++;
    }
  } else {
    Given = CountParameters(Text, Length);
  }
  // Too few parameters are refused after the given ones are checked, so a
  // malformed one is named as such, not counted.
  BOOLEAN TooFew = !Syntax->Repeats && Given < Syntax->LeastParameters;
  if (Given > Syntax->MostParameters || (Syntax->Repeats && Given < Syntax->LeastParameters)) {
    Given = CountParameters(Text, Length);
    Parameters.Next = 0;
    Span Where = {Text + Length, 0};
    for (UINTN Index = 0; Index <= Syntax->MostParameters && Index < Given; Index++) {
      Where = Parameters.Take();
    }
    Check->Given = Given;
    Check->Wanted =
        Given < Syntax->LeastParameters ? Syntax->LeastParameters : Syntax->MostParameters;
    return Fail(Check, Given < Syntax->LeastParameters ? ParameterTooFew : ParameterTooMany,
                Given < Syntax->LeastParameters ? Given : Syntax->MostParameters + 1, Where, Text);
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
        return Fail(Check, Problem, Index + 1, Parameter, Text);
      }
    }
    return TRUE;
  }

  // Parameters the text does not reach are empty. Rules name only rules of
  // their own keyword, so no span past the rules is read, nor cleared.
  for (UINTN Index = Given; Index < Syntax->RuleCount; Index++) {
    Spans[Index] = Span{Text + Length, 0};
  }
  UINTN TextCharacters = 0;
  BOOLEAN Linked = FALSE;
  for (UINTN Index = 0; Index < (TooFew ? Given : Syntax->RuleCount); Index++) {
    const ParameterRule &Rule = Syntax->Rules[Index];
    Linked = Linked || Rule.Link == ParameterPaired || Rule.Link == ParameterMacSized ||
             Rule.Link == ParameterUidNumber;
    // An empty parameter fits but where it is 0 that prints as a word, and
    // a number, the most common, is read here.
    if (Spans[Index].Length == 0) {
      if (Rule.Kind == ParameterWord && Rule.Words->Codes == CodesAboveZero) {
        Check->Given = 0;
        return Fail(Check, ParameterShownAsWord, Index + 1, Spans[Index], Text);
      }
      continue;
    }
    ParameterProblem Problem;
    if ((Rule.Kind == ParameterNumber || Rule.Kind == ParameterHexNumber) &&
        Rule.Link != ParameterSasDetail) {
      Problem = NumberProblem(Spans[Index], Rule.Kind == ParameterHexNumber, Rule.Limit, Check);
    } else {
      Span Related = Rule.Related != 0 ? Spans[Rule.Related - 1] : Span{};
      Problem = RuleProblem(Spans[Index], Rule, Related, FALSE, Check);
    }
    if (Problem != ParameterFits) {
      return Fail(Check, Problem, Index + 1, Spans[Index], Text);
    }
    if (Rule.Kind == ParameterAscii) {
      TextCharacters += Spans[Index].Length;
      if (Syntax->MostText != 0 && TextCharacters > Syntax->MostText) {
        Check->Given = TextCharacters;
        Check->Wanted = Syntax->MostText;
        return Fail(Check, ParameterTextTooLong, Index + 1, Spans[Index], Text);
      }
    }
  }
  if (TooFew) {
    Check->Given = Given;
    Check->Wanted = Syntax->LeastParameters;
    return Fail(Check, ParameterTooFew, Given,
                Given != 0 ? Spans[Given - 1] : Span{Text + Length, 0}, Text);
  }
  for (UINTN Index = 0; Linked && Index < Syntax->RuleCount; Index++) {
    const ParameterRule &Rule = Syntax->Rules[Index];
    ParameterProblem Problem = LinkProblem(Spans[Index], Rule, Spans, Check);
    if (Problem != ParameterFits) {
      return Fail(Check, Problem, Index + 1, Spans[Index], Text);
    }
  }
  return TRUE;
}

extern "C" const ParameterRule *CheckedRule(const ParameterCheck *Check) {
  if (Check->Keyword >= KeywordCount || Check->Problem == ParameterFits ||
      Check->Problem == ParameterTooMany || Check->Problem == ParameterTooFew) {
    return nullptr;
  }
  const KeywordSyntax &Syntax = KeywordSyntaxTable[Check->Keyword];
  UINTN Rule = Syntax.Repeats ? 0 : Check->Parameter - 1;
  return Rule < Syntax.RuleCount ? &Syntax.Rules[Rule] : nullptr;
}
