/* The binary device path node, its type codes, and the pool and raw memory
   services that every part of the library allocates through. */
#ifndef DEVPATH_DEVICEPATH_H
#define DEVPATH_DEVICEPATH_H

#include "uefi/Uefi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The 4-byte header that starts every node; fields after it may be unaligned. */
typedef struct {
  UINT8 Type;
  UINT8 SubType;
  UINT8 Length[2];
} EFI_DEVICE_PATH_PROTOCOL;

#define HARDWARE_DEVICE_PATH 0x01
#define ACPI_DEVICE_PATH 0x02
#define MESSAGING_DEVICE_PATH 0x03
#define MEDIA_DEVICE_PATH 0x04
#define BBS_DEVICE_PATH 0x05
#define END_DEVICE_PATH_TYPE 0x7F
#define END_ENTIRE_DEVICE_PATH_SUBTYPE 0xFF
#define END_INSTANCE_DEVICE_PATH_SUBTYPE 0x01

/* Longest UCS-2 or ASCII text the scanners and the format engine accept. */
#define MaxTextLength 1000000

extern const EFI_DEVICE_PATH_PROTOCOL EndEntireNode;

/* Set by DriverEntry (or by the host simulator); every pool call goes through it. */
extern EFI_BOOT_SERVICES *gBootServices;

VOID *ZeroBytes(VOID *Buffer, UINTN Count);
VOID *CopyBytes(VOID *Destination, const VOID *Source, UINTN Count);
VOID *PoolAllocate(UINTN Count);
VOID *PoolAllocateCopy(UINTN Count, const VOID *Source);
VOID *PoolReallocate(UINTN OldSize, UINTN NewSize, VOID *OldBuffer);
VOID PoolFree(VOID *Buffer);
EFI_DEVICE_PATH_PROTOCOL *NewNode(UINT8 Type, UINT8 SubType, UINT16 Length);

#ifdef __cplusplus
}
#endif

/* Little-endian access to packed node fields at any byte offset. */
static inline UINT16 ReadUnaligned16(const VOID *Address) {
  const UINT8 *Byte = (const UINT8 *)Address;
  return (UINT16)(Byte[0] | (Byte[1] << 8));
}
static inline UINT32 ReadUnaligned32(const VOID *Address) {
  const UINT8 *Byte = (const UINT8 *)Address;
  return (UINT32)Byte[0] | ((UINT32)Byte[1] << 8) | ((UINT32)Byte[2] << 16) |
         ((UINT32)Byte[3] << 24);
}
static inline UINT64 ReadUnaligned64(const VOID *Address) {
  const UINT8 *Byte = (const UINT8 *)Address;
  return (UINT64)ReadUnaligned32(Byte) | ((UINT64)ReadUnaligned32(Byte + 4) << 32);
}
static inline VOID WriteUnaligned16(VOID *Address, UINT16 Value) {
  UINT8 *Byte = (UINT8 *)Address;
  Byte[0] = (UINT8)Value;
  Byte[1] = (UINT8)(Value >> 8);
}
static inline VOID WriteUnaligned32(VOID *Address, UINT32 Value) {
  UINT8 *Byte = (UINT8 *)Address;
  for (int Index = 0; Index < 4; Index++) {
    Byte[Index] = (UINT8)(Value >> (8 * Index));
  }
}
static inline VOID WriteUnaligned64(VOID *Address, UINT64 Value) {
  WriteUnaligned32(Address, (UINT32)Value);
  WriteUnaligned32((UINT8 *)Address + 4, (UINT32)(Value >> 32));
}

/* The node's total length from its header. */
static inline UINT16 NodeLength(const EFI_DEVICE_PATH_PROTOCOL *Node) {
  return ReadUnaligned16(Node->Length);
}

#endif
