#include "efi/test/CallLog.h"

#include <stdarg.h>

#include "devpath/Memory.h"
#include "print/FormatEngine.h"
#include "uefi/Guids.h"

namespace {

constexpr UINTN LineCapacity = 400;
FIRMWARE_TEST_RECORD *gRecord;
UINTN gCapacity;

// Formats into a fresh pool line after Prefix; null when the pool is out.
CHAR8 *NewLine(const CHAR8 *Prefix, const CHAR8 *Format, va_list Arguments) {
  CHAR8 Line[LineCapacity];
  UINTN Length = PrintToBuffer(Line, sizeof Line, 0, "%a", Prefix);
  Length += FormatEngine(Line + Length, sizeof Line - Length, 0, Format, Arguments);
  return (CHAR8 *)PoolAllocateCopy(Length + 1, Line);
}

}  // namespace

VOID StartCallLog(FIRMWARE_TEST_RECORD *Record) {
  gRecord = Record;
}

UINTN LogCall(const CHAR8 *Format, ...) {
  if (gRecord->CallCount == gCapacity) {
    UINTN Grown = gCapacity == 0 ? 64 : 2 * gCapacity;
    auto *Calls = (CHAR8 **)PoolReallocate(gCapacity * sizeof(CHAR8 *), Grown * sizeof(CHAR8 *),
                                           gRecord->Calls);
    if (Calls == nullptr) {
      gRecord->LostCalls++;
      return ~(UINTN)0;
    }
    gRecord->Calls = Calls;
    gCapacity = Grown;
  }
  va_list Arguments;
  va_start(Arguments, Format);
  CHAR8 *Line = NewLine("", Format, Arguments);
  va_end(Arguments);
  if (Line == nullptr) {
    gRecord->LostCalls++;
    return ~(UINTN)0;
  }
  gRecord->Calls[gRecord->CallCount] = Line;
  return gRecord->CallCount++;
}

VOID CompleteCall(UINTN Index, const CHAR8 *Format, ...) {
  if (Index >= gRecord->CallCount) {
    return;
  }
  va_list Arguments;
  va_start(Arguments, Format);
  CHAR8 *Line = NewLine(gRecord->Calls[Index], Format, Arguments);
  va_end(Arguments);
  if (Line == nullptr) {
    gRecord->LostCalls++;
    return;
  }
  PoolFree(gRecord->Calls[Index]);
  gRecord->Calls[Index] = Line;
}

GuidText GuidLabel(const EFI_GUID *Guid) {
  static const struct {
    const EFI_GUID *Guid;
    const CHAR8 *Name;
  } Known[] = {{&gReadyToBootEventGroupGuid, " ready-to-boot group"},
               {&gPcdProtocolGuid, " PCD protocol"},
               {&gPlatformTableProtocolGuid, " platform table protocol"},
               {&gPatchTableGuid, " table GUID"}};
  const CHAR8 *Name = "";
  for (const auto &Entry : Known) {
    const UINT8 *A = (const UINT8 *)Entry.Guid;
    const UINT8 *B = (const UINT8 *)Guid;
    UINTN Same = 0;
    while (Same < sizeof(EFI_GUID) && A[Same] == B[Same]) {
      Same++;
    }
    if (Same == sizeof(EFI_GUID)) {
      Name = Entry.Name;
    }
  }
  GuidText Out;
  PrintToBuffer(Out.Text, sizeof Out.Text, 0, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X%a",
                Guid->Data1, Guid->Data2, Guid->Data3, Guid->Data4[0], Guid->Data4[1],
                Guid->Data4[2], Guid->Data4[3], Guid->Data4[4], Guid->Data4[5], Guid->Data4[6],
                Guid->Data4[7], Name);
  return Out;
}

StatusText StatusName(EFI_STATUS Status) {
  static const CHAR8 *const Errors[] = {
      "EFI_SUCCESS",         "EFI_LOAD_ERROR",       "EFI_INVALID_PARAMETER", "EFI_UNSUPPORTED",
      "EFI_BAD_BUFFER_SIZE", "EFI_BUFFER_TOO_SMALL", "EFI_NOT_READY",         "EFI_DEVICE_ERROR",
      "EFI_WRITE_PROTECTED", "EFI_OUT_OF_RESOURCES", "EFI_VOLUME_CORRUPTED",  "EFI_VOLUME_FULL",
      "EFI_NO_MEDIA",        "EFI_MEDIA_CHANGED",    "EFI_NOT_FOUND"};
  StatusText Out;
  UINT64 Code = Status & ~EFI_ERROR_BIT;
  if ((Status == EFI_SUCCESS || EFI_ERROR(Status)) && Code < sizeof Errors / sizeof *Errors) {
    PrintToBuffer(Out.Text, sizeof Out.Text, 0, "%a", Errors[Code]);
  } else {
    PrintToBuffer(Out.Text, sizeof Out.Text, 0, "0x%lX", (UINT64)Status);
  }
  return Out;
}
