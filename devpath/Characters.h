/* Characters that a text for people must not carry as they are: the C0 and
   C1 controls and DEL, which a terminal acts on (ESC starts a control
   sequence, CR and LF forge lines), the bidirectional marks, embeddings,
   overrides and isolates, which reorder what follows them on the screen, and
   the line and paragraph separators, which break a line where none shows.
   Surrogate code units are no character on their own in UCS-2 and have no
   UTF-8 form. */
#ifndef DEVPATH_CHARACTERS_H
#define DEVPATH_CHARACTERS_H

#include "uefi/Uefi.h"

static inline BOOLEAN IsControlCode(UINT32 Code) {
  return Code < 0x20 || (Code >= 0x7F && Code < 0xA0) || Code == 0x061C || Code == 0x200E ||
         Code == 0x200F || (Code >= 0x2028 && Code <= 0x202E) || (Code >= 0x2066 && Code <= 0x2069);
}

static inline BOOLEAN IsSurrogateCode(UINT32 Code) {
  return Code >= 0xD800 && Code <= 0xDFFF;
}

#endif
