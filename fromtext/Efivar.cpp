#include "fromtext/Efivar.h"

#include "devpath/TextScan.h"
#include "fromtext/KeywordSyntax.h"
#include "fromtext/NodeScan.h"
#include "fromtext/ParameterCheck.h"

constexpr EfivarSpelling EfivarSpellings[EFIVAR_SPELLING_COUNT] = {
    {u"File", nullptr, TRUE},
    {u"FvVol", u"Fv", TRUE},
    {u"SCSI", u"Scsi", TRUE},
    {u"Ramdisk", u"RamDisk", TRUE},
    {u"UartFlowControl", VendorShortcuts[VendorUartFlowControl].Keyword, TRUE},
    {u"CRC32", IscsiCrc32cWord, FALSE},
    {u"01:23:45:67:89:ab", u"0123456789ab", FALSE},
};

namespace {

// A parameter that efivar writes its own way: parameter Number (1-based) of
// a keyword of Kind, in the spelling Spelling; bytes joined by ':' are Bytes
// bytes, a word is the spelling's.
struct EfivarForm {
  NodeKind Kind;
  UINT8 Number;
  UINT8 Spelling;
  UINT8 Bytes;
};

// By keyword and, within one, by parameter: ReadEfivarParameters walks
// each keyword's parameters once.
constexpr EfivarForm EfivarForms[] = {
    {NodeIscsi, 4, EfivarCrc32, 0},
    {NodeIscsi, 5, EfivarCrc32, 0},
    {NodeBluetooth, 1, EfivarColonBytes, BluetoothAddressSize},
    {NodeBluetoothLe, 1, EfivarColonBytes, BluetoothAddressSize},
};

constexpr UINTN FormCount = sizeof(EfivarForms) / sizeof(EfivarForms[0]);

constexpr bool FormsAreInOrder() {
  for (UINTN Index = 1; Index < FormCount; Index++) {
    const EfivarForm &Before = EfivarForms[Index - 1];
    const EfivarForm &Form = EfivarForms[Index];
    if (Form.Kind == Before.Kind ? Form.Number <= Before.Number : Form.Kind < Before.Kind) {
      return false;
    }
  }
  return true;
}
static_assert(FormsAreInOrder(), "by keyword and, within one, by parameter");

// The keyword row of each form's kind, found at compile time, so that the
// reading compares rows and links no table of the rows' kinds.
constexpr UINTN RowsOfKind(NodeKind Kind, UINT8 *Last) {
  UINTN Found = 0;
  for (UINTN Row = 0; Row < KeywordCount; Row++) {
    if (KeywordKindsInOrder[Row] == Kind) {
      *Last = (UINT8)Row;
      Found++;
    }
  }
  return Found;
}
struct FormRowTable {
  UINT8 Of[FormCount];
};
constexpr FormRowTable FindFormRows() {
  FormRowTable Table = {};
  for (UINTN Index = 0; Index < FormCount; Index++) {
    RowsOfKind(EfivarForms[Index].Kind, &Table.Of[Index]);
  }
  return Table;
}
constexpr FormRowTable FormRows = FindFormRows();
constexpr bool EachKindHasOneRow() {
  for (const EfivarForm &Form : EfivarForms) {
    UINT8 Row = 0;
    if (RowsOfKind(Form.Kind, &Row) != 1) {
      return false;
    }
  }
  return true;
}
static_assert(EachKindHasOneRow(), "a form's kind is built by one keyword");

// One bit per keyword row that has a form.
struct RowBits {
  UINT32 Words[EFIVAR_FORM_ROW_WORDS];
};
constexpr RowBits FindRowBits() {
  RowBits Bits = {};
  for (UINT8 Row : FormRows.Of) {
    Bits.Words[Row / 32] |= 1u << (Row % 32);
  }
  return Bits;
}
constexpr RowBits Rows = FindRowBits();
static_assert(KeywordCount == KEYWORD_COUNT && EFIVAR_FORM_ROW_WORDS == 3);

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

const UINT32 EfivarFormRows[EFIVAR_FORM_ROW_WORDS] = {Rows.Words[0], Rows.Words[1], Rows.Words[2]};

// Each spelling's length, 0 for those that are no keyword: a keyword is
// compared only with the spellings of its length.
struct SpellingLengths {
  UINT8 Of[EFIVAR_SPELLING_COUNT];
};
constexpr SpellingLengths MeasureKeywordSpellings() {
  SpellingLengths Lengths = {};
  for (UINTN Index = 0; Index < EFIVAR_SPELLING_COUNT; Index++) {
    UINTN Length = 0;
    while (EfivarSpellings[Index].Efivar[Length] != 0) {
      Length++;
    }
    Lengths.Of[Index] = EfivarSpellings[Index].IsKeyword ? (UINT8)Length : 0;
  }
  return Lengths;
}
constexpr SpellingLengths KeywordSpellingLengths = MeasureKeywordSpellings();
// A bit for each of those lengths, all below 64 (or the shift would not
// compile): most keywords have none of them.
constexpr UINT64 LengthBits() {
  UINT64 Bits = 0;
  for (UINT8 Length : KeywordSpellingLengths.Of) {
    Bits |= Length != 0 ? 1ull << Length : 0;
  }
  return Bits;
}

// The efivar keyword spelled so, EFIVAR_SPELLING_COUNT for none.
extern "C" UINTN FindEfivarKeyword(const CHAR16 *Keyword, UINTN Length) {
  if (Length >= 64 || ((LengthBits() >> Length) & 1) == 0) {
    return EFIVAR_SPELLING_COUNT;
  }
  for (UINTN Index = 0; Index < EFIVAR_SPELLING_COUNT; Index++) {
    if (KeywordSpellingLengths.Of[Index] != Length || Length == 0) {
      continue;
    }
    const CHAR16 *Spelling = EfivarSpellings[Index].Efivar;
    UINTN Same = 0;
    while (Same < Length && Spelling[Same] == Keyword[Same]) {
      Same++;
    }
    if (Same == Length) {
      return Index;
    }
  }
  return EFIVAR_SPELLING_COUNT;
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

extern "C" UINT32 ReadEfivarParameters(UINTN Row, CHAR16 *Text, UINTN *Length, UINTN Capacity,
                                       UINTN *ColonParameter) {
  UINT32 Read = 0;
  UINTN Start = 0;
  UINTN Number = 1;
  for (UINTN Index = 0; Index < FormCount; Index++) {
    if (FormRows.Of[Index] != Row) {
      continue;
    }
    const EfivarForm &Form = EfivarForms[Index];
    // Past the parameters before the form's, as they now stand, and their commas.
    for (; Number < Form.Number && Start <= *Length; Number++) {
      Start = ParameterEnd(Text, Start, *Length) + 1;
    }
    if (Start > *Length) {
      break;
    }
    UINTN End = ParameterEnd(Text, Start, *Length);
    Span Parameter = {Text + Start, End - Start};
    const EfivarSpelling &Spelling = EfivarSpellings[Form.Spelling];
    if (Form.Bytes == 0) {
      if (Is(Parameter, Spelling.Efivar) &&
          Replace(Text, Length, Capacity, Start, Parameter.Length, Spelling.Ours)) {
        Read |= 1u << Form.Spelling;
      }
    } else if (IsEfivarColonBytes(Parameter.Text, Parameter.Length, Form.Bytes)) {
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
        *ColonParameter = Number;
      }
      Read |= 1u << EfivarColonBytes;
    }
  }
  return Read;
}

namespace {

BOOLEAN IsLowerHexLetter(CHAR16 Character) {
  return Character >= u'a' && Character <= u'f';
}

BOOLEAN IsHexCharacter(CHAR16 Character) {
  return (Character >= u'0' && Character <= u'9') || (Character >= u'A' && Character <= u'F') ||
         IsLowerHexLetter(Character);
}

// Reverses the Count characters at Text.
VOID ReverseText(CHAR16 *Text, UINTN Count) {
  for (UINTN Low = 0, High = Count; Low + 1 < High; Low++, High--) {
    CHAR16 Kept = Text[Low];
    Text[Low] = Text[High - 1];
    Text[High - 1] = Kept;
  }
}

}  // namespace

extern "C" BOOLEAN HoldsLowerCaseNumber(const CHAR16 *Parameters, UINTN Length) {
  // Nearly every node's parameters hold no lower-case hexadecimal letter at
  // all: one test a character passes them, in a loop with no exit, which the
  // compiler runs eight characters at a time.
  UINT16 Lower = 0;  // 16 bits, as the characters are: no narrowing in the loop
  for (UINTN Index = 0; Index < Length; Index++) {
    Lower |= (UINT16)(Parameters[Index] - u'a') < 6;
  }
  for (UINTN Index = 0; Lower && Index + 2 < Length; Index++) {
    BOOLEAN Starts = Index == 0 || Parameters[Index - 1] == u',' || Parameters[Index - 1] == u' ';
    if (!Starts || Parameters[Index] != u'0' || Parameters[Index + 1] != u'x') {
      continue;
    }
    for (UINTN Digit = Index + 2; Digit < Length && IsHexCharacter(Parameters[Digit]); Digit++) {
      if (IsLowerHexLetter(Parameters[Digit])) {
        return TRUE;
      }
    }
  }
  return FALSE;
}

extern "C" VOID ReverseEuiGroups(CHAR16 *Parameters, UINTN Length) {
  UINTN Start = ParameterEnd(Parameters, 0, Length);
  if (Start == Length) {
    return;
  }
  Start++;
  UINTN End = ParameterEnd(Parameters, Start, Length);
  ReverseText(Parameters + Start, End - Start);
  for (UINTN Group = Start, Index = Start; Index <= End; Index++) {
    if (Index == End || Parameters[Index] == u'-') {
      ReverseText(Parameters + Group, Index - Group);
      Group = Index + 1;
    }
  }
}
