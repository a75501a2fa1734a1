// Whole paths both ways. The first byte picks the direction and the flags.
// Text: the rest, one character per byte (or per byte pair), read to bytes;
// those bytes must print, and the lossless text read back to the same bytes;
// a text the strict reading takes must read to the same bytes leniently, and
// its standard text must show them (no loss, the same bytes read back) unless it holds
// a generic form. Bytes: the rest
// as a path buffer of exactly its size, printed; a bad header may be refused, nothing may
// crash, and a lossless text must read back to the path. Neither direction may leak pool
// memory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "path/PathFromText.h"
#include "path/PathToText.h"
#include "sim/ProcessFirmware.h"

namespace {

enum : uint8_t {
  FromBytes = 1,  // else from text
  Wide = 2,       // text characters are byte pairs
  DisplayOnly = 4,
  AllowShortcuts = 8,
  Lossless = 16,
};

// Prints and frees; aborts on a success whose text is not terminated.
bool Print(const void *Path, size_t Size, uint8_t Flags, std::vector<CHAR16> &Text) {
  CHAR16 *Out;
  PathToTextError Error;
  EFI_STATUS Status = PathToText(
      Path, Size, (Flags & DisplayOnly) != 0, (Flags & AllowShortcuts) != 0,
      (Flags & Lossless) != 0 ? PathTextLossless : PathTextStandard, &Out, &Error, nullptr);
  if (Status != EFI_SUCCESS) {
    return false;
  }
  size_t Length = 0;
  while (Out[Length] != 0) {
    Length++;
  }
  Text.assign(Out, Out + Length + 1);
  PoolFree(Out);
  return true;
}

// Reads; the bytes go to Bytes.
bool Read(const CHAR16 *Text, std::vector<uint8_t> &Bytes, PathReadMode Mode = PathReadLenient) {
  EFI_DEVICE_PATH_PROTOCOL *Path;
  UINTN Size;
  PathFromTextError Error;
  if (PathFromTextIn(Mode, Text, &Path, &Size, &Error) != EFI_SUCCESS) {
    return false;
  }
  const auto *First = reinterpret_cast<const uint8_t *>(Path);
  Bytes.assign(First, First + Size);
  PoolFree(Path);
  return true;
}

// Whether the text holds a generic form (Path(...), Msg(...), HardwarePath(...)
// and the like), whose bytes need not have a standard text of their own.
bool SaysItsOwnBytes(const std::vector<CHAR16> &Text) {
  static const char16_t *const Forms[] = {u"Path(", u"Msg("};
  for (const char16_t *Form : Forms) {
    size_t Length = std::char_traits<char16_t>::length(Form);
    for (size_t At = 0; At + Length <= Text.size(); At++) {
      if (std::equal(Form, Form + Length, Text.begin() + (std::ptrdiff_t)At)) {
        return true;
      }
    }
  }
  return false;
}

// What the strict reading takes, the standard text shows: no loss, and it
// reads back to the same bytes.
void StandardTextShows(const std::vector<uint8_t> &Path) {
  PathTextLoss Loss = {};
  PathToTextError Error;
  CHAR16 *Out;
  if (PathToText(Path.data(), Path.size(), FALSE, FALSE, PathTextStandard, &Out, &Error, &Loss) !=
      EFI_SUCCESS) {
    return;  // no memory
  }
  std::vector<uint8_t> Back;
  bool Same = Read(Out, Back) && Back == Path;
  PoolFree(Out);
  if (Loss.Found || !Same) {
    std::abort();  // strict took a text whose bytes the standard text cannot show
  }
}

void TextRoundTrip(const uint8_t *Data, size_t Size, uint8_t Flags) {
  std::vector<CHAR16> Text;
  size_t Step = (Flags & Wide) != 0 ? 2 : 1;
  for (size_t Index = 0; Index + Step <= Size; Index += Step) {
    CHAR16 Character = Step == 2 ? CHAR16(Data[Index] | (Data[Index + 1] << 8)) : Data[Index];
    if (Character == 0) {
      break;
    }
    Text.push_back(Character);
  }
  Text.push_back(0);
  std::vector<uint8_t> First;
  bool Lenient = Read(Text.data(), First);
  std::vector<uint8_t> Strict;
  bool Taken = Read(Text.data(), Strict, PathReadStrict);
  if (Taken && (!Lenient || Strict != First)) {
    std::abort();  // a text the strict check passes must mean the same bytes to the parsers
  }
  if (Taken && !SaysItsOwnBytes(Text)) {
    StandardTextShows(Strict);
  }
  if (!Lenient) {
    return;
  }
  // Display forms are not meant to read back.
  Flags = (Flags & ~DisplayOnly) | Lossless;
  std::vector<CHAR16> Printed;
  std::vector<uint8_t> Second;
  if (!Print(First.data(), First.size(), Flags, Printed) || !Read(Printed.data(), Second) ||
      Second != First) {
    std::abort();  // bytes the library built must print as a text of the same bytes
  }
}

// The lossless text of a path reads back to its bytes, up to and with its end
// node (which the reader adds when the buffer has none), one with data of its
// own too. A strict reading that takes the text gives the same bytes.
void LosslessReadsBack(const uint8_t *Path, size_t Size, const std::vector<CHAR16> &Text) {
  UINTN Bytes;
  UINTN BadOffset;
  NodeHeaderCheck Check;
  if (PathSize(Path, Size, &Bytes, &BadOffset, &Check) != EFI_SUCCESS) {
    std::abort();  // a path that printed has sound headers
  }
  static const uint8_t EndNode[] = {0x7F, 0xFF, 0x04, 0x00};
  std::vector<uint8_t> Expected(Path, Path + Bytes);
  const EFI_DEVICE_PATH_PROTOCOL *Last = nullptr;
  PathCursor Cursor;
  const EFI_DEVICE_PATH_PROTOCOL *Node;
  StartPathWalk(&Cursor, Path, Bytes);
  while (NextPathNode(&Cursor, &Node, &Check)) {
    Last = Node;
  }
  if (Last == nullptr || !IsEndEntireNode(Last)) {
    Expected.insert(Expected.end(), EndNode, EndNode + sizeof EndNode);
  }
  std::vector<uint8_t> Back;
  if (!Read(Text.data(), Back) || Back != Expected) {
    std::abort();  // the lossless text of a path must read back to its bytes
  }
  // Printed texts are where the strict check meets well-formed parameters
  // most often: what it takes of them must be those bytes too.
  std::vector<uint8_t> Strict;
  if (Read(Text.data(), Strict, PathReadStrict) && Strict != Expected) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  sim::Firmware &Firmware = sim::ProcessFirmware();
  if (Size < 1) {
    return 0;
  }
  uint8_t Flags = Data[0];
  Data++;
  Size--;
  size_t LiveBefore = Firmware.LiveAllocations();
  if ((Flags & FromBytes) != 0) {
    auto *Exact = static_cast<uint8_t *>(std::malloc(Size + 1));
    std::memcpy(Exact, Data, Size);
    std::vector<CHAR16> Text;
    if (Print(Exact, Size, Flags, Text) && (Flags & (Lossless | DisplayOnly)) == Lossless) {
      LosslessReadsBack(Exact, Size, Text);
    }
    std::free(Exact);
  } else {
    TextRoundTrip(Data, Size, Flags);
  }
  if (Firmware.LiveAllocations() != LiveBefore) {
    std::abort();  // a conversion leaked pool memory
  }
  return 0;
}
