/*
 * Wraps the boot services pool and supplies the byte copying and comparing used on its blocks.
 * Allocation goes through PoolAllocate, which counts refusals, so gBootServices must be set before
 * the first call. The copying and growing functions build on it and leave the old block with the
 * caller when it returns null.
 */
#include "devpath/Memory.h"

EFI_BOOT_SERVICES *gBootServices;
UINTN gPoolFailures;

extern "C" VOID *CopyBytes(VOID *Destination, const VOID *Source, UINTN Count) {
  UINT8 *To = (UINT8 *)Destination;
  const UINT8 *From = (const UINT8 *)Source;
  if (Count == 0) {
    return Destination;
  }
  // Apart when each starts at least Count bytes from the other, either way round.
  BOOLEAN Apart = (UINTN)From - (UINTN)To >= Count && (UINTN)To - (UINTN)From >= Count;
  // The unsigned differences wrap, so one test covers both directions: with Count 8, starts 4
  // apart fail it and starts 100 apart pass. For 13 bytes, words go to offsets 0 and 5, and the
  // overlap merely rewrites equal bytes.
  if (Count >= 8 && Apart) {
    // Whole words, the last one ending at the last byte.
    for (UINTN Word = 0; Word < Count / 8; Word++) {
      WriteUnaligned64(To + 8 * Word, ReadUnaligned64(From + 8 * Word));
    }
    WriteUnaligned64(To + Count - 8, ReadUnaligned64(From + Count - 8));
  } else if (From >= To || From + Count - 1 < To) {
    // Going upwards is right here even on overlap, since each word is read before bytes at or
    // below it are overwritten. The tail goes byte by byte because rereading a last full word
    // could pick up source bytes already replaced.
    for (UINTN Word = 0; Word < Count / 8; Word++, From += 8, To += 8) {
      WriteUnaligned64(To, ReadUnaligned64(From));
    }
    for (UINTN Rest = 0; Rest < Count % 8; Rest++) {
      *To++ = *From++;
    }
  } else {
    /* The destination starts inside the source: copy from the top down. */
    for (UINTN Index = Count; Index > 0; Index--) {
      To[Index - 1] = From[Index - 1];
    }
  }
  return Destination;
}

extern "C" VOID *PoolAllocate(UINTN Count) {
  VOID *Buffer = nullptr;
  if (EFI_ERROR(gBootServices->AllocatePool(EfiBootServicesData, Count, &Buffer))) {
    gPoolFailures++;
    return nullptr;
  }
  return Buffer;
}

extern "C" VOID *PoolAllocateCopy(UINTN Count, const VOID *Source) {
  VOID *Buffer = PoolAllocate(Count);
  if (Buffer != nullptr && Count != 0 && Buffer != Source) {
    CopyBytes(Buffer, Source, Count);
  }
  return Buffer;
}

extern "C" VOID *PoolReallocate(UINTN OldSize, UINTN NewSize, VOID *OldBuffer) {
  VOID *NewBuffer = PoolAllocate(NewSize);
  if (NewBuffer == nullptr) {
    return nullptr;
  }
  if (NewSize != 0) {
    // Cleared first so that bytes beyond the old contents read as zero: growing from 16 to 24
    // leaves the last 8 zero.
    ZeroBytes(NewBuffer, NewSize);
  }
  if (OldBuffer != nullptr) {
    CopyBytes(NewBuffer, OldBuffer, OldSize < NewSize ? OldSize : NewSize);
    gBootServices->FreePool(OldBuffer);
  }
  return NewBuffer;
}

extern "C" VOID *GrowBlock(VOID *Block, UINTN *Capacity, UINTN Kept, UINTN Needed, BOOLEAN Lent) {
  if (Needed <= *Capacity) {
    return Block;
  }
  // From a capacity of 100, a need of 150 gives 200, while a need of 201 gives exactly 201.
  UINTN Grown = *Capacity > Needed / 2 ? 2 * *Capacity : Needed;
  VOID *Larger = PoolAllocate(Grown);
  if (Larger == nullptr) {
    return nullptr;
  }
  if (Block != nullptr) {
    CopyBytes(Larger, Block, Kept);
    if (!Lent) {
      PoolFree(Block);
    }
  }
  *Capacity = Grown;
  return Larger;
}

extern "C" VOID PoolFree(VOID *Buffer) {
  gBootServices->FreePool(Buffer);
}

extern "C" BOOLEAN SameBytes(const VOID *Left, const VOID *Right, UINTN Count) {
  const UINT8 *A = (const UINT8 *)Left;
  const UINT8 *B = (const UINT8 *)Right;
  for (UINTN Index = 0; Index < Count; Index++) {
    if (A[Index] != B[Index]) {
      return FALSE;
    }
  }
  return TRUE;
}
