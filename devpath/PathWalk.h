/* Walking a binary device path node by node. A path is a byte buffer whose
   nodes follow each other by their header lengths, up to the end-of-entire-
   path node. Every header is checked against the buffer before a node is
   handed out, so a walker never reads past what it was given. */
#ifndef DEVPATH_PATHWALK_H
#define DEVPATH_PATHWALK_H

#include "devpath/DevicePath.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What is wrong with the header at an offset of a path buffer. */
typedef enum {
  NodeHeaderValid = 0,
  NodeHeaderCut,      /* fewer than 4 bytes are left for the header */
  NodeLengthTooShort, /* the length is below the header's own 4 bytes */
  NodeLengthOverrun,  /* the length runs past the end of the buffer */
} NodeHeaderCheck;

#define NODE_HEADER_CHECK_COUNT 4

/* A reason in words, for messages: "the node's length is below 4". */
const CHAR8 *NodeHeaderCheckText(NodeHeaderCheck Check);

/* Inline: every node a path's reader builds and its printer walks is tested. */
static inline BOOLEAN IsEndEntireNode(const EFI_DEVICE_PATH_PROTOCOL *Node) {
  return Node->Type == END_DEVICE_PATH_TYPE && Node->SubType == END_ENTIRE_DEVICE_PATH_SUBTYPE;
}

static inline BOOLEAN IsEndInstanceNode(const EFI_DEVICE_PATH_PROTOCOL *Node) {
  return Node->Type == END_DEVICE_PATH_TYPE && Node->SubType == END_INSTANCE_DEVICE_PATH_SUBTYPE;
}

/* The node that follows Node by its header length; the header must be valid. */
const EFI_DEVICE_PATH_PROTOCOL *NextNode(const EFI_DEVICE_PATH_PROTOCOL *Node);

/* Whether a whole node starts at Offset of the Size bytes at Path. */
NodeHeaderCheck CheckNodeHeader(const VOID *Path, UINTN Size, UINTN Offset);

/* A position in a path buffer, for walks that stop at the end node. */
typedef struct {
  const UINT8 *Path;
  UINTN Size;
  UINTN Offset;  /* of the next node */
  BOOLEAN Ended; /* the end-of-entire-path node was handed out */
} PathCursor;

VOID StartPathWalk(PathCursor *Cursor, const VOID *Path, UINTN Size);

/* Hands out the next node and moves past it. Returns FALSE at the end of the
   buffer, after the end-of-entire-path node (which is handed out), or at a bad
   header; Check then tells which, and Cursor->Offset is the bad node's. */
BOOLEAN NextPathNode(PathCursor *Cursor, const EFI_DEVICE_PATH_PROTOCOL **Node,
                     NodeHeaderCheck *Check);

/* The bytes of the path at Path up to and including its end-of-entire-path
   node, or all Size bytes when none comes first. On a bad header returns
   EFI_INVALID_PARAMETER with the node's offset and the reason. */
EFI_STATUS PathSize(const VOID *Path, UINTN Size, UINTN *PathBytes, UINTN *BadOffset,
                    NodeHeaderCheck *Check);

#ifdef __cplusplus
}
#endif

#endif
