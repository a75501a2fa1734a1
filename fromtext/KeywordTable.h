/* The keyword table: each device-path text keyword with the parser that
   builds its node, and the generic keyword of each node type. */
#ifndef FROMTEXT_KEYWORDTABLE_H
#define FROMTEXT_KEYWORDTABLE_H

#include "devpath/DevicePath.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef EFI_DEVICE_PATH_PROTOCOL *(*NodeParser)(CHAR16 *Text);

typedef struct {
  const CHAR16 *Keyword;
  NodeParser Parser;
} KeywordRow;

typedef struct {
  UINT8 Type;
  const CHAR16 *Keyword;
} TypeNameRow;

#define KEYWORD_COUNT 86
#define TYPE_NAME_COUNT 5

/* 86 rows, then a row whose keyword and parser are null. */
extern const KeywordRow KeywordTable[KEYWORD_COUNT + 1];
/* Types 1 to 5, then a row of type 0 and a null keyword. */
extern const TypeNameRow TypeNameTable[TYPE_NAME_COUNT + 1];

#ifdef __cplusplus
}
#endif

#endif
