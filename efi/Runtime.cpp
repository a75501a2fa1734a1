// The symbols clang may call on its own for this target: block moves and fills
// for struct copies and zero-initialised locals, and _fltused, which the MSVC
// ABI references from any unit that touches floating point. Everything here is
// freestanding and is built with -ffreestanding, so these loops are not turned
// back into calls to themselves.
#include <stddef.h>

extern "C" {

int _fltused = 0;

void *memset(void *Destination, int Value, size_t Count) {
  unsigned char *To = (unsigned char *)Destination;
  while (Count-- != 0) {
    *To++ = (unsigned char)Value;
  }
  return Destination;
}

void *memmove(void *Destination, const void *Source, size_t Count) {
  unsigned char *To = (unsigned char *)Destination;
  const unsigned char *From = (const unsigned char *)Source;
  if (To <= From || To >= From + Count) {
    while (Count-- != 0) {
      *To++ = *From++;
    }
  } else {
    while (Count-- != 0) {
      To[Count] = From[Count];
    }
  }
  return Destination;
}

void *memcpy(void *Destination, const void *Source, size_t Count) {
  return memmove(Destination, Source, Count);
}

int memcmp(const void *Left, const void *Right, size_t Count) {
  const unsigned char *A = (const unsigned char *)Left;
  const unsigned char *B = (const unsigned char *)Right;
  for (; Count != 0; Count--, A++, B++) {
    if (*A != *B) {
      return *A - *B;
    }
  }
  return 0;
}
}
