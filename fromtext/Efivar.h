/* efivar's spellings (the text efibootmgr -v prints) in one place: those
   read as ours in both modes, keywords, a word and bytes joined by ':', and
   the forms of efivar that mean something else, which the strict check names
   as efivar's when it refuses them. */
#ifndef FROMTEXT_EFIVAR_H
#define FROMTEXT_EFIVAR_H

#include "fromtext/EfivarSpelling.h"
#include "fromtext/KeywordTable.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A spelling read as ours: Ours names our keyword or word; a null Ours is
   the file path node of the text between the parentheses. */
typedef struct {
  const CHAR16 *Efivar;
  const CHAR16 *Ours;
  BOOLEAN IsKeyword;
} EfivarSpelling;

extern const EfivarSpelling EfivarSpellings[EFIVAR_SPELLING_COUNT];

/* The efivar keyword spelled so (an EfivarSpellingIndex), EFIVAR_SPELLING_COUNT for none. */
UINTN FindEfivarKeyword(const CHAR16 *Keyword, UINTN Length);

/* A bit per keyword row whose parameters efivar spells its own way. */
#define EFIVAR_FORM_ROW_WORDS ((KEYWORD_COUNT + 31) / 32)
extern const UINT32 EfivarFormRows[EFIVAR_FORM_ROW_WORDS];

/* Whether efivar's spellings of the parameters of the keyword at Row are
   read at all: a test callers make before the call, as nearly no keyword
   has them. */
static inline BOOLEAN ReadsEfivarParameters(UINTN Row) {
  return (EfivarFormRows[Row / 32] >> (Row % 32)) & 1;
}

/* Rewrites efivar's spellings of the parameters of the keyword at Row as ours, in place
   in the *Length characters at Text and their terminator, which have room
   for Capacity characters and a terminator; returns
   the bits (1 << EfivarSpellingIndex) of the spellings read, and in
   *ColonParameter the number (1-based) of the first parameter of bytes
   joined by ':', left as it was when there is none. A spelling is read only
   where it is whole and its meaning is ours exactly. */
UINT32 ReadEfivarParameters(UINTN Row, CHAR16 *Text, UINTN *Length, UINTN Capacity,
                            UINTN *ColonParameter);

/* The spellings grow one node's parameters by at most this many characters. */
#define EFIVAR_PARAMETER_GROWTH 2

/* Whether the Length characters at Text are Bytes hexadecimal pairs joined
   by ':', as efivar writes bytes. */
BOOLEAN IsEfivarColonBytes(const CHAR16 *Text, UINTN Length, UINTN Bytes);

/* Whether the Length characters at Text, refused as an address of the
   family (its IP version), are in efivar's form of an address: an IPv4
   node's two addresses run together, or [address]:port<->[address]:port. */
BOOLEAN LooksLikeEfivarAddress(const CHAR16 *Text, UINTN Length, UINTN Family);

/* Whether a node's Length parameters hold a 0x number with a lower-case
   digit (Pci(0x1d,0x0)), as efivar prints them and ours never does. */
BOOLEAN HoldsLowerCaseNumber(const CHAR16 *Parameters, UINTN Length);

/* Turns the Length characters of an NVMe node's parameters, whose EUI-64
   is written in stored order as efivar prints it, into ours, last byte
   first: its groups reversed, each group kept. */
VOID ReverseEuiGroups(CHAR16 *Parameters, UINTN Length);

#ifdef __cplusplus
}
#endif

#endif
