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

/* Which text a node gets. Either way a node without a formatter, shorter
   than the fields its formatter reads, whose formatter appends nothing, or
   whose text holds a control character (devpath/Characters.h) prints in the
   generic form ("Msg(0xE,...)"), which reads back. */
typedef enum {
  /* The formatter's text, as firmware prints it; some texts leave out
     fields (an IPv4 node's ports) and do not read back to the same bytes. */
  PathTextStandard = 0,
  /* Every node whose text would not read back to its bytes in the generic
     form, so the whole text reads back to the same path. */
  PathTextLossless,
} PathTextMode;

/* Where and why a path could not be read. */
typedef struct {
  UINTN Offset; /* of the node whose header is bad */
  NodeHeaderCheck Check;
} PathToTextError;

/* The first node of a standard text that would not read back to its bytes. */
typedef struct {
  BOOLEAN Found;
  UINTN Node;   /* its number, 1 for the path's first node */
  UINTN Offset; /* its byte offset */
} PathTextLoss;

/* Appends the text of one whole node as Mode asks (an end-of-instance node
   is its ','). When ReadsBack is not null, *ReadsBack tells whether the
   appended text reads back to the node's bytes; that costs a read-back in
   the standard mode. EFI_OUT_OF_RESOURCES when the text could not grow or
   the read-back found no memory: nothing else is then appended. */
EFI_STATUS AppendNodeText(TextBuffer *Buffer, const EFI_DEVICE_PATH_PROTOCOL *Node,
                          BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts, PathTextMode Mode,
                          BOOLEAN *ReadsBack);

/* The text of the path in the Size bytes at Path, which need not hold an
   end-of-entire-path node; bytes after that node are not read. In the
   lossless mode an end-of-instance node with data, or one that ends or
   starts an empty instance, prints as "Path(0x7F,0x1...)" between '/'s,
   and an end-of-entire-path node with data as "Path(0x7F,0xFF,...)" after
   the last one; the reader takes each as that node. When Loss is not null (standard mode
   only) it names the first node that would not read back, the end-of-
   entire-path node with data among them: the text's end leaves it out. On success *Text
   is a terminated pool block the caller frees. EFI_INVALID_PARAMETER names
   the first bad header in *Error (nothing is returned); EFI_OUT_OF_RESOURCES
   when the text cannot grow or a read-back finds no memory. */
EFI_STATUS PathToText(const VOID *Path, UINTN Size, BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts,
                      PathTextMode Mode, CHAR16 **Text, PathToTextError *Error, PathTextLoss *Loss);

/* PathToText in the standard mode, naming no loss: the text as firmware
   prints it. It never reads a text back, so a program that calls it and
   not the others links no text reader (the firmware's protocols image). */
EFI_STATUS PathToStandardText(const VOID *Path, UINTN Size, BOOLEAN DisplayOnly,
                              BOOLEAN AllowShortcuts, CHAR16 **Text, PathToTextError *Error);

/* Loss as PathToText names it in the standard mode, without keeping the
   text: one node's text at a time, the walk stopping at the first loss.
   EFI_INVALID_PARAMETER for a bad header met before it, with *Error;
   EFI_OUT_OF_RESOURCES when a text or a read-back finds no memory. */
EFI_STATUS FindPathTextLoss(const VOID *Path, UINTN Size, BOOLEAN AllowShortcuts,
                            PathTextLoss *Loss, PathToTextError *Error);

#ifdef __cplusplus
}
#endif

#endif
