// Whole paths both ways: a typical boot path, and long paths of a repeated
// mix of nodes whose cost must grow linearly with the node count.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "path/PathFromText.h"
#include "path/PathToText.h"
#include "sim/ProcessFirmware.h"

namespace {

const std::u16string BootPath =
    u"PciRoot(0x0)/Pci(0x1D,0x0)/USB(0x1,0x0)/"
    u"HD(1,GPT,0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9,0x800,0x100000)/\\EFI\\BOOT\\BOOTX64.EFI";

// Five nodes a time, of the kinds boot paths are made of.
const std::u16string Mix =
    u"/Pci(0x1C,0x0)/USB(0x1,0x0)/Sata(0x0,0xFFFF,0x0)/"
    u"HD(1,GPT,0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9,0x800,0x100000)/\\EFI\\BOOT\\BOOTX64.EFI";
constexpr int MixNodes = 5;

std::u16string LongPath(int Nodes) {
  std::u16string Text = u"PciRoot(0x0)";
  for (int Count = 1; Count < Nodes; Count += MixNodes) {
    Text += Mix;
  }
  return Text;
}

std::vector<UINT8> Bytes(const std::u16string &Text) {
  EFI_DEVICE_PATH_PROTOCOL *Path;
  UINTN Size;
  PathFromTextError Error;
  if (PathFromText(Text.c_str(), &Path, &Size, &Error) != EFI_SUCCESS) {
    return {};
  }
  std::vector<UINT8> Copy(reinterpret_cast<UINT8 *>(Path), reinterpret_cast<UINT8 *>(Path) + Size);
  PoolFree(Path);
  return Copy;
}

void FromText(benchmark::State &State, const std::u16string &Text) {
  sim::ProcessFirmware();
  for (auto _ : State) {
    EFI_DEVICE_PATH_PROTOCOL *Path;
    UINTN Size;
    PathFromTextError Error;
    PathFromText(Text.c_str(), &Path, &Size, &Error);
    benchmark::DoNotOptimize(Path);
    PoolFree(Path);
  }
  State.SetBytesProcessed(State.iterations() * Text.size() * sizeof(char16_t));
}

// Display forms skip reading each node's text back, so the pair shows that check's cost.
void ToText(benchmark::State &State, const std::u16string &Text, BOOLEAN DisplayOnly = FALSE) {
  sim::ProcessFirmware();
  std::vector<UINT8> Path = Bytes(Text);
  for (auto _ : State) {
    CHAR16 *Out;
    PathToTextError Error;
    PathToText(Path.data(), Path.size(), DisplayOnly, FALSE, &Out, &Error);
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

static void BM_BootPathToText(benchmark::State &State) {
  ToText(State, BootPath);
}
BENCHMARK(BM_BootPathToText);

static void BM_BootPathToDisplayText(benchmark::State &State) {
  ToText(State, BootPath, TRUE);
}
BENCHMARK(BM_BootPathToDisplayText);

static void BM_LongPathFromText(benchmark::State &State) {
  FromText(State, LongPath(static_cast<int>(State.range(0))));
  State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_LongPathFromText)->RangeMultiplier(4)->Range(16, 16384)->Complexity();

static void BM_LongPathToText(benchmark::State &State) {
  ToText(State, LongPath(static_cast<int>(State.range(0))));
  State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_LongPathToText)->RangeMultiplier(4)->Range(16, 16384)->Complexity();

BENCHMARK_MAIN();
