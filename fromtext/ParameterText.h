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

/* A parameter's number, read in 64 bits on every architecture: a field keeps
   the reading's low bits, so that a node holds the same bytes on 32-bit
   firmware, whose TextToUintn saturates at 32 bits, as on 64-bit firmware. */
static inline UINT64 NumberFromText(const CHAR16 *Text) {
  UINT64 Value;
  TextToUint64(Text, &Value);
  return Value;
}

/* The same in hexadecimal alone, as HexTextToUint64 reads it; 0 for null. */
static inline UINT64 HexNumberFromText(const CHAR16 *Text) {
  UINT64 Value = 0;
  HexTextToUint64(Text, NULL, &Value);
  return Value;
}

#ifdef __cplusplus
/* The index of the word Text is in a list indexed by value, or else Text read as a number. */
template <UINTN Count>
UINT64 WordOrNumber(const CHAR16 *Text, const CHAR16 *const (&Words)[Count]) {
  UINTN Index = WordIndex(Text, Words, Count);
  return Index < Count ? Index : NumberFromText(Text);
}
#endif

/* An empty parameter stands for Default rather than for zero. */
static inline UINT64 NumberOr(const CHAR16 *Text, UINT64 Default) {
  return *Text == 0 ? Default : NumberFromText(Text);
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
