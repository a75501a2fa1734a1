#include "fromtext/Efivar.h"

#include "devpath/TextScan.h"
#include "fromtext/ParameterCheck.h"

const EfivarSpelling EfivarSpellings[EFIVAR_SPELLING_COUNT] = {
    {u"File", nullptr, TRUE},
    {u"FvVol", u"Fv", TRUE},
    {u"SCSI", u"Scsi", TRUE},
    {u"Ramdisk", u"RamDisk", TRUE},
    {u"UartFlowControl", VendorShortcuts[VendorUartFlowControl].Keyword, TRUE},
    {u"CRC32", IscsiCrc32cWord, FALSE},
    {u"01:23:45:67:89:ab", u"0123456789ab", FALSE},
};

namespace {

// Length characters at Text, not terminated.
struct Span {
  const CHAR16 *Text;
  UINTN Length;
};

BOOLEAN Is(Span Parameter, const CHAR16 *Word) {
  UINTN Index = 0;
  while (Index < Parameter.Length && Word[Index] != 0 && Parameter.Text[Index] == Word[Index]) {
    Index++;
  }
  return Index == Parameter.Length && Word[Index] == 0;
}

UINTN Count(Span Parameter, CHAR16 Character) {
  UINTN Found = 0;
  for (UINTN Index = 0; Index < Parameter.Length; Index++) {
    Found += Parameter.Text[Index] == Character ? 1 : 0;
  }
  return Found;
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
BOOLEAN OnlyDigitsAndDots(Span Parameter) {
  for (UINTN Index = 0; Index < Parameter.Length; Index++) {
    if ((UINT16)(Parameter.Text[Index] - u'0') > 9 && Parameter.Text[Index] != u'.') {
      return FALSE;
    }
  }
  return TRUE;
}

}  // namespace

// The efivar keyword spelled so, EFIVAR_SPELLING_COUNT for none.
extern "C" UINTN FindEfivarKeyword(const CHAR16 *Keyword, UINTN Length) {
  UINTN Index = 0;
  while (Index < EFIVAR_SPELLING_COUNT) {
    const CHAR16 *Spelling = EfivarSpellings[Index].Efivar;
    UINTN Same = 0;
    while (Same < Length && Spelling[Same] == Keyword[Same]) {
      Same++;
    }
    if (EfivarSpellings[Index].IsKeyword && Same == Length && Spelling[Length] == 0) {
      break;
    }
    Index++;
  }
  return Index;
}

extern "C" BOOLEAN IsEfivarColonBytes(const CHAR16 *Text, UINTN Length, UINTN Bytes) {
  if (Length != 3 * Bytes - 1) {
    return FALSE;
  }
  for (UINTN Byte = 0; Byte < Bytes; Byte++) {
    // Each pair is followed by its ':', or by the end: never read past it.
    UINTN At = 3 * Byte;
    if ((Byte != 0 && Text[At - 1] != u':') || ReadHexBytes(Text + At).End < 2) {
      return FALSE;
    }
  }
  return TRUE;
}

extern "C" BOOLEAN LooksLikeEfivarAddress(const CHAR16 *Text, UINTN Length, UINTN Family) {
  Span Parameter = {Text, Length};
  UINTN Mark;
  if (Family == IpVersion4) {
    return OnlyDigitsAndDots(Parameter) && Count(Parameter, u'.') == 2 * (Ipv4AddressSize - 1);
  }
  return HoldsText(Parameter, u"<->") || Holds(Parameter, u'[', &Mark);
}

namespace {

// Replaces Count characters at Where with the terminated Word, moving the
// rest of the *Length characters at Text and their terminator; FALSE when
// there is no room.
BOOLEAN Replace(CHAR16 *Text, UINTN *Length, UINTN Capacity, UINTN Where, UINTN Count,
                const CHAR16 *Word) {
  UINTN WordLength = 0;
  while (Word[WordLength] != 0) {
    WordLength++;
  }
  if (*Length - Count + WordLength > Capacity) {
    return FALSE;
  }
  // The rest of the text moves with its terminator.
  UINTN Tail = *Length - Where - Count + 1;
  CopyBytes(Text + Where + WordLength, Text + Where + Count, Tail * sizeof(CHAR16));
  CopyBytes(Text + Where, Word, WordLength * sizeof(CHAR16));
  *Length = *Length - Count + WordLength;
  return TRUE;
}

}  // namespace

extern "C" UINT32 ReadEfivarParameters(const KeywordSyntax *Syntax, CHAR16 *Text, UINTN *Length,
                                       UINTN Capacity, UINTN *ColonParameter) {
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
    } else if (Rule.EfivarColons &&
               IsEfivarColonBytes(Parameter.Text, Parameter.Length, Rule.Limit)) {
      // The pairs stand in the order of the bytes, as ours do: drop the colons.
      UINTN Kept = 0;
      for (UINTN Walk = 0; Walk < Parameter.Length; Walk++) {
        if (Parameter.Text[Walk] != u':') {
          Text[Start + Kept++] = Parameter.Text[Walk];
        }
      }
      CopyBytes(Text + Start + Kept, Text + End, (*Length - End + 1) * sizeof(CHAR16));
      *Length -= Parameter.Length - Kept;
      if ((Read & (1u << EfivarColonBytes)) == 0) {
        *ColonParameter = Index + 1;
      }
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
