/* The strict check of one node's parameters against its keyword's syntax
   (devpath/KeywordSyntax.h), run before the lenient parser: a text it passes
   is one whose every parameter the parser writes exactly as it reads, with
   nothing cut, dropped or read as zero. Also the reading of efivar's
   parameter spellings as ours, which both modes do. */
#ifndef FROMTEXT_KEYWORDCHECK_H
#define FROMTEXT_KEYWORDCHECK_H

#include "fromtext/KeywordSyntax.h"
#include "fromtext/ParameterCheck.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Whether the Length characters at Text, the parameters of a node of the
   keyword at Row, each say exactly what the keyword's parser will write;
   Text[Length] is their terminator. On FALSE, Check says which parameter and
   why. */
BOOLEAN CheckParameters(UINTN Row, const CHAR16 *Text, UINTN Length, ParameterCheck *Check);

/* The rule a refused parameter broke; null for the problems of the count. */
const ParameterRule *CheckedRule(const ParameterCheck *Check);

/* Whether efivar's spellings of the keyword's parameters are read at all: a
   test callers make before the call, as nearly no keyword has them. */
static inline BOOLEAN ReadsEfivarParameters(const KeywordSyntax *Syntax) {
  return Syntax->HasEfivarForms && !Syntax->Repeats;
}

/* Rewrites efivar's spellings of the keyword's parameters as ours, in place
   in the *Length characters at Text and their terminator, which have room
   for Capacity characters and a terminator; returns
   the bits (1 << EfivarSpellingIndex) of the spellings read, and in
   *ColonParameter the number (1-based) of the first parameter of bytes
   joined by ':', left as it was when there is none. A spelling is read only
   where it is whole and its meaning is ours exactly. */
UINT32 ReadEfivarParameters(const KeywordSyntax *Syntax, CHAR16 *Text, UINTN *Length,
                            UINTN Capacity, UINTN *ColonParameter);

/* The spellings grow one node's parameters by at most this many characters. */
#define EFIVAR_PARAMETER_GROWTH 2

#ifdef __cplusplus
}
#endif

#endif
