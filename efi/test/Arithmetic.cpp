// Divides a table of operands as the images' code does, so that the host can
// check every quotient and remainder: on 32-bit ARM each division is a call
// of the runtime's __rt_*div helpers, whose register conventions only a real
// machine checks. Each line is "@@divide KIND DIVIDEND DIVISOR QUOTIENT
// REMAINDER", in hexadecimal, signed values as their 64-bit two's complement.
#include "efi/test/TestImage.h"

namespace {

struct Operands {
  UINT64 Dividend;
  UINT64 Divisor;
};

constexpr UINT64 Top = 0x8000000000000000ULL;
constexpr Operands Unsigned64[] = {
    {0, 1},
    {10, 3},
    {~0ULL, 1},
    {~0ULL, 2},
    {~0ULL, ~0ULL},
    {Top, 3},
    {0x123456789ABCDEF0ULL, 0x100000000ULL},
    {12345678901234567890ULL, 10},
    {5, 7},
    {0xFFFFFFFFULL, 0x1FFFFFFFFULL},
};
constexpr Operands Signed64[] = {
    {(UINT64)-7, 2}, {7, (UINT64)-2}, {(UINT64)-7, (UINT64)-2},
    {Top, 1},        {Top, 3},        {~0ULL, 0x7FFFFFFFFFFFFFFFULL},
    {100, 7},
};
constexpr Operands Unsigned32[] = {{0xFFFFFFFF, 10}, {7, 7}, {1, 2}, {0x80000000, 0xFFFFFFFF}};
constexpr Operands Signed32[] = {
    {(UINT64)-7, 2}, {7, (UINT64)-2}, {(UINT64)(INT64)(INT32)0x80000000, 2}, {(UINT64)-1, 3}};

// Read through volatiles, so that the compiler divides at run time.
template <typename Number>
VOID Divide(const CHAR8 *Kind, const Operands &Row) {
  volatile Number Dividend = (Number)Row.Dividend;
  volatile Number Divisor = (Number)Row.Divisor;
  Number Quotient = Dividend / Divisor;
  Number Remainder = Dividend % Divisor;
  MarkedLine("divide", "%a %lx %lx %lx %lx", Kind, (UINT64)(INT64)Dividend, (UINT64)(INT64)Divisor,
             (UINT64)(INT64)Quotient, (UINT64)(INT64)Remainder);
}

}  // namespace

extern "C" EFI_STATUS EFIAPI ArithmeticEntry(EFI_HANDLE ImageHandle,
                                             EFI_SYSTEM_TABLE *SystemTable) {
  StartTestImage(SystemTable);
  UINTN Lines = 0;
  for (const Operands &Row : Unsigned64) {
    Divide<UINT64>("u64", Row);
    Lines++;
  }
  for (const Operands &Row : Signed64) {
    Divide<INT64>("s64", Row);
    Lines++;
  }
  for (const Operands &Row : Unsigned32) {
    Divide<UINT32>("u32", Row);
    Lines++;
  }
  for (const Operands &Row : Signed32) {
    Divide<INT32>("s32", Row);
    Lines++;
  }
  MarkedLine("arithmetic", "done %lu", (UINT64)Lines);
  return EFI_SUCCESS;
}
