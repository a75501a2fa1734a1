// The format engine against snprintf on directives the formatters use most.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "print/FormatEngine.h"

static void BM_EngineHex(benchmark::State &State) {
  CHAR16 Out[64];
  for (auto _ : State) {
    // The size goes in as bytes: 64 characters of 2 bytes give 128. DoNotOptimize keeps the
    // returned value in use, so the call stays in the loop.
    benchmark::DoNotOptimize(PrintToText(Out, sizeof Out, u"Pci(0x%x,0x%x)", 0x1F, 0x2));
  }
}
BENCHMARK(BM_EngineHex);

static void BM_SnprintfHex(benchmark::State &State) {
  char Out[64];
  for (auto _ : State) {
    // The uppercase %X yields Pci(0x1F,0x2); with %x this side would print 1f.
    benchmark::DoNotOptimize(std::snprintf(Out, sizeof Out, "Pci(0x%X,0x%X)", 0x1F, 0x2));
  }
}
BENCHMARK(BM_SnprintfHex);

static void BM_EngineLong(benchmark::State &State) {
  CHAR16 Out[96];
  for (auto _ : State) {
    // The casts fix the width of the variadic arguments: each %lx is given a full 64-bit value,
    // while the plain 11 travels as an int for %x.
    benchmark::DoNotOptimize(PrintToText(Out, sizeof Out, u"MemoryMapped(0x%x,0x%lx,0x%lx)", 11,
                                         (UINT64)0xFFFFFFFF00001000ULL, (UINT64)0x1FFF));
  }
}
BENCHMARK(BM_EngineLong);

static void BM_SnprintfLong(benchmark::State &State) {
  char Out[96];
  for (auto _ : State) {
    benchmark::DoNotOptimize(std::snprintf(Out, sizeof Out, "MemoryMapped(0x%X,0x%llX,0x%llX)", 11,
                                           0xFFFFFFFF00001000ULL, 0x1FFFULL));
  }
}
BENCHMARK(BM_SnprintfLong);

static void BM_EngineGuid(benchmark::State &State) {
  CHAR16 Out[64];
  const EFI_GUID Guid = {
      0x7CE88FB3, 0x4BD7, 0x4679, {0x87, 0xA8, 0xA8, 0xD8, 0xDE, 0xE5, 0x0D, 0x2B}};
  for (auto _ : State) {
    // The GUID is passed by address, and the one %g directive renders the whole structure.
    benchmark::DoNotOptimize(PrintToText(Out, sizeof Out, u"Fv(%g)", &Guid));
  }
}
BENCHMARK(BM_EngineGuid);

static void BM_EngineCountOnly(benchmark::State &State) {
  for (auto _ : State) {
    // With a null buffer of size 0 there is nowhere to put the text, so this times the formatting
    // without the stores.
    benchmark::DoNotOptimize(
        PrintToBuffer(nullptr, 0, FORMAT_COUNT_ONLY | FORMAT_FORMAT_UCS2 | FORMAT_OUTPUT_UCS2,
                      u"Pci(0x%x,0x%x)", 0x1F, 0x2));
  }
}
BENCHMARK(BM_EngineCountOnly);

BENCHMARK_MAIN();
