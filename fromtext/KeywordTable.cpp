#include "fromtext/KeywordTable.h"

#include "devpath/NodeKinds.h"
#include "fromtext/KeywordLookup.h"
#include "fromtext/KeywordSyntax.h"
#include "fromtext/Parsers.h"

// Each keyword of the vocabulary with the parser named by its letters.
#define KEYWORD_ROW(Keyword, Letters, Kind) {Keyword, Parse##Letters},
constexpr KeywordRow KeywordTable[KEYWORD_COUNT + 1] = {
    DEVPATH_KEYWORDS(KEYWORD_ROW){nullptr, nullptr},
};
#undef KEYWORD_ROW

namespace {
#define KEYWORD_KIND(Keyword, Letters, Kind) Kind,
constexpr NodeKind KeywordKinds[] = {DEVPATH_KEYWORDS(KEYWORD_KIND)};
#undef KEYWORD_KIND
static_assert(sizeof(KeywordKinds) / sizeof(KeywordKinds[0]) == KEYWORD_COUNT);

// Every kind that text reaches is built by some keyword, and no keyword
// builds a kind that text does not reach.
constexpr bool KeywordsCoverTheKinds() {
  for (UINTN Kind = 0; Kind < NODE_KIND_COUNT; Kind++) {
    bool Built = false;
    for (NodeKind Builds : KeywordKinds) {
      Built = Built || Builds == Kind;
    }
    if (Built != ((NodeKinds[Kind].Sides & KindHasKeyword) != 0)) {
      return false;
    }
  }
  return true;
}
static_assert(KeywordsCoverTheKinds(), "one keyword at least for each kind text reaches");
static_assert(KeywordCount == KEYWORD_COUNT, "one syntax row per keyword");
}  // namespace

namespace {
static_assert(KEYWORD_COUNT < KEYWORD_NO_ROW && 2 * KEYWORD_COUNT <= KEYWORD_SLOTS,
              "row indices fit a byte and half the slots stay free");

#define KEYWORD_LETTERS(Keyword, Letters, Kind) u## #Letters,
constexpr const CHAR16 *ParserLetters[] = {DEVPATH_KEYWORDS(KEYWORD_LETTERS)};
#undef KEYWORD_LETTERS
static_assert(sizeof(ParserLetters) / sizeof(ParserLetters[0]) == KEYWORD_COUNT);

constexpr UINTN LettersLength(const CHAR16 *Letters) {
  UINTN Length = 0;
  while (Letters[Length] != 0) {
    Length++;
  }
  return Length;
}

// The texts of most keywords live in the vocabulary, out of the compiler's
// reach, so a row is placed by the letters of its parser's name, which spell
// its keyword in every row but one ("Wi-Fi"); each candidate is compared
// with the row's own keyword.
constexpr KeywordSlotTable MakeKeywordSlots() {
  KeywordSlotTable Slots = {};
  for (UINT8 &Slot : Slots.Rows) {
    Slot = KEYWORD_NO_ROW;
  }
  for (UINTN Row = 0; Row < KEYWORD_COUNT; Row++) {
    UINTN Slot = KeywordHash(ParserLetters[Row], LettersLength(ParserLetters[Row]));
    while (Slots.Rows[Slot] != KEYWORD_NO_ROW) {
      Slot = (Slot + 1) % KEYWORD_SLOTS;
    }
    Slots.Rows[Slot] = (UINT8)Row;
  }
  return Slots;
}

// The readers, and their parsers' letters, which only the compiler reads.
#define READER_LETTERS(Letters) u## #Letters,
constexpr const CHAR16 *ReaderLetters[] = {DEVPATH_NODE_READERS(READER_LETTERS)};
#undef READER_LETTERS
#define READER(Letters) Read##Letters,
constexpr InPlaceReader NodeReaders[] = {DEVPATH_NODE_READERS(READER)};
#undef READER

constexpr bool SameLetters(const CHAR16 *One, const CHAR16 *Other) {
  while (*One != 0 && *One == *Other) {
    One++;
    Other++;
  }
  return *One == *Other;
}

constexpr InPlaceReader ReaderOf(const CHAR16 *Letters) {
  for (UINTN Index = 0; Index < sizeof(NodeReaders) / sizeof(NodeReaders[0]); Index++) {
    if (SameLetters(ReaderLetters[Index], Letters)) {
      return NodeReaders[Index];
    }
  }
  return nullptr;
}

// Every reader is some keyword's.
constexpr bool ReadersAreKeywords() {
  for (const CHAR16 *Reader : ReaderLetters) {
    bool Found = false;
    for (const CHAR16 *Letters : ParserLetters) {
      Found = Found || SameLetters(Reader, Letters);
    }
    if (!Found) {
      return false;
    }
  }
  return true;
}
static_assert(ReadersAreKeywords(), "each reader is named by a keyword's parser's letters");
}  // namespace

#define KEYWORD_READER(Keyword, Letters, Kind) ReaderOf(u## #Letters),
constexpr InPlaceReader KeywordReaders[KEYWORD_COUNT] = {DEVPATH_KEYWORDS(KEYWORD_READER)};
#undef KEYWORD_READER

constexpr KeywordSlotTable KeywordSlots = MakeKeywordSlots();

extern "C" UINTN FindKeywordRowByScan(const CHAR16 *Keyword, UINTN Length) {
  for (UINTN Row = 0; Row < KEYWORD_COUNT; Row++) {
    if (IsKeyword(KeywordTable[Row].Keyword, Keyword, Length)) {
      return Row;
    }
  }
  return KEYWORD_COUNT;
}

extern "C" UINTN FindKeywordRow(const CHAR16 *Keyword, UINTN Length) {
  return LookUpKeywordRow(Keyword, Length);
}

extern "C" NodeParser FindKeywordParser(const CHAR16 *Keyword, UINTN Length) {
  return KeywordTable[FindKeywordRow(Keyword, Length)].Parser;
}
