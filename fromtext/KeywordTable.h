/* The keyword table: each device-path text keyword with the parser that
   builds its node. The generic keyword of each node type (TypeNameTable)
   is shared with the formatters and lives in the vocabulary. */
#ifndef FROMTEXT_KEYWORDTABLE_H
#define FROMTEXT_KEYWORDTABLE_H

#include "devpath/DevicePath.h"
#include "devpath/Vocabulary.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef EFI_DEVICE_PATH_PROTOCOL *(*NodeParser)(CHAR16 *Text);

typedef struct {
  const CHAR16 *Keyword;
  NodeParser Parser;
} KeywordRow;

#define KEYWORD_COUNT 87

/* 87 rows, then a row whose keyword and parser are null. */
extern const KeywordRow KeywordTable[KEYWORD_COUNT + 1];

/* The parser of the Length characters at Keyword (case as written), null
   when no row has that keyword: the table's answer, found by a hash. */
NodeParser FindKeywordParser(const CHAR16 *Keyword, UINTN Length);
/* The row of that keyword, KEYWORD_COUNT (the closing row) for none. */
UINTN FindKeywordRow(const CHAR16 *Keyword, UINTN Length);

#ifdef __cplusplus
}
#endif

#endif
