// Any text given to any keyword's parser: the node must be well formed, its
// header length must cover the block, and formatting it back must stay in bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fromtext/KeywordTable.h"
#include "sim/ProcessFirmware.h"
#include "totext/FormatterTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  sim::Firmware &Firmware = sim::ProcessFirmware();
  if (Size < 1) {
    return 0;
  }
  const KeywordRow &Row = KeywordTable[Data[0] % KEYWORD_COUNT];
  std::vector<CHAR16> Text((Size - 1) / 2 + 1, 0);
  for (size_t Index = 0; Index + 1 < Text.size(); Index++) {
    Text[Index] = static_cast<CHAR16>(Data[1 + 2 * Index] | (Data[2 + 2 * Index] << 8));
  }
  size_t LiveBefore = Firmware.LiveAllocations();
  EFI_DEVICE_PATH_PROTOCOL *Node = Row.Parser(Text.data());
  if (Node != nullptr) {
    if (NodeLength(Node) < 4) {
      std::abort();
    }
    for (const FormatterRow *F = FormatterTable; F->Formatter != nullptr; F++) {
      if (F->Type == Node->Type && F->SubType == Node->SubType) {
        TextBuffer Buffer = {};
        F->Formatter(&Buffer, Node, Data[0] & 0x80, Data[0] & 0x40);
        if (Buffer.Text != nullptr) {
          PoolFree(Buffer.Text);
        }
        break;
      }
    }
    PoolFree(Node);
  }
  if (Firmware.LiveAllocations() != LiveBefore) {
    std::abort();  // a parser or formatter leaked pool memory
  }
  return 0;
}
