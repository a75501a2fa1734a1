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

/* Makes room for Characters more (and the terminator) at once, doubling the
   block when it grows; a failure leaves the buffer failed as AppendFormatted's does. */
BOOLEAN ReserveText(TextBuffer *Buffer, UINTN Characters);

/* Appends each byte as two upper-case hexadecimal digits, as %02x prints them. */
VOID AppendHexBytes(TextBuffer *Buffer, const UINT8 *Bytes, UINTN Count);

#ifdef __cplusplus
}
#endif

#endif
