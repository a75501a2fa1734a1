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

// A valid path's bytes, and of them those before its end-of-entire-path
// node, which may be longer than its 4-byte header: a path that is joined to
// another loses the whole of it. A missing path counts as the end node alone
// when Missing allows it; else, like an invalid one, it gives FALSE.
struct PathExtent {
  UINTN Size;
  UINTN Body;
};

BOOLEAN MeasurePath(const EFI_DEVICE_PATH_PROTOCOL *Path, BOOLEAN Missing, PathExtent *Extent) {
  if (Path == nullptr) {
    *Extent = {HeaderSize, 0};
    return Missing;
  }
  PathCursor Cursor;
  const EFI_DEVICE_PATH_PROTOCOL *Node = nullptr;
  NodeHeaderCheck Check;
  StartPathWalk(&Cursor, Path, MaxDevicePathSize);
  while (NextPathNode(&Cursor, &Node, &Check)) {
  }
  if (!Cursor.Ended) {
    return FALSE;
  }
  *Extent = {Cursor.Offset, Cursor.Offset - NodeLength(Node)};
  return TRUE;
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

// Src2 follows the nodes of Src1, whose end-of-entire-path node goes.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI AppendDevicePath(const EFI_DEVICE_PATH_PROTOCOL *Src1,
                                                  const EFI_DEVICE_PATH_PROTOCOL *Src2) {
  PathExtent First;
  PathExtent Second;
  if (!MeasurePath(Src1, TRUE, &First) || !MeasurePath(Src2, TRUE, &Second)) {
    return nullptr;
  }
  return Joined(Src1, First.Body, 0, Src2 == nullptr ? &EndEntireNode : Src2, Second.Size);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI AppendDeviceNode(const EFI_DEVICE_PATH_PROTOCOL *DevicePath,
                                                  const EFI_DEVICE_PATH_PROTOCOL *DeviceNode) {
  PathExtent First;
  UINTN Node = DeviceNode == nullptr ? 0 : ValidNodeSize(DeviceNode);
  if (!MeasurePath(DevicePath, TRUE, &First) || (DeviceNode != nullptr && Node == 0)) {
    return nullptr;
  }
  return Joined(DevicePath, First.Body, 0, DeviceNode, Node, END_ENTIRE_DEVICE_PATH_SUBTYPE);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI
AppendDevicePathInstance(const EFI_DEVICE_PATH_PROTOCOL *DevicePath,
                         const EFI_DEVICE_PATH_PROTOCOL *DevicePathInstance) {
  PathExtent First;
  PathExtent Second;
  if (!MeasurePath(DevicePathInstance, FALSE, &Second) || !MeasurePath(DevicePath, TRUE, &First)) {
    return nullptr;
  }
  if (DevicePath == nullptr) {
    return (EFI_DEVICE_PATH_PROTOCOL *)PoolAllocateCopy(Second.Size, DevicePathInstance);
  }
  return Joined(DevicePath, First.Body, END_INSTANCE_DEVICE_PATH_SUBTYPE, DevicePathInstance,
                Second.Size);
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
  PathExtent Extent;
  return MeasurePath(Path, FALSE, &Extent) ? Extent.Size : 0;
}

constinit EFI_DEVICE_PATH_UTILITIES_PROTOCOL gDevicePathUtilities = {
    GetDevicePathSize,         DuplicateDevicePath,      AppendDevicePath,
    AppendDeviceNode,          AppendDevicePathInstance, GetNextDevicePathInstance,
    IsDevicePathMultiInstance, CreateDeviceNode,
};
