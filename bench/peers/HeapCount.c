/* Wraps the C heap so that a peer's malloc calls inside a counting window are
   counted with their requested sizes. Built only where no sanitizer owns
   malloc; the wrappers hand every call on to the C library's own allocator. */
#include <stddef.h>

extern int gPeersCounting;
void PeersNoteAllocation(size_t Size);
void PeersNoteFree(size_t Size);

void *__libc_malloc(size_t Size);
void *__libc_calloc(size_t Count, size_t Size);
void *__libc_realloc(void *Block, size_t Size);
void __libc_free(void *Block);

/* Blocks handed out inside the window, by address; few are live at once. */
enum { TrackedSlots = 1 << 14 };
static struct {
  void *Block;
  size_t Size;
} gTracked[TrackedSlots];

static size_t Slot(void *Block) {
  return ((size_t)Block >> 4) * 0x9E3779B97F4A7C15u >> 50;
}

static void Track(void *Block, size_t Size) {
  size_t Index = Slot(Block);
  for (size_t Probe = 0; Probe < TrackedSlots; Probe++, Index = (Index + 1) % TrackedSlots) {
    if (gTracked[Index].Block == NULL) {
      gTracked[Index].Block = Block;
      gTracked[Index].Size = Size;
      break;
    }
  }
  PeersNoteAllocation(Size);
}

static void Untrack(void *Block) {
  size_t Index = Slot(Block);
  for (size_t Probe = 0; Probe < TrackedSlots; Probe++, Index = (Index + 1) % TrackedSlots) {
    if (gTracked[Index].Block == Block) {
      PeersNoteFree(gTracked[Index].Size);
      /* Re-insert the rest of the run so that later lookups still find them. */
      gTracked[Index].Block = NULL;
      for (size_t Next = (Index + 1) % TrackedSlots; gTracked[Next].Block != NULL;
           Next = (Next + 1) % TrackedSlots) {
        void *Moved = gTracked[Next].Block;
        size_t Size = gTracked[Next].Size;
        gTracked[Next].Block = NULL;
        size_t To = Slot(Moved);
        while (gTracked[To].Block != NULL) {
          To = (To + 1) % TrackedSlots;
        }
        gTracked[To].Block = Moved;
        gTracked[To].Size = Size;
      }
      return;
    }
    if (gTracked[Index].Block == NULL) {
      return; /* allocated before the window */
    }
  }
}

void PeersForgetHeapBlocks(void) {
  for (size_t Index = 0; Index < TrackedSlots; Index++) {
    gTracked[Index].Block = NULL;
  }
}

int PeersHeapIsCounted(void) {
  return 1;
}

void *PeersRawAllocate(size_t Size) {
  return __libc_malloc(Size);
}

void PeersRawFree(void *Block) {
  __libc_free(Block);
}

void *malloc(size_t Size) {
  void *Block = __libc_malloc(Size);
  if (gPeersCounting && Block != NULL) {
    Track(Block, Size);
  }
  return Block;
}

void *calloc(size_t Count, size_t Size) {
  void *Block = __libc_calloc(Count, Size);
  if (gPeersCounting && Block != NULL) {
    Track(Block, Count * Size);
  }
  return Block;
}

void *realloc(void *Block, size_t Size) {
  if (gPeersCounting && Block != NULL) {
    Untrack(Block);
  }
  void *Moved = __libc_realloc(Block, Size);
  if (gPeersCounting && Moved != NULL) {
    Track(Moved, Size);
  }
  return Moved;
}

void free(void *Block) {
  if (gPeersCounting && Block != NULL) {
    Untrack(Block);
  }
  __libc_free(Block);
}
