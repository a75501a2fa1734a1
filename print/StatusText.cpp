#include "print/StatusText.h"

namespace {

// Success and the warnings 1 to 5 come first, indexed by value; the errors
// 1 to 33 follow, indexed by code + WarningCount.
constexpr UINTN WarningCount = 6;
constexpr UINTN ErrorCount = 33;

// The texts one after another, each ended by its 0: found by offset, so the
// table is 2 bytes a text and needs no relocation, where pointers were 8.
constexpr CHAR8 StatusTextBlock[] =
    "Success\0"
    "Warning Unknown Glyph\0"
    "Warning Delete Failure\0"
    "Warning Write Failure\0"
    "Warning Buffer Too Small\0"
    "Warning Stale Data\0"
    "Load Error\0"
    "Invalid Parameter\0"
    "Unsupported\0"
    "Bad Buffer Size\0"
    "Buffer Too Small\0"
    "Not Ready\0"
    "Device Error\0"
    "Write Protected\0"
    "Out of Resources\0"
    "Volume Corrupt\0"
    "Volume Full\0"
    "No Media\0"
    "Media changed\0"
    "Not Found\0"
    "Access Denied\0"
    "No Response\0"
    "No mapping\0"
    "Time out\0"
    "Not started\0"
    "Already started\0"
    "Aborted\0"
    "ICMP Error\0"
    "TFTP Error\0"
    "Protocol Error\0"
    "Incompatible Version\0"
    "Security Violation\0"
    "CRC Error\0"
    "End of Media\0"
    "Reserved (29)\0"
    "Reserved (30)\0"
    "End of File\0"
    "Invalid Language\0"
    "Compromised Data\0";

constexpr UINTN StatusTextCount = WarningCount + ErrorCount;

// Where each text starts in the block.
struct StatusTextOffsets {
  UINT16 At[StatusTextCount];
};
constexpr StatusTextOffsets FindStatusTexts() {
  StatusTextOffsets Offsets = {};
  UINTN Text = 0;
  for (UINTN Index = 0; Index < sizeof(StatusTextBlock) && Text < StatusTextCount; Index++) {
    if (Index == 0 || StatusTextBlock[Index - 1] == 0) {
      Offsets.At[Text++] = (UINT16)Index;
    }
  }
  return Offsets;
}
constexpr StatusTextOffsets Offsets = FindStatusTexts();

constexpr UINTN CountTexts() {
  UINTN Ends = 0;
  for (CHAR8 Character : StatusTextBlock) {
    Ends += Character == 0 ? 1 : 0;
  }
  return Ends - 1;  // the literal's own terminator follows the last text's
}
static_assert(CountTexts() == 39, "39 status texts");
static_assert(WarningCount + ErrorCount == 39, "the table holds every named code");
static_assert(sizeof(StatusTextBlock) <= 0xFFFF, "offsets fit 16 bits");

const CHAR8 *StatusText(UINTN Index) {
  return StatusTextBlock + Offsets.At[Index];
}

}  // namespace

extern "C" const CHAR8 *KnownStatusText(EFI_STATUS Status) {
  if (!EFI_ERROR(Status)) {
    return Status < WarningCount ? StatusText(Status) : nullptr;
  }
  EFI_STATUS Code = Status & ~EFI_ERROR_BIT;
  return Code >= 1 && Code <= ErrorCount ? StatusText(WarningCount + Code - 1) : nullptr;
}
