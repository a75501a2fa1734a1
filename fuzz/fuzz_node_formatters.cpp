// Any bytes as a node handed to its formatter, in a block exactly as long as
// the header says: the sanitizers catch any read past the node.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "sim/ProcessFirmware.h"
#include "totext/FormatterTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  sim::Firmware &Firmware = sim::ProcessFirmware();
  if (Size < 5) {
    return 0;
  }
  const uint8_t Flags = Data[0];
  Data++;
  Size--;
  size_t Length = Data[2] | (Data[3] << 8);
  if (Length < 4 || Length > Size) {
    Length = Size < 0xFFFF ? Size : 0xFFFF;
  }
  auto *Node = static_cast<uint8_t *>(std::malloc(Length));
  std::memcpy(Node, Data, Length);
  Node[2] = static_cast<uint8_t>(Length);
  Node[3] = static_cast<uint8_t>(Length >> 8);
  size_t LiveBefore = Firmware.LiveAllocations();
  for (const FormatterRow *F = FormatterTable; F->Formatter != nullptr; F++) {
    if (F->Type == Node[0] && F->SubType == Node[1]) {
      TextBuffer Buffer = {};
      F->Formatter(&Buffer, reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL *>(Node), Flags & 1,
                   Flags & 2);
      if (Buffer.Text != nullptr && Buffer.Text[Buffer.Count] != 0) {
        std::abort();  // the text must always be terminated
      }
      if (Buffer.Text != nullptr) {
        PoolFree(Buffer.Text);
      }
      break;
    }
  }
  std::free(Node);
  if (Firmware.LiveAllocations() != LiveBefore) {
    std::abort();
  }
  return 0;
}
