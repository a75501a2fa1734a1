/* Binary to text for whole device paths: every node through FormatterTable,
   '/' between nodes, the ',' of an end-of-instance node standing alone, and
   the walk stopping at the end-of-entire-path node. */
#ifndef PATH_PATHTOTEXT_H
#define PATH_PATHTOTEXT_H

#include "devpath/PathWalk.h"
#include "totext/FormatterTable.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Where and why a path could not be read. */
typedef struct {
  UINTN Offset; /* of the node whose header is bad */
  NodeHeaderCheck Check;
} PathToTextError;

/* Appends the text of one whole node: its formatter's text, or the generic
   form when it has no formatter, its formatter appends nothing, or (unless
   DisplayOnly) that text would not read back to the same bytes; so every
   node survives a round trip. Returns Text, null once growing failed. */
CHAR16 *AppendNodeText(TextBuffer *Buffer, const EFI_DEVICE_PATH_PROTOCOL *Node,
                       BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);

/* The text of the path in the Size bytes at Path, which need not hold an
   end-of-entire-path node; bytes after that node are not read. On success
   *Text is a terminated pool block the caller frees. EFI_INVALID_PARAMETER
   names the first bad header in *Error (nothing is returned);
   EFI_OUT_OF_RESOURCES when the text cannot grow. */
EFI_STATUS PathToText(const VOID *Path, UINTN Size, BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts,
                      CHAR16 **Text, PathToTextError *Error);

#ifdef __cplusplus
}
#endif

#endif
