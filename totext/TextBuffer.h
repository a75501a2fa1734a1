/* The growable UCS-2 text that every formatter appends to. */
#ifndef TOTEXT_TEXTBUFFER_H
#define TOTEXT_TEXTBUFFER_H

#include "devpath/DevicePath.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A UCS-2 text that grows from pool memory; all zero when new. Capacity is
   in bytes. After a successful append Text[Count] is 0. */
typedef struct {
  CHAR16 *Text;
  UINTN Count;
  UINTN Capacity;
} TextBuffer;

/* A failed growth released the text: Text is null while Capacity holds the
   size that was asked for. Such a buffer takes no more text. */
static inline BOOLEAN TextBufferFailed(const TextBuffer *Buffer) {
  return Buffer->Text == NULL && Buffer->Capacity != 0;
}

/* Appends the formatted text; returns Text, or null once growing failed. */
CHAR16 *AppendFormatted(TextBuffer *Buffer, const CHAR16 *Format, ...);

/* Makes room for Characters more (and the terminator) at once, growing as
   GrowBlock does; a failure leaves the buffer failed as AppendFormatted's does. */
BOOLEAN ReserveText(TextBuffer *Buffer, UINTN Characters);

/* Appends Count characters as they stand (they may lie unaligned in a node);
   like AppendFormatted, nothing of a text of MaxTextLength or more. */
VOID AppendCharacters(TextBuffer *Buffer, const CHAR16 *Characters, UINTN Count);

/* Appends one character, a separator between nodes or instances; inline, as
   the room for it is nearly always there. */
static inline VOID AppendCharacter(TextBuffer *Buffer, CHAR16 Character) {
  if (Buffer->Text != NULL && (Buffer->Count + 2) * sizeof(CHAR16) <= Buffer->Capacity) {
    Buffer->Text[Buffer->Count++] = Character;
    Buffer->Text[Buffer->Count] = 0;
    return;
  }
  AppendCharacters(Buffer, &Character, 1);
}

/* Takes the text back to its first Count characters (at most its count). */
VOID TruncateText(TextBuffer *Buffer, UINTN Count);

/* Whether the text from character From on holds a control character or a
   lone surrogate, which would act on the terminal that shows it. */
BOOLEAN TextHoldsControls(const TextBuffer *Buffer, UINTN From);

/* The text for the caller to free, in a block of its own size when the
   buffer's is more than twice that (a new buffer gives an empty text); the
   buffer is left new. Null when the buffer failed or the pool refuses the
   block, the buffer's text then released. */
CHAR16 *TakeText(TextBuffer *Buffer);

/* Releases the text, failed or not, and leaves the buffer new. */
VOID FreeText(TextBuffer *Buffer);

/* Appends each byte as two upper-case hexadecimal digits, as %02x prints them. */
VOID AppendHexBytes(TextBuffer *Buffer, const UINT8 *Bytes, UINTN Count);

#ifdef __cplusplus
}
#endif

#endif
