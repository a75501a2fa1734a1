#include "devpath/DevicePath.h"

const EFI_DEVICE_PATH_PROTOCOL EndEntireNode = {
    END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, {4, 0}};

extern "C" EFI_DEVICE_PATH_PROTOCOL *NewNode(UINT8 Type, UINT8 SubType, UINT16 Length) {
  if (Length < 4) {
    return nullptr;
  }
  auto *Node = (EFI_DEVICE_PATH_PROTOCOL *)PoolAllocate(Length);
  if (Node == nullptr) {
    return nullptr;
  }
  ZeroBytes(Node, Length);
  Node->Type = Type;
  Node->SubType = SubType;
  WriteUnaligned16(Node->Length, Length);
  return Node;
}
