/* The pool and raw memory services that every part of the library
   allocates through, unaligned little-endian access, and the longest text
   the scanners and the format engine accept. */
#ifndef DEVPATH_MEMORY_H
#define DEVPATH_MEMORY_H

#include "uefi/Uefi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Longest UCS-2 or ASCII text the scanners and the format engine accept. */
#define MaxTextLength 1000000

/* Set by DriverEntry (or by the host simulator); every pool call goes through it. */
extern EFI_BOOT_SERVICES *gBootServices;

/* How often the pool has refused an allocation. A parser's null means an
   exhausted pool or a refused text; a caller that must tell them apart
   compares this count before and after the call. */
extern UINTN gPoolFailures;

VOID *CopyBytes(VOID *Destination, const VOID *Source, UINTN Count);
VOID *PoolAllocate(UINTN Count);
VOID *PoolAllocateCopy(UINTN Count, const VOID *Source);
VOID *PoolReallocate(UINTN OldSize, UINTN NewSize, VOID *OldBuffer);
VOID PoolFree(VOID *Buffer);
/* The one growth rule of the library's growing blocks (a text, a path, a
   parameter scratch): when Needed bytes do not fit the Capacity bytes at
   Block, a pool block of twice the capacity, or of Needed bytes when that is
   more, takes Block's first Kept bytes, and Block is freed unless it is Lent
   (the caller's stack). Doubling keeps many appends linear and leaves a block
   at least half full; the new block is not cleared, as its users write every
   byte before they read it. Returns the block that holds Needed bytes, its
   size in *Capacity; null when the pool refuses, Block and *Capacity then
   unchanged. */
VOID *GrowBlock(VOID *Block, UINTN *Capacity, UINTN Kept, UINTN Needed, BOOLEAN Lent);
/* Whether the Count bytes at Left and at Right are the same. */
BOOLEAN SameBytes(const VOID *Left, const VOID *Right, UINTN Count);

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
/* Little-endian targets store a field at once: the compiler writes the
   copy as one unaligned store, or byte by byte where the target wants its
   stores aligned. */
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define DEVPATH_STORE_AT_ONCE 1
#else
#define DEVPATH_STORE_AT_ONCE 0
#endif
static inline VOID WriteUnaligned16(VOID *Address, UINT16 Value) {
#if DEVPATH_STORE_AT_ONCE
  __builtin_memcpy(Address, &Value, sizeof(Value));
#else
  UINT8 *Byte = (UINT8 *)Address;
  Byte[0] = (UINT8)Value;
  Byte[1] = (UINT8)(Value >> 8);
#endif
}
static inline VOID WriteUnaligned32(VOID *Address, UINT32 Value) {
#if DEVPATH_STORE_AT_ONCE
  __builtin_memcpy(Address, &Value, sizeof(Value));
#else
  UINT8 *Byte = (UINT8 *)Address;
  for (int Index = 0; Index < 4; Index++) {
    Byte[Index] = (UINT8)(Value >> (8 * Index));
  }
#endif
}
static inline VOID WriteUnaligned64(VOID *Address, UINT64 Value) {
#if DEVPATH_STORE_AT_ONCE
  __builtin_memcpy(Address, &Value, sizeof(Value));
#else
  WriteUnaligned32(Address, (UINT32)Value);
  WriteUnaligned32((UINT8 *)Address + 4, (UINT32)(Value >> 32));
#endif
}

/* Inline: every node a parser makes is cleared first. Whole words, the last
   one ending at the last byte and overlapping the one before it, rather than
   up to seven single bytes. */
static inline VOID *ZeroBytes(VOID *Buffer, UINTN Count) {
  UINT8 *Byte = (UINT8 *)Buffer;
  if (Count >= 8) {
    for (UINTN Word = 0; Word < Count / 8; Word++) {
      WriteUnaligned64(Byte + 8 * Word, 0);
    }
    WriteUnaligned64(Byte + Count - 8, 0);
    return Buffer;
  }
  for (UINTN Rest = 0; Rest < Count; Rest++) {
    Byte[Rest] = 0;
  }
  return Buffer;
}

/* The 64-bit value with its bytes in the other order, for fields stored most
   significant byte first. */
static inline UINT64 SwapBytes64(UINT64 Value) {
  UINT64 Swapped = 0;
  for (int Index = 0; Index < 8; Index++, Value >>= 8) {
    Swapped = Swapped << 8 | (Value & 0xFF);
  }
  return Swapped;
}

#endif
