/* Small readers that turn one split parameter into a node field. Inline so
   that every parser family can use them without a unit of its own. */
#ifndef FROMTEXT_PARAMETERTEXT_H
#define FROMTEXT_PARAMETERTEXT_H

#include "devpath/TextScan.h"

/* Option words match only the whole parameter, case and blanks included. */
static inline BOOLEAN TextIs(const CHAR16 *Text, const CHAR16 *Word) {
  while (*Text != 0 && *Text == *Word) {
    Text++;
    Word++;
  }
  return *Text == *Word;
}

/* Index of the first word in Words equal to Text, or Count when none is. */
static inline UINTN WordIndex(const CHAR16 *Text, const CHAR16 *const *Words, UINTN Count) {
  UINTN Index = 0;
  while (Index < Count && !TextIs(Text, Words[Index])) {
    Index++;
  }
  return Index;
}

#ifdef __cplusplus
/* The index of the word Text is in a list indexed by value, or else Text read as a number. */
template <UINTN Count>
UINTN WordOrNumber(const CHAR16 *Text, const CHAR16 *const (&Words)[Count]) {
  UINTN Index = WordIndex(Text, Words, Count);
  return Index < Count ? Index : TextToUintn(Text);
}
#endif

/* An empty parameter stands for Default rather than for zero. */
static inline UINTN NumberOr(const CHAR16 *Text, UINTN Default) {
  return *Text == 0 ? Default : TextToUintn(Text);
}

/* TextToGuid writes a node's unaligned field as it is, and only on success:
   text that is not in registry form leaves the field as it was (zero). */
static inline VOID StoreGuid(UINT8 *Field, const CHAR16 *Text) {
  TextToGuid(Text, (EFI_GUID *)Field);
}

/* Text fields inside nodes are one byte per character: the low 8 bits. */
static inline VOID StoreAscii(UINT8 *Field, const CHAR16 *Text, UINTN Count) {
  for (UINTN Index = 0; Index < Count; Index++) {
    Field[Index] = (UINT8)Text[Index];
  }
}

#endif
