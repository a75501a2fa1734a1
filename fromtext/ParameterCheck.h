/* The record of a strict check's refusal: which parameter of which keyword,
   what was wrong with it, and the counts or values the reason names. Plain
   data, for messages and for callers that explain a refusal themselves. */
#ifndef FROMTEXT_PARAMETERCHECK_H
#define FROMTEXT_PARAMETERCHECK_H

#include "devpath/Memory.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Why a parameter does not say what its node would hold. Given and Wanted
   carry the counts or values a problem names. */
typedef enum {
  ParameterFits,
  ParameterTooMany,      /* Given parameters, at most Wanted */
  ParameterTooFew,       /* Given parameters, at least Wanted */
  ParameterNotNumber,    /* not decimal or 0x and hexadecimal digits */
  ParameterTooBig,       /* beyond the rule's Limit (Given has the value, if it fits 64 bits) */
  ParameterNotEisaId,    /* not three letters and a 16-bit product, 0x and 32 bits, or 0 */
  ParameterNotGuid,      /* not the 36-character registry form */
  ParameterNotAddress,   /* not an address of its family */
  ParameterOtherFamily,  /* an address of the other family: Given is its IP version */
  ParameterHasPort,      /* an address with a port, which the node does not hold */
  ParameterHasPrefix,    /* an address with a prefix length, which the node does not hold */
  ParameterNotHexBytes,  /* a character that is not a hexadecimal digit */
  ParameterOddDigits,    /* hexadecimal digits that make no whole bytes */
  ParameterByteCount,    /* Given bytes, Wanted bytes (0 for "6 or 32") */
  ParameterTooManyBytes, /* Given bytes, at most Wanted */
  ParameterNotEui64,     /* not eight hexadecimal bytes joined by '-' */
  ParameterNotWord,      /* none of the rule's words (nor a number, where it takes one) */
  ParameterNotAscii,     /* Given: the first character above 0x7F */
  ParameterTooLong,      /* Given characters, at most Wanted */
  ParameterTextTooLong,  /* the text parameters together: Given characters, at most Wanted */
  ParameterNotRead,      /* the parser does not read it for what Related holds: 0 or nothing */
  ParameterUnpaired,     /* given without Related, which the parser needs with it */
  ParameterEmpty,        /* an empty entry in a list */
  ParameterNoWord,       /* a code of a word's place without a word: Given */
  ParameterShownAsWord,  /* a code (Given; empty is 0) the node's text shows as a word that
                            reads as another value */
  ParameterNoLetters,    /* an EISA id (Given) the node's text shows in letters, whose letters
                            are not A to Z */
  ParameterNotShown,     /* the node's text leaves it out for what Related holds: 0 or nothing */
  PARAMETER_PROBLEM_COUNT
} ParameterProblem;

/* The IP versions, as ParameterOtherFamily gives them. */
enum { IpVersion4 = 4, IpVersion6 = 6 };

/* A refusal names the keyword's row (in KeywordTable) and the parameter,
   from which the rule it broke follows (CheckedRule), and where the reader
   stopped: the parameter's characters. */
typedef struct {
  ParameterProblem Problem;
  UINTN Parameter; /* 1-based; for too many, the first one past the most */
  UINTN Offset;    /* the parameter's characters within the text checked */
  UINTN Length;
  UINTN Keyword; /* the keyword's row */
  UINT64 Given;
  UINT64 Wanted;
  BOOLEAN LooksLikeEfivar; /* the text is in a form efivar prints, which ours does not read */
} ParameterCheck;

#ifdef __cplusplus
}
#endif

#endif
