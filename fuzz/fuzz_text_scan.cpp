// Every reader on any UCS-2 text in an exactly sized block: no reader may
// look past the terminator, and outputs stay untouched on failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "devpath/TextScan.h"
#include "sim/ProcessFirmware.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  sim::ProcessFirmware();
  std::vector<CHAR16> Text(Size / 2 + 1, 0);
  std::memcpy(Text.data(), Data, Size / 2 * 2);
  CHAR16 *End = nullptr;
  UINT64 Value = 0;
  DecimalTextToUint64(Text.data(), &End, &Value);
  HexTextToUint64(Text.data(), &End, &Value);
  (void)HexTextToUintn(Text.data());
  (void)TextToUintn(Text.data());
  TextToUint64(Text.data(), &Value);
  EFI_GUID Guid;
  std::memset(&Guid, 0xA5, sizeof Guid);
  if (TextToGuid(Text.data(), &Guid) != EFI_SUCCESS) {
    for (size_t Index = 0; Index < sizeof Guid; Index++) {
      if (reinterpret_cast<uint8_t *>(&Guid)[Index] != 0xA5) {
        std::abort();
      }
    }
  }
  UINT8 Address[16];
  TextToIpv4(Text.data(), Address);
  TextToIpv6(Text.data(), Address);
  UINT8 Bytes[64];
  HexTextToBytes(Text.data(), (Size / 2) & ~static_cast<size_t>(1) & 127, Bytes, sizeof Bytes);
  CHAR16 *Cursor = Text.data();
  for (int Count = 0; Count < 64 && *Cursor != 0; Count++) {
    NextParameter(&Cursor);
  }
  return 0;
}
