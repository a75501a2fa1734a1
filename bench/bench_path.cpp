// Whole paths both ways: a typical boot path, and long paths of a repeated
// mix of nodes whose cost must grow linearly with the node count.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchPaths.h"
#include "path/PathFromText.h"
#include "path/PathToText.h"
#include "sim/ProcessFirmware.h"

namespace {

using bench::BootPath;
using bench::LongPath;

// The strict mode checks each node's parameters first, so the pair shows that check's cost.
void FromText(benchmark::State &State, const std::u16string &Text,
              PathReadMode Mode = PathReadLenient) {
  sim::ProcessFirmware();
  for (auto _ : State) {
    EFI_DEVICE_PATH_PROTOCOL *Path;
    UINTN Size;
    PathFromTextError Error;
    PathFromTextIn(Mode, Text.c_str(), &Path, &Size, &Error);
    benchmark::DoNotOptimize(Path);
    PoolFree(Path);
  }
  State.SetBytesProcessed(State.iterations() * Text.size() * sizeof(char16_t));
}

// The lossless mode reads each node's text back, so the pair shows that check's cost.
void ToText(benchmark::State &State, const std::u16string &Text,
            PathTextMode Mode = PathTextStandard) {
  sim::ProcessFirmware();
  std::vector<UINT8> Path = bench::PathBytes(Text);
  for (auto _ : State) {
    CHAR16 *Out;
    PathToTextError Error;
    PathToText(Path.data(), Path.size(), FALSE, FALSE, Mode, &Out, &Error, nullptr);
    benchmark::DoNotOptimize(Out);
    PoolFree(Out);
  }
  State.SetBytesProcessed(State.iterations() * Path.size());
}

}  // namespace

static void BM_BootPathFromText(benchmark::State &State) {
  FromText(State, BootPath);
}
BENCHMARK(BM_BootPathFromText);

static void BM_BootPathFromStrictText(benchmark::State &State) {
  FromText(State, BootPath, PathReadStrict);
}
BENCHMARK(BM_BootPathFromStrictText);

static void BM_BootPathToText(benchmark::State &State) {
  ToText(State, BootPath);
}
BENCHMARK(BM_BootPathToText);

static void BM_BootPathToLosslessText(benchmark::State &State) {
  ToText(State, BootPath, PathTextLossless);
}
BENCHMARK(BM_BootPathToLosslessText);

static void BM_LongPathFromText(benchmark::State &State) {
  FromText(State, LongPath(static_cast<int>(State.range(0))));
  State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_LongPathFromText)->RangeMultiplier(4)->Range(16, 16384)->Complexity();

static void BM_LongPathFromStrictText(benchmark::State &State) {
  FromText(State, LongPath(static_cast<int>(State.range(0))), PathReadStrict);
  State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_LongPathFromStrictText)->RangeMultiplier(4)->Range(16, 16384)->Complexity();

static void BM_LongPathToText(benchmark::State &State) {
  ToText(State, LongPath(static_cast<int>(State.range(0))));
  State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_LongPathToText)->RangeMultiplier(4)->Range(16, 16384)->Complexity();

static void BM_LongPathToLosslessText(benchmark::State &State) {
  ToText(State, LongPath(static_cast<int>(State.range(0))), PathTextLossless);
  State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_LongPathToLosslessText)->RangeMultiplier(4)->Range(16, 16384)->Complexity();

BENCHMARK_MAIN();
