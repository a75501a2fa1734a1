#include "devpath/PathWalk.h"
#include "protocols/DevicePathProtocols.h"

namespace {

constexpr UINTN HeaderSize = sizeof(EFI_DEVICE_PATH_PROTOCOL);

// The bytes of the nodes from Path up to the first end node of either kind,
// and that node, within the bound; FALSE for a bad header or no end node.
BOOLEAN MeasureInstance(const EFI_DEVICE_PATH_PROTOCOL *Path, UINTN *Bytes,
                        const EFI_DEVICE_PATH_PROTOCOL **End) {
  PathCursor Cursor;
  const EFI_DEVICE_PATH_PROTOCOL *Node;
  NodeHeaderCheck Check;
  StartPathWalk(&Cursor, Path, MaxDevicePathSize);
  while (NextPathNode(&Cursor, &Node, &Check)) {
    if (IsEndEntireNode(Node) || IsEndInstanceNode(Node)) {
      *Bytes = Cursor.Offset - NodeLength(Node);
      *End = Node;
      return TRUE;
    }
  }
  return FALSE;
}

// A node is read by its header alone: null or a length below 4 is invalid.
UINTN ValidNodeSize(const EFI_DEVICE_PATH_PROTOCOL *Node) {
  if (Node == nullptr || NodeLength(Node) < HeaderSize) {
    return 0;
  }
  return NodeLength(Node);
}

VOID WriteEndNode(UINT8 *At, UINT8 SubType) {
  At[0] = END_DEVICE_PATH_TYPE;
  At[1] = SubType;
  WriteUnaligned16(At + 2, HeaderSize);
}

// A new path of the First bytes at A, the Middle end node (none when 0), the
// Second bytes at B, and the Last end node (none when 0); null when it would
// pass the bound or the pool is out.
EFI_DEVICE_PATH_PROTOCOL *Joined(const VOID *A, UINTN First, UINT8 Middle, const VOID *B,
                                 UINTN Second, UINT8 Last = 0) {
  UINTN Between = Middle != 0 ? HeaderSize : 0;
  UINTN Size = First + Between + Second + (Last != 0 ? HeaderSize : 0);
  if (Size > MaxDevicePathSize) {
    return nullptr;
  }
  auto *Path = (UINT8 *)PoolAllocate(Size);
  if (Path == nullptr) {
    return nullptr;
  }
  CopyBytes(Path, A, First);
  if (Middle != 0) {
    WriteEndNode(Path + First, Middle);
  }
  CopyBytes(Path + First + Between, B, Second);
  if (Last != 0) {
    WriteEndNode(Path + First + Between + Second, Last);
  }
  return (EFI_DEVICE_PATH_PROTOCOL *)Path;
}

UINTN EFIAPI GetDevicePathSize(const EFI_DEVICE_PATH_PROTOCOL *DevicePath) {
  return ValidPathSize(DevicePath);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI DuplicateDevicePath(const EFI_DEVICE_PATH_PROTOCOL *DevicePath) {
  UINTN Size = ValidPathSize(DevicePath);
  return Size == 0 ? nullptr : (EFI_DEVICE_PATH_PROTOCOL *)PoolAllocateCopy(Size, DevicePath);
}

// Src2 follows the nodes of Src1, whose end-of-entire-path node goes; a
// missing path counts as the end node alone.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI AppendDevicePath(const EFI_DEVICE_PATH_PROTOCOL *Src1,
                                                  const EFI_DEVICE_PATH_PROTOCOL *Src2) {
  UINTN First = Src1 == nullptr ? HeaderSize : ValidPathSize(Src1);
  UINTN Second = Src2 == nullptr ? HeaderSize : ValidPathSize(Src2);
  if (First == 0 || Second == 0) {
    return nullptr;
  }
  if (Src2 == nullptr) {
    Src2 = &EndEntireNode;
  }
  return Joined(Src1, First - HeaderSize, 0, Src2, Second);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI AppendDeviceNode(const EFI_DEVICE_PATH_PROTOCOL *DevicePath,
                                                  const EFI_DEVICE_PATH_PROTOCOL *DeviceNode) {
  UINTN First = DevicePath == nullptr ? HeaderSize : ValidPathSize(DevicePath);
  UINTN Node = DeviceNode == nullptr ? 0 : ValidNodeSize(DeviceNode);
  if (First == 0 || (DeviceNode != nullptr && Node == 0)) {
    return nullptr;
  }
  return Joined(DevicePath, First - HeaderSize, 0, DeviceNode, Node,
                END_ENTIRE_DEVICE_PATH_SUBTYPE);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI
AppendDevicePathInstance(const EFI_DEVICE_PATH_PROTOCOL *DevicePath,
                         const EFI_DEVICE_PATH_PROTOCOL *DevicePathInstance) {
  UINTN Second = ValidPathSize(DevicePathInstance);
  if (Second == 0) {
    return nullptr;
  }
  if (DevicePath == nullptr) {
    return (EFI_DEVICE_PATH_PROTOCOL *)PoolAllocateCopy(Second, DevicePathInstance);
  }
  UINTN First = ValidPathSize(DevicePath);
  if (First == 0) {
    return nullptr;
  }
  return Joined(DevicePath, First - HeaderSize, END_INSTANCE_DEVICE_PATH_SUBTYPE,
                DevicePathInstance, Second);
}

// A copy of the instance at *DevicePathInstance with an end-of-entire-path
// node; *DevicePathInstance moves to the next instance, or null after the last.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI GetNextDevicePathInstance(
    EFI_DEVICE_PATH_PROTOCOL **DevicePathInstance, UINTN *DevicePathInstanceSize) {
  if (DevicePathInstanceSize != nullptr) {
    *DevicePathInstanceSize = 0;
  }
  if (DevicePathInstance == nullptr || *DevicePathInstance == nullptr ||
      DevicePathInstanceSize == nullptr) {
    return nullptr;
  }
  UINTN Bytes;
  const EFI_DEVICE_PATH_PROTOCOL *End;
  if (!MeasureInstance(*DevicePathInstance, &Bytes, &End)) {
    return nullptr;
  }
  EFI_DEVICE_PATH_PROTOCOL *Copy =
      Joined(*DevicePathInstance, Bytes, 0, nullptr, 0, END_ENTIRE_DEVICE_PATH_SUBTYPE);
  if (Copy == nullptr) {
    return nullptr;
  }
  *DevicePathInstanceSize = Bytes + HeaderSize;
  *DevicePathInstance =
      IsEndInstanceNode(End) ? (EFI_DEVICE_PATH_PROTOCOL *)NextNode(End) : nullptr;
  return Copy;
}

BOOLEAN EFIAPI IsDevicePathMultiInstance(const EFI_DEVICE_PATH_PROTOCOL *DevicePath) {
  UINTN Bytes;
  const EFI_DEVICE_PATH_PROTOCOL *End;
  // Only a valid path counts, so the rest is measured as well.
  return DevicePath != nullptr && ValidPathSize(DevicePath) != 0 &&
                 MeasureInstance(DevicePath, &Bytes, &End) && IsEndInstanceNode(End)
             ? TRUE
             : FALSE;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI CreateDeviceNode(UINT8 NodeType, UINT8 NodeSubType,
                                                  UINT16 NodeLength) {
  return NewNode(NodeType, NodeSubType, NodeLength);
}

}  // namespace

extern "C" UINTN ValidPathSize(const EFI_DEVICE_PATH_PROTOCOL *Path) {
  if (Path == nullptr) {
    return 0;
  }
  PathCursor Cursor;
  const EFI_DEVICE_PATH_PROTOCOL *Node;
  NodeHeaderCheck Check;
  StartPathWalk(&Cursor, Path, MaxDevicePathSize);
  while (NextPathNode(&Cursor, &Node, &Check)) {
  }
  return Cursor.Ended ? Cursor.Offset : 0;
}

constinit EFI_DEVICE_PATH_UTILITIES_PROTOCOL gDevicePathUtilities = {
    GetDevicePathSize,         DuplicateDevicePath,      AppendDevicePath,
    AppendDeviceNode,          AppendDevicePathInstance, GetNextDevicePathInstance,
    IsDevicePathMultiInstance, CreateDeviceNode,
};
