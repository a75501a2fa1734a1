// The format engine's two forms, the speed form (one loop per pairing of
// widths) and the size form this build links, on any format and arguments:
// both must give the same result and the same bytes, count-only must agree
// with a write that has room, and no form may write past its buffer.
//
// Input: a mode byte (bit 0 UCS-2 format, bit 1 UCS-2 output), a count byte
// (the write's slots, 0 for none), 96 bytes of arguments (12 slots), then the
// format. A format with a string, GUID or time directive gets every slot as a
// pointer to a small exactly sized block, else the slots are numbers. The
// format is cut before it could take more than the 12 slots.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// The speed form, compiled into this harness under other names.
#define FORMAT_ENGINE_FOR_SIZE 0
#define FormatEngine SpeedFormFormatEngine
#define PrintToText SpeedFormPrintToText
#define PrintToBuffer SpeedFormPrintToBuffer
#define FillCharacters SpeedFormFillCharacters
#include "print/FormatEngine.cpp"  // NOLINT(bugprone-suspicious-include): its speed form, renamed
#undef FormatEngine
#undef PrintToText
#undef PrintToBuffer
#undef FillCharacters

// The form the library was built with; the header above declared only the renamed ones.
extern "C" UINTN PrintToBuffer(VOID *Buffer, UINTN Count, UINTN Flags, const VOID *Format, ...);

namespace {

constexpr std::size_t SlotCount = 12;
constexpr std::size_t BlockBytes = 24;  // 8 bytes of text, then zeros: a GUID and a time fit

using Printer = UINTN (*)(VOID *, UINTN, UINTN, const VOID *, ...);

UINTN Print(Printer Engine, VOID *Buffer, UINTN Count, UINTN Flags, const VOID *Format,
            const UINT64 *V) {
  return Engine(Buffer, Count, Flags, Format, V[0], V[1], V[2], V[3], V[4], V[5], V[6], V[7], V[8],
                V[9], V[10], V[11]);
}

struct Written {
  UINTN Result;
  std::vector<UINT8> Bytes;
};

// A write into an exactly sized heap block, so that a byte past it is caught.
Written Write(Printer Engine, UINTN Count, UINTN Flags, const VOID *Format, const UINT64 *V) {
  std::size_t Width = (Flags & FORMAT_OUTPUT_UCS2) ? 2 : 1;
  Written Out{0, std::vector<UINT8>(Count * Width, 0xAA)};
  Out.Result = Print(Engine, Out.Bytes.data(), Count, Flags, Format, V);
  return Out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  constexpr std::size_t Header = 2 + 8 * SlotCount;
  if (Size < Header) {
    return 0;
  }
  UINTN Mode = ((Data[0] & 1) ? FORMAT_FORMAT_UCS2 : 0) | ((Data[0] & 2) ? FORMAT_OUTPUT_UCS2 : 0);
  UINTN Count = Data[1];
  const uint8_t *Slots = Data + 2;

  // The format in its own width, terminated, in a block of its exact size.
  // Each directive takes a slot and one more per '*': the format is cut
  // where the slots would run out, as a caller never passes too few.
  std::size_t FormatSize = (Mode & FORMAT_FORMAT_UCS2) ? 2 : 1;
  std::size_t Characters = 0, Taken = 0;
  for (; Characters < (Size - Header) / FormatSize; Characters++) {
    const uint8_t *At = Data + Header + Characters * FormatSize;
    UINT16 Character = FormatSize == 2 ? static_cast<UINT16>(At[0] | At[1] << 8) : At[0];
    Taken += Character == '%' || Character == '*';
    if (Taken > SlotCount) {
      break;
    }
  }
  std::vector<UINT8> Format((Characters + 1) * FormatSize, 0);
  std::memcpy(Format.data(), Data + Header, Characters * FormatSize);

  bool Pointers = false;
  for (std::size_t Index = 0; Index < Characters * FormatSize; Index++) {
    // The five letters alone: a format's NUL must not count as one.
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
    Pointers = Pointers || std::memchr("sSagt", Format[Index], 5) != nullptr;
  }
  std::vector<std::vector<UINT8>> Blocks(SlotCount, std::vector<UINT8>(BlockBytes, 0));
  UINT64 V[SlotCount];
  for (std::size_t Slot = 0; Slot < SlotCount; Slot++) {
    std::memcpy(&V[Slot], Slots + 8 * Slot, 8);
    if (Pointers) {
      std::memcpy(Blocks[Slot].data(), Slots + 8 * Slot, 8);
      bool Null = Slots[8 * Slot] == 0xFF;
      V[Slot] = Null ? 0 : static_cast<UINT64>(reinterpret_cast<uintptr_t>(Blocks[Slot].data()));
    }
  }

  UINTN Counted = Print(PrintToBuffer, nullptr, 0, Mode | FORMAT_COUNT_ONLY, Format.data(), V);
  if (Print(SpeedFormPrintToBuffer, nullptr, 0, Mode | FORMAT_COUNT_ONLY, Format.data(), V) !=
      Counted) {
    std::abort();
  }
  if (Count == 0) {
    return 0;
  }
  Written SizeForm = Write(PrintToBuffer, Count, Mode, Format.data(), V);
  Written Speed = Write(SpeedFormPrintToBuffer, Count, Mode, Format.data(), V);
  if (SizeForm.Result != Speed.Result || SizeForm.Bytes != Speed.Bytes) {
    std::abort();
  }
  // A write keeps count - 1 characters at most, and all of them when they fit.
  UINTN Kept = Counted < Count - 1 ? Counted : Count - 1;
  if (SizeForm.Result != Kept) {
    std::abort();
  }
  return 0;
}
