/* The device path node header and the three protocols that convert and
   build device paths: to text, from text, and the utilities. Layouts and
   GUIDs from the public UEFI tables. Every result these protocols return is
   a pool block that the caller frees with FreePool. */
#ifndef UEFI_DEVICEPATHPROTOCOLS_H
#define UEFI_DEVICEPATHPROTOCOLS_H

#include "uefi/Uefi.h"

/* The 4-byte header that starts every node; fields after it may be unaligned.
   Its GUID, as a protocol on a handle, is that of the handle's device path. */
typedef struct {
  /* The data that follows the header takes its layout from Type and SubType together, since the
     same SubType number stands for another kind of node under another Type. */
  UINT8 Type;
  UINT8 SubType;
  /* The little-endian size of the whole node, these 4 bytes included, so {0x0C, 0x00} is a node of
     12 bytes with 8 bytes of data. Two bytes instead of a UINT16 keep the struct's alignment at 1.
     The next node starts Length bytes on, so a walker must refuse a value below 4, or it would
     stall or step into this header. */
  UINT8 Length[2];
} EFI_DEVICE_PATH_PROTOCOL;

/* With DisplayOnly set the text is meant for reading and may not parse back to the same node. */
typedef CHAR16 *(EFIAPI *EFI_DEVICE_PATH_TO_TEXT_NODE)(const EFI_DEVICE_PATH_PROTOCOL *DeviceNode,
                                                       BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
/* No size is passed, so the walk stops only at the end node. A path from outside must be checked
   for one before it is handed over. */
typedef CHAR16 *(EFIAPI *EFI_DEVICE_PATH_TO_TEXT_PATH)(const EFI_DEVICE_PATH_PROTOCOL *DevicePath,
                                                       BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
typedef struct {
  EFI_DEVICE_PATH_TO_TEXT_NODE ConvertDeviceNodeToText;
  EFI_DEVICE_PATH_TO_TEXT_PATH ConvertDevicePathToText;
} EFI_DEVICE_PATH_TO_TEXT_PROTOCOL;

/* There is no EFI_STATUS here: a null result is the only sign of failure, and it gives no reason. */
typedef EFI_DEVICE_PATH_PROTOCOL *(EFIAPI *EFI_DEVICE_PATH_FROM_TEXT_NODE)(
    const CHAR16 *TextDeviceNode);
typedef EFI_DEVICE_PATH_PROTOCOL *(EFIAPI *EFI_DEVICE_PATH_FROM_TEXT_PATH)(
    const CHAR16 *TextDevicePath);
typedef struct {
  EFI_DEVICE_PATH_FROM_TEXT_NODE ConvertTextToDeviceNode;
  EFI_DEVICE_PATH_FROM_TEXT_PATH ConvertTextToDevicePath;
} EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL;

/* The size is in bytes and counts the end node. */
typedef UINTN(EFIAPI *EFI_DEVICE_PATH_UTILS_GET_DEVICE_PATH_SIZE)(
    const EFI_DEVICE_PATH_PROTOCOL *DevicePath);
typedef EFI_DEVICE_PATH_PROTOCOL *(EFIAPI *EFI_DEVICE_PATH_UTILS_DUP_DEVICE_PATH)(
    const EFI_DEVICE_PATH_PROTOCOL *DevicePath);
/* Both sources are left as they are and Src1's end node is dropped, so paths of 16 and 12 bytes
   join into 16 - 4 + 12 = 24. */
typedef EFI_DEVICE_PATH_PROTOCOL *(EFIAPI *EFI_DEVICE_PATH_UTILS_APPEND_PATH)(
    const EFI_DEVICE_PATH_PROTOCOL *Src1, const EFI_DEVICE_PATH_PROTOCOL *Src2);
/* DeviceNode is a bare node without an end node: a 16-byte path and a 12-byte node give 28 bytes. */
typedef EFI_DEVICE_PATH_PROTOCOL *(EFIAPI *EFI_DEVICE_PATH_UTILS_APPEND_NODE)(
    const EFI_DEVICE_PATH_PROTOCOL *DevicePath, const EFI_DEVICE_PATH_PROTOCOL *DeviceNode);
/* The first path's end node stays as a separator between instances, so here 16 and 12 bytes give
   28, not 24. */
typedef EFI_DEVICE_PATH_PROTOCOL *(EFIAPI *EFI_DEVICE_PATH_UTILS_APPEND_INSTANCE)(
    const EFI_DEVICE_PATH_PROTOCOL *DevicePath, const EFI_DEVICE_PATH_PROTOCOL *DevicePathInstance);
/* Moves the caller's pointer on to the next instance and sets it to null after the last, so a
   caller that must free the whole path needs a second copy of its start. The instance returned is
   a block of its own. */
typedef EFI_DEVICE_PATH_PROTOCOL *(EFIAPI *EFI_DEVICE_PATH_UTILS_GET_NEXT_INSTANCE)(
    EFI_DEVICE_PATH_PROTOCOL **DevicePathInstance, UINTN *DevicePathInstanceSize);
typedef BOOLEAN(EFIAPI *EFI_DEVICE_PATH_UTILS_IS_MULTI_INSTANCE)(
    const EFI_DEVICE_PATH_PROTOCOL *DevicePath);
/* NodeLength counts the 4-byte header: 12 asks for 8 bytes of data. */
typedef EFI_DEVICE_PATH_PROTOCOL *(EFIAPI *EFI_DEVICE_PATH_UTILS_CREATE_NODE)(UINT8 NodeType,
                                                                              UINT8 NodeSubType,
                                                                              UINT16 NodeLength);
/* Firmware fills this table, so the order of the members is the binary interface. Slot n, counted
   from 0, lies at n times the pointer width: AppendDevicePath is slot 2, at 0x10 or 0x08. */
typedef struct {
  EFI_DEVICE_PATH_UTILS_GET_DEVICE_PATH_SIZE GetDevicePathSize;
  EFI_DEVICE_PATH_UTILS_DUP_DEVICE_PATH DuplicateDevicePath;
  EFI_DEVICE_PATH_UTILS_APPEND_PATH AppendDevicePath;
  EFI_DEVICE_PATH_UTILS_APPEND_NODE AppendDeviceNode;
  EFI_DEVICE_PATH_UTILS_APPEND_INSTANCE AppendDevicePathInstance;
  EFI_DEVICE_PATH_UTILS_GET_NEXT_INSTANCE GetNextDevicePathInstance;
  EFI_DEVICE_PATH_UTILS_IS_MULTI_INSTANCE IsDevicePathMultiInstance;
  EFI_DEVICE_PATH_UTILS_CREATE_NODE CreateDeviceNode;
} EFI_DEVICE_PATH_UTILITIES_PROTOCOL;

/* Defined here with internal linkage, so that an image holds only the GUIDs
   it uses (driver.efi holds none of them). */
static const EFI_GUID gEfiDevicePathProtocolGuid = {
    0x09576E91, 0x6D3F, 0x11D2, {0x8E, 0x39, 0x00, 0xA0, 0xC9, 0x69, 0x72, 0x3B}};
/* Each source file that includes this header gets its own copy, so GUIDs must be compared by
   content, not by address. */
static const EFI_GUID gEfiDevicePathToTextProtocolGuid = {
    0x8B843E20, 0x8132, 0x4852, {0x90, 0xCC, 0x55, 0x1A, 0x4E, 0x4A, 0x7F, 0x1C}};
static const EFI_GUID gEfiDevicePathFromTextProtocolGuid = {
    0x05C99A21, 0xC70F, 0x4AD2, {0x8A, 0x5F, 0x35, 0xDF, 0x33, 0x43, 0xF5, 0x1E}};
static const EFI_GUID gEfiDevicePathUtilitiesProtocolGuid = {
    0x0379BE4E, 0xD706, 0x437D, {0xB0, 0x37, 0xED, 0xB8, 0x2F, 0xB7, 0x72, 0xA4}};

#ifdef __cplusplus
static_assert(sizeof(EFI_DEVICE_PATH_PROTOCOL) == 4, "a node header is 4 bytes");
/* A member wider than a byte would raise this alignment, and reading a node at an odd offset
   through the struct would then be undefined. */
static_assert(alignof(EFI_DEVICE_PATH_PROTOCOL) == 1, "nodes sit at any byte offset");
static_assert(sizeof(EFI_DEVICE_PATH_TO_TEXT_PROTOCOL) == EFI_BY_WIDTH(0x10, 0x08),
              "to text: two functions");
/* The size check above would still pass with the two members swapped; this offset would not. */
static_assert(offsetof(EFI_DEVICE_PATH_TO_TEXT_PROTOCOL, ConvertDevicePathToText) ==
                  EFI_BY_WIDTH(0x08, 0x04),
              "ConvertDevicePathToText");
static_assert(sizeof(EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL) == EFI_BY_WIDTH(0x10, 0x08),
              "from text: two functions");
static_assert(offsetof(EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL, ConvertTextToDevicePath) ==
                  EFI_BY_WIDTH(0x08, 0x04),
              "ConvertTextToDevicePath");
static_assert(sizeof(EFI_DEVICE_PATH_UTILITIES_PROTOCOL) == EFI_BY_WIDTH(0x40, 0x20),
              "utilities: eight functions");
static_assert(offsetof(EFI_DEVICE_PATH_UTILITIES_PROTOCOL, AppendDevicePath) ==
                  EFI_BY_WIDTH(0x10, 0x08),
              "AppendDevicePath");
static_assert(offsetof(EFI_DEVICE_PATH_UTILITIES_PROTOCOL, AppendDevicePathInstance) ==
                  EFI_BY_WIDTH(0x20, 0x10),
              "AppendDevicePathInstance");
static_assert(offsetof(EFI_DEVICE_PATH_UTILITIES_PROTOCOL, GetNextDevicePathInstance) ==
                  EFI_BY_WIDTH(0x28, 0x14),
              "GetNextDevicePathInstance");
static_assert(offsetof(EFI_DEVICE_PATH_UTILITIES_PROTOCOL, CreateDeviceNode) ==
                  EFI_BY_WIDTH(0x38, 0x1C),
              "CreateDeviceNode");
#endif

#endif
