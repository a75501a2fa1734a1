/* The binary device path node, its type codes and the end node. */
#ifndef DEVPATH_DEVICEPATH_H
#define DEVPATH_DEVICEPATH_H

#include "devpath/Memory.h"
#include "uefi/DevicePathProtocols.h"

#ifdef __cplusplus
extern "C" {
#endif

#define HARDWARE_DEVICE_PATH 0x01
#define ACPI_DEVICE_PATH 0x02
#define MESSAGING_DEVICE_PATH 0x03
#define MEDIA_DEVICE_PATH 0x04
#define BBS_DEVICE_PATH 0x05
#define END_DEVICE_PATH_TYPE 0x7F
#define END_ENTIRE_DEVICE_PATH_SUBTYPE 0xFF
#define END_INSTANCE_DEVICE_PATH_SUBTYPE 0x01

extern const EFI_DEVICE_PATH_PROTOCOL EndEntireNode;

EFI_DEVICE_PATH_PROTOCOL *NewNode(UINT8 Type, UINT8 SubType, UINT16 Length);

/* Memory that the next node a parser makes may take instead of a pool block:
   the whole-path code lends the parsers the free end of the path it builds,
   or a buffer on its stack, so that a node is made where it is wanted. */
typedef struct {
  VOID *Bytes;
  UINTN Size;
  BOOLEAN Used; /* set once a node took it; a room serves one node */
} NodeRoom;

/* Lends Room (null: none) to NewParsedNode and returns the room lent before,
   which the caller lends again when its parser returns. */
NodeRoom *LendNodeRoom(NodeRoom *Room);

/* NewNode for the parsers: the node is made in the room lent, when there is
   one that is free and large enough, else in the pool. A caller that lent a
   room tells the two apart by the node's address. */
EFI_DEVICE_PATH_PROTOCOL *NewParsedNode(UINT8 Type, UINT8 SubType, UINT16 Length);

#ifdef __cplusplus
}
#endif

/* The node's total length from its header. */
static inline UINT16 NodeLength(const EFI_DEVICE_PATH_PROTOCOL *Node) {
  return ReadUnaligned16(Node->Length);
}

#endif
