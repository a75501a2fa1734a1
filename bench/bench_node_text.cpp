// Nodes to text through FormatterTable: a short fixed node, and vendor nodes
// whose data bytes are appended one at a time, so the buffer grows per piece.
#include <benchmark/benchmark.h>

#include <vector>

#include "sim/ProcessFirmware.h"
#include "totext/FormatterTable.h"

namespace {

NodeFormatter Find(UINT8 Type, UINT8 SubType) {
  for (const FormatterRow *Row = FormatterTable; Row->Formatter != nullptr; Row++) {
    if (Row->Type == Type && Row->SubType == SubType) {
      return Row->Formatter;
    }
  }
  return nullptr;
}

void FormatLoop(benchmark::State &State, const std::vector<UINT8> &Bytes) {
  sim::ProcessFirmware();
  const auto *Node = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Bytes.data());
  NodeFormatter Formatter = Find(Node->Type, Node->SubType);
  for (auto _ : State) {
    TextBuffer Buffer = {};
    Formatter(&Buffer, Node, FALSE, FALSE);
    benchmark::DoNotOptimize(Buffer.Text);
    PoolFree(Buffer.Text);
  }
}

}  // namespace

static void BM_FormatPci(benchmark::State &State) {
  FormatLoop(State, {0x01, 0x01, 0x06, 0x00, 0x02, 0x1F});
}
BENCHMARK(BM_FormatPci);

static void BM_FormatVendorData(benchmark::State &State) {
  std::vector<UINT8> Bytes(20 + State.range(0), 0xA5);
  Bytes[0] = 0x01;
  Bytes[1] = 0x04;
  Bytes[2] = static_cast<UINT8>(Bytes.size());
  Bytes[3] = static_cast<UINT8>(Bytes.size() >> 8);
  FormatLoop(State, Bytes);
  State.SetBytesProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_FormatVendorData)->Arg(16)->Arg(1024)->Arg(8192)->Arg(65515);
BENCHMARK_MAIN();
