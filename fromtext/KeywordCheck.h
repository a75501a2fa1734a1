/* The strict check of one node's parameters against its keyword's syntax
   (devpath/KeywordSyntax.h), run before the lenient parser: a text it passes
   is one whose every parameter the parser writes exactly as it reads, with
   nothing cut, dropped or read as zero. Also the reading of efivar's
   parameter spellings as ours, which both modes do. */
#ifndef FROMTEXT_KEYWORDCHECK_H
#define FROMTEXT_KEYWORDCHECK_H

#include "devpath/KeywordSyntax.h"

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
  PARAMETER_PROBLEM_COUNT
} ParameterProblem;

/* The IP versions, as ParameterOtherFamily gives them. */
enum { IpVersion4 = 4, IpVersion6 = 6 };

typedef struct {
  ParameterProblem Problem;
  UINTN Parameter; /* 1-based; for too many, the first one past the most */
  UINTN Offset;    /* the parameter's characters within the text checked */
  UINTN Length;
  const KeywordSyntax *Syntax;
  const ParameterRule *Rule; /* null for the problems of the count */
  UINT64 Given;
  UINT64 Wanted;
  BOOLEAN LooksLikeEfivar; /* the text is in a form efivar prints, which ours does not read */
} ParameterCheck;

/* Whether the Length characters at Text, the parameters of a node of the
   keyword, each say exactly what the keyword's parser will write; Text[Length]
   is their terminator. On FALSE, Check says which parameter and why. */
BOOLEAN CheckParameters(const KeywordSyntax *Syntax, const CHAR16 *Text, UINTN Length,
                        ParameterCheck *Check);

/* Whether efivar's spellings of the keyword's parameters are read at all: a
   test callers make before the call, as nearly no keyword has them. */
static inline BOOLEAN ReadsEfivarParameters(const KeywordSyntax *Syntax) {
  return Syntax->HasEfivarForms && !Syntax->Repeats;
}

/* Rewrites efivar's spellings of the keyword's parameters as ours, in place
   in the *Length characters at Text, which has room for Capacity; returns
   the bits (1 << EfivarSpellingIndex) of the spellings read. A spelling is
   read only where it is whole and its meaning is ours exactly. */
UINT32 ReadEfivarParameters(const KeywordSyntax *Syntax, CHAR16 *Text, UINTN *Length,
                            UINTN Capacity);

/* The spellings grow one node's parameters by at most this many characters. */
#define EFIVAR_PARAMETER_GROWTH 2

#ifdef __cplusplus
}
#endif

#endif
