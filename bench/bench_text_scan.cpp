// The number and GUID readers against the C library's readers on the same texts.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cwchar>

#include "devpath/TextScan.h"

static void BM_TextToUintnHex(benchmark::State &State) {
  // Sixteen hex digits after the prefix fill all 64 bits of the result.
  const CHAR16 Text[] = u"0x1234ABCD5678EF90";
  for (auto _ : State) {
    benchmark::DoNotOptimize(TextToUintn(Text));
  }
}
BENCHMARK(BM_TextToUintnHex);

static void BM_StrtoullHex(benchmark::State &State) {
  const char Text[] = "0x1234ABCD5678EF90";
  for (auto _ : State) {
    // Base 16 lets strtoull accept the 0x prefix, so both readers get the same characters.
    benchmark::DoNotOptimize(std::strtoull(Text, nullptr, 16));
  }
}
BENCHMARK(BM_StrtoullHex);

static void BM_TextToUintnDecimal(benchmark::State &State) {
  // This is 2^64 - 1, the largest value 64 bits hold, so the reader gets the longest decimal that
  // does not overflow.
  const CHAR16 Text[] = u"18446744073709551615";
  for (auto _ : State) {
    benchmark::DoNotOptimize(TextToUintn(Text));
  }
}
BENCHMARK(BM_TextToUintnDecimal);

static void BM_StrtoullDecimal(benchmark::State &State) {
  const char Text[] = "18446744073709551615";
  for (auto _ : State) {
    benchmark::DoNotOptimize(std::strtoull(Text, nullptr, 10));
  }
}
BENCHMARK(BM_StrtoullDecimal);

static void BM_TextToGuid(benchmark::State &State) {
  const CHAR16 Text[] = u"7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B";
  EFI_GUID Guid;
  for (auto _ : State) {
    benchmark::DoNotOptimize(TextToGuid(Text, &Guid));
    // The result goes out through a pointer, so the clobber makes the compiler treat the stores
    // into Guid as seen in each iteration.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TextToGuid);

static void BM_TextToIpv6(benchmark::State &State) {
  // Five groups are written out, so the :: stands for three zero groups; a prefix length follows
  // the address.
  const CHAR16 Text[] = u"fe80::1:2:3:4/64";
  UINT8 Address[16];
  for (auto _ : State) {
    benchmark::DoNotOptimize(TextToIpv6(Text, Address));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TextToIpv6);

BENCHMARK_MAIN();
