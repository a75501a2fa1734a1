#include "fromtext/KeywordTable.h"

#include "devpath/NodeKinds.h"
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
}  // namespace
