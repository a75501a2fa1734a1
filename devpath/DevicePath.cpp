/*
 * Makes zeroed nodes with a filled header, either in a pool block or in a room the caller has
 * lent. The lent room is one global pointer, so a lender puts the previous one back when its
 * parser returns. A node must be released while its room is still lent, because only its address
 * tells it from a pool block.
 */
#include "devpath/DevicePath.h"

#include "devpath/NodeKinds.h"

const EFI_DEVICE_PATH_PROTOCOL EndEntireNode = {
    END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, {4, 0}};

namespace {
NodeRoom *gLentRoom;

EFI_DEVICE_PATH_PROTOCOL *MakeNode(VOID *Block, UINT8 Type, UINT8 SubType, UINT16 Length) {
  auto *Node = (EFI_DEVICE_PATH_PROTOCOL *)Block;
  ZeroBytes(Node, Length);
  Node->Type = Type;
  Node->SubType = SubType;
  WriteUnaligned16(Node->Length, Length);
  return Node;
}
}  // namespace

extern "C" NodeRoom *LendNodeRoom(NodeRoom *Room) {
  NodeRoom *Before = gLentRoom;
  gLentRoom = Room;
  return Before;
}

extern "C" NodeRoom *LentNodeRoom(VOID) {
  return gLentRoom;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *NewParsedNode(UINT8 Type, UINT8 SubType, UINT16 Length) {
  NodeRoom *Room = gLentRoom;
  // A length below the 4-byte header falls through to NewNode, which returns null, so the room
  // stays free.
  if (Length < 4 || Room == nullptr || Room->Used || Length > Room->Size) {
    return NewNode(Type, SubType, Length);
  }
  Room->Used = TRUE;
  return MakeNode(Room->Bytes, Type, SubType, Length);
}

extern "C" VOID ReleaseParsedNode(EFI_DEVICE_PATH_PROTOCOL *Node) {
  NodeRoom *Room = gLentRoom;
  if (Room != nullptr && Room->Used && (VOID *)Node == Room->Bytes) {
    Room->Used = FALSE;
  } else {
    PoolFree(Node);
  }
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *NewNode(UINT8 Type, UINT8 SubType, UINT16 Length) {
  if (Length < 4) {
    return nullptr;
  }
  VOID *Block = PoolAllocate(Length);
  if (Block == nullptr) {
    return nullptr;
  }
  return MakeNode(Block, Type, SubType, Length);
}
