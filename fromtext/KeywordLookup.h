/* The keyword table's lookup, inline for the front end, which looks up every
   node's keyword: the keywords in an open-addressed hash table of row
   indices, so that a lookup hashes its keyword once and compares it with
   the row or two in its slots instead of with every row. A keyword the
   slots do not find is looked for row by row. */
#ifndef FROMTEXT_KEYWORDLOOKUP_H
#define FROMTEXT_KEYWORDLOOKUP_H

#include "fromtext/KeywordTable.h"

#define KEYWORD_SLOTS 256
#define KEYWORD_NO_ROW 0xFF

typedef struct {
  UINT8 Rows[KEYWORD_SLOTS]; /* a row index, or KEYWORD_NO_ROW */
} KeywordSlotTable;

extern "C" {
extern const KeywordSlotTable KeywordSlots;

/* The row of the Length characters at Keyword by comparing every row. */
UINTN FindKeywordRowByScan(const CHAR16 *Keyword, UINTN Length);
}

constexpr UINTN KeywordHash(const CHAR16 *Keyword, UINTN Length) {
  return (Length * 31 + Keyword[0] * 7 + Keyword[Length - 1] * 3 + Keyword[Length / 2]) %
         KEYWORD_SLOTS;
}

inline BOOLEAN IsKeyword(const CHAR16 *Row, const CHAR16 *Keyword, UINTN Length) {
  UINTN Index = 0;
  while (Index < Length && Row[Index] == Keyword[Index]) {
    Index++;
  }
  return Index == Length && Row[Length] == 0;
}

/* FindKeywordRow's answer. Keywords are unique, so the row found first is
   the row a scan finds. */
inline UINTN LookUpKeywordRow(const CHAR16 *Keyword, UINTN Length) {
  if (Length == 0) {
    return KEYWORD_COUNT;
  }
  for (UINTN Slot = KeywordHash(Keyword, Length); KeywordSlots.Rows[Slot] != KEYWORD_NO_ROW;
       Slot = (Slot + 1) % KEYWORD_SLOTS) {
    if (IsKeyword(KeywordTable[KeywordSlots.Rows[Slot]].Keyword, Keyword, Length)) {
      return KeywordSlots.Rows[Slot];
    }
  }
  return FindKeywordRowByScan(Keyword, Length);
}

#endif
