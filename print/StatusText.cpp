#include "print/StatusText.h"

namespace {

// Success and the warnings 1 to 5 come first, indexed by value; the errors
// 1 to 33 follow, indexed by code + WarningCount.
constexpr UINTN WarningCount = 6;
constexpr UINTN ErrorCount = 33;

constexpr const CHAR8 *StatusTexts[] = {
    "Success",
    "Warning Unknown Glyph",
    "Warning Delete Failure",
    "Warning Write Failure",
    "Warning Buffer Too Small",
    "Warning Stale Data",
    "Load Error",
    "Invalid Parameter",
    "Unsupported",
    "Bad Buffer Size",
    "Buffer Too Small",
    "Not Ready",
    "Device Error",
    "Write Protected",
    "Out of Resources",
    "Volume Corrupt",
    "Volume Full",
    "No Media",
    "Media changed",
    "Not Found",
    "Access Denied",
    "No Response",
    "No mapping",
    "Time out",
    "Not started",
    "Already started",
    "Aborted",
    "ICMP Error",
    "TFTP Error",
    "Protocol Error",
    "Incompatible Version",
    "Security Violation",
    "CRC Error",
    "End of Media",
    "Reserved (29)",
    "Reserved (30)",
    "End of File",
    "Invalid Language",
    "Compromised Data",
};
static_assert(sizeof(StatusTexts) / sizeof(StatusTexts[0]) == 39, "39 status texts");
static_assert(WarningCount + ErrorCount == 39, "the table holds every named code");

}  // namespace

extern "C" const CHAR8 *KnownStatusText(EFI_STATUS Status) {
  if (!EFI_ERROR(Status)) {
    return Status < WarningCount ? StatusTexts[Status] : nullptr;
  }
  EFI_STATUS Code = Status & ~EFI_ERROR_BIT;
  return Code >= 1 && Code <= ErrorCount ? StatusTexts[WarningCount + Code - 1] : nullptr;
}
