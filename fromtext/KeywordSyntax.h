/* What each keyword's parameters may hold for the text to say exactly what
   its parser writes: per keyword its parameters in order, each with a kind
   and a limit, and how many it takes. The strict reading of a path text
   checks every node against its row before the lenient parser runs; the
   parsers themselves never look here. */
#ifndef FROMTEXT_KEYWORDSYNTAX_H
#define FROMTEXT_KEYWORDSYNTAX_H

#include "devpath/NodeKinds.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What one parameter must be. An empty parameter is always allowed and
   stands for the field's default (0, or the all-ones "any" where the parser
   says so), except in a list of one repeated parameter. */
typedef enum {
  ParameterNumber,      /* decimal, or 0x and hexadecimal digits; at most Limit */
  ParameterHexNumber,   /* hexadecimal digits with or without 0x; at most Limit */
  ParameterEisaId,      /* three letters and a hexadecimal product, 0x and 32 bits, or 0 */
  ParameterGuid,        /* the 36-character registry form and nothing else */
  ParameterIpv4,        /* four decimal bytes joined by '.' */
  ParameterIpv6,        /* eight groups joined by ':', or fewer with one "::" */
  ParameterDnsServer,   /* IPv4 or IPv6: the family of the node's first server */
  ParameterMacAddress,  /* hex pairs: 6 bytes for interface types 0 and 1, else 32 */
  ParameterBytes,       /* hex pairs: Least to Limit bytes */
  ParameterEui64,       /* eight hex bytes joined by '-' */
  ParameterWord,        /* one of Words, or a number up to Limit where Words allows */
  ParameterAscii,       /* at most Limit characters, none above 0x7F */
  ParameterUcs2,        /* at most Limit characters once a pair of quotes is dropped */
  ParameterHdSignature, /* by the signature type (Related): a 32-bit number for MBR, a
                           GUID for GPT, for any other type 0 or nothing (not read) */
  PARAMETER_KIND_COUNT
} ParameterKind;

/* How a parameter depends on another one, Related (1-based). */
typedef enum {
  ParameterAlone,
  ParameterPaired,    /* given only together with Related: the parser reads both or neither */
  ParameterSasDetail, /* read only when the device type (Related) is SAS or SATA; else 0 */
  ParameterMacSized,  /* its size follows the interface type (Related) */
  ParameterUidNumber, /* 0 or nothing when the UID string (Related) is given and the two
                         strings before it are not: the text then shows the string alone */
} ParameterLink;

/* Which numbers a word's place takes where it takes numbers at all, so that
   the node's text shows each one as it reads: any up to the rule's limit
   (the formatter prints the others as numbers), only the codes of its words
   (0 to the count of words and letters less one), any but those of its
   words (1 to the count, which the words write with more than the code), or
   any but 0 (which the formatter prints as the word, read as another value). */
typedef enum { CodesAny, CodesOfWords, CodesBesideWords, CodesAboveZero } WordCodes;

/* Words a parameter may be, as the formatters print them; Letters, when
   set, are words of one character each. */
typedef struct {
  const CHAR16 *const *Words;
  UINT8 Count;
  const CHAR16 *Letters;
  BOOLEAN NumbersToo;
  UINT8 Codes; /* a WordCodes */
} WordChoice;

typedef struct {
  const CHAR8 *Name; /* for messages: "device" in "Pci: device 0x100 ..." */
  UINT8 Kind;        /* a ParameterKind */
  UINT8 Link;        /* a ParameterLink */
  UINT8 Related;
  UINT64 Least; /* bytes: the fewest; EISA ids: 1 where the text shows the id in
                   letters, so that a 0x form must have letters A to Z */
  UINT64 Limit; /* numbers: the largest value; bytes and texts: the most */
  const WordChoice *Words;
} ParameterRule;

/* The most rules a keyword that does not repeat has (SAS). */
#define KEYWORD_MOST_RULES 8

typedef struct {
  const CHAR16 *Keyword;
  const ParameterRule *Rules;
  UINT8 RuleCount; /* at most KEYWORD_MOST_RULES */
  /* A keyword whose one rule repeats takes a list of Least to Most parameters. */
  BOOLEAN Repeats;
  UINT16 LeastParameters;
  UINT16 MostParameters;
  /* The most characters of all its text parameters together, 0 for no limit
     beyond each one's own: the expanded ACPI node holds three strings. */
  UINT32 MostText;
} KeywordSyntax;

#ifdef __cplusplus
}

#define DEVPATH_KEYWORD_KIND(Keyword, Letters, Kind) Kind,
inline constexpr NodeKind KeywordKindsInOrder[] = {DEVPATH_KEYWORDS(DEVPATH_KEYWORD_KIND)};
#undef DEVPATH_KEYWORD_KIND
constexpr UINTN KeywordCount = sizeof(KeywordKindsInOrder) / sizeof(KeywordKindsInOrder[0]);

/* One row per keyword, in the order of KeywordTable. */
extern const KeywordSyntax KeywordSyntaxTable[KeywordCount];
#endif

#endif
