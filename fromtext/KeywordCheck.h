/* The strict check of one node's parameters against its keyword's syntax
   (devpath/KeywordSyntax.h), run before the lenient parser: a text it passes
   is one whose every parameter the parser writes exactly as it reads, with
   nothing cut, dropped or read as zero. */
#ifndef FROMTEXT_KEYWORDCHECK_H
#define FROMTEXT_KEYWORDCHECK_H

#include "fromtext/Efivar.h"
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

#ifdef __cplusplus
}
#endif

#endif
