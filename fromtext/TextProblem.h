/* Why a path text could not be converted, and whose notation it is read
   in: the words the node front end (NodeText.h) and the whole-path reader
   (path/PathFromText.h) answer in. */
#ifndef FROMTEXT_TEXTPROBLEM_H
#define FROMTEXT_TEXTPROBLEM_H

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
  PathTextConverted = 0,
  PathTextUnknownKeyword, /* Keyword(...) whose keyword is not in KeywordTable */
  PathTextUnbalanced,     /* a ')' without its '(' or a '(' never closed */
  PathTextEmptyNode,      /* nothing between two separators or at either end */
  PathTextNoNode,         /* the keyword's parser returned no node */
  PathTextNodeTooLong,    /* a file path whose node the 16-bit length cannot hold */
  PathTextEndNode,        /* an end-of-entire-path node text before the last node */
  PathTextTooLong,        /* a node's text runs past MaxTextLength characters */
  PathTextOutOfResources, /* the pool is exhausted */
  PathTextBadParameter,   /* strict: a parameter that does not say what the node would hold */
  PathTextKeywordAsFile,  /* strict: Keyword(...) and more, which would be a file path */
  PathTextNameSplits,     /* strict: File(...) of a name that ',' or '/' would split */
  PathTextNameHoldsNode,  /* strict: a file name holding Word( (nodes run together) */
  PathTextNameBlanks,     /* strict: a file name with blanks around it or a control */
} PathTextProblem;

#define PATH_TEXT_PROBLEM_COUNT 14

/* Which printer wrote the text, for what their texts write otherwise. Any:
   efivar's spellings are read as ours, and the NVMe EUI-64 in stored order
   where the text shows efivar's printer (one of its spellings, or a 0x
   number with lower-case digits, which ours never prints). Uefi: none of
   efivar's conventions. Efivar: all of them, the EUI-64 in stored order. */
typedef enum { PathNotationAny, PathNotationUefi, PathNotationEfivar } PathNotation;

#ifdef __cplusplus
}
#endif

#endif
