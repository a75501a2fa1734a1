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

#if defined(__arm__)
// 32-bit ARM has no division instruction that every core implements, so the
// Windows ARM ABI's compilers call these helpers: the divisor comes first,
// and the quotient and the remainder come back together (r0 and r1; for 64
// bits r0:r1 and r2:r3). Shift and subtract, which needs no division itself;
// a zero divisor traps, as the ABI's helpers do.
namespace {

template <typename Unsigned>
Unsigned DivideUnsigned(Unsigned Dividend, Unsigned Divisor, Unsigned *Remainder) {
  if (Divisor == 0) {
    __builtin_trap();
  }
  Unsigned Quotient = 0;
  Unsigned Rest = 0;
  for (int Bit = sizeof(Unsigned) * 8 - 1; Bit >= 0; Bit--) {
    Rest = Rest << 1 | (Dividend >> Bit & 1);
    if (Rest >= Divisor) {
      Rest -= Divisor;
      Quotient |= (Unsigned)1 << Bit;
    }
  }
  *Remainder = Rest;
  return Quotient;
}

// C's truncating division: the quotient's sign is the operands', the
// remainder's the dividend's.
template <typename Signed, typename Unsigned>
Signed DivideSigned(Signed Dividend, Signed Divisor, Signed *Remainder) {
  Unsigned Magnitude = Dividend < 0 ? 0 - (Unsigned)Dividend : (Unsigned)Dividend;
  Unsigned By = Divisor < 0 ? 0 - (Unsigned)Divisor : (Unsigned)Divisor;
  Unsigned Rest;
  Unsigned Quotient = DivideUnsigned(Magnitude, By, &Rest);
  *Remainder = (Signed)(Dividend < 0 ? 0 - Rest : Rest);
  return (Signed)((Dividend < 0) != (Divisor < 0) ? 0 - Quotient : Quotient);
}

}  // namespace

extern "C" {

unsigned long long __rt_udiv(unsigned Divisor, unsigned Dividend) {
  unsigned Remainder;
  unsigned Quotient = DivideUnsigned(Dividend, Divisor, &Remainder);
  return (unsigned long long)Remainder << 32 | Quotient;
}

unsigned long long __rt_sdiv(int Divisor, int Dividend) {
  int Remainder;
  int Quotient = DivideSigned<int, unsigned>(Dividend, Divisor, &Remainder);
  return (unsigned long long)(unsigned)Remainder << 32 | (unsigned)Quotient;
}

// The 64-bit helpers return four registers, which C cannot: these fill a pair
// in memory and the wrappers below load it into r0 to r3.
void DivideUnsigned64(unsigned long long Divisor, unsigned long long Dividend,
                      unsigned long long *Results) {
  Results[0] = DivideUnsigned(Dividend, Divisor, &Results[1]);
}

void DivideSigned64(long long Divisor, long long Dividend, long long *Results) {
  Results[0] = DivideSigned<long long, unsigned long long>(Dividend, Divisor, &Results[1]);
}

#define DIVISION_64_WRAPPER(Name, Helper) \
  __attribute__((naked)) void Name() {    \
    __asm__(                              \
        "push {r4, lr}\n"                 \
        "sub sp, sp, #24\n"               \
        "add r4, sp, #8\n"                \
        "str r4, [sp]\n"                  \
        "bl " #Helper                     \
        "\n"                              \
        "ldr r0, [sp, #8]\n"              \
        "ldr r1, [sp, #12]\n"             \
        "ldr r2, [sp, #16]\n"             \
        "ldr r3, [sp, #20]\n"             \
        "add sp, sp, #24\n"               \
        "pop {r4, pc}\n");                \
  }
DIVISION_64_WRAPPER(__rt_udiv64, DivideUnsigned64)
DIVISION_64_WRAPPER(__rt_sdiv64, DivideSigned64)
}
#endif
