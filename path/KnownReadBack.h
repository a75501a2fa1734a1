/* Nodes whose text is known to read back to their bytes without reading it:
   the lossless walk's way past a read-back for the common kinds. */
#ifndef PATH_KNOWNREADBACK_H
#define PATH_KNOWNREADBACK_H

#include "devpath/DevicePath.h"

#ifdef __cplusplus
extern "C" {
#endif

/* TRUE only when the node's formatter text (not the display-only one, with
   or without shortcuts) reads back to exactly its bytes; FALSE says nothing,
   and the text must then be read back to know. */
BOOLEAN TextKnownToReadBack(const EFI_DEVICE_PATH_PROTOCOL *Node);

#ifdef __cplusplus
}
#endif

#endif
