// The check application: plays the boot manager's part. It creates an event
// in the ready-to-boot group, signals it --signals N times (default 1), and
// prints what the test platform recorded, as marked lines:
//   @@entry CALLS                  the calls the driver made while it started:
//                                  it ran, and got as far as its first call
//   @@call LINE                    each call the driver made, in order, and a
//                                  line where each signal starts
//   @@table none                   no table was installed, or
//   @@table SOURCE SIZE            the index of the held table, the size
//   @@table-hex HEX                the installed bytes, 32 a line
//   @@checksum 0xBEFORE -> 0xAFTER
//   @@check done CALLS LOST        at the end, the number of call lines and lost lines
#include "devpath/Memory.h"
#include "efi/test/FirmwareTest.h"
#include "efi/test/TestImage.h"
#include "platform/CallText.h"
#include "platform/SsdtPatch.h"
#include "print/FormatEngine.h"
#include "uefi/Guids.h"

namespace {

constexpr UINT64 MaxSignals = 1000;
constexpr UINTN BytesPerLine = 32;

VOID EFIAPI IgnoreSignal(EFI_EVENT Event, VOID *Context) {}

BOOLEAN ReadSignals(EFI_HANDLE ImageHandle, UINT64 *Signals) {
  OptionWords Words;
  if (EFI_ERROR(ReadOptionWords(ImageHandle, &Words))) {
    return FALSE;
  }
  for (UINTN Index = 0; Index < Words.Count; Index++) {
    if (SameText(Words.Words[Index], "--signals") && Index + 1 < Words.Count &&
        ParseNumber(Words.Words[Index + 1], MaxSignals, Signals)) {
      Index++;
    } else {
      MarkedLine("check-error", "unknown option \"%a\"", Words.Words[Index]);
      return FALSE;
    }
  }
  return TRUE;
}

VOID PrintTable(const FIRMWARE_TEST_RECORD *Record) {
  if (Record->Installed == nullptr) {
    MarkedLine("table", "none");
    return;
  }
  MarkedLine("table", "%lu %lu", (UINT64)Record->InstalledSource, (UINT64)Record->InstalledSize);
  for (UINTN Start = 0; Start < Record->InstalledSize; Start += BytesPerLine) {
    CHAR8 Hex[2 * BytesPerLine + 1];
    UINTN Length = 0;
    for (UINTN Index = Start; Index < Record->InstalledSize && Index < Start + BytesPerLine;
         Index++) {
      Length +=
          PrintToBuffer(Hex + Length, sizeof Hex - Length, 0, "%02X", Record->Installed[Index]);
    }
    MarkedLine("table-hex", "%a", Hex);
  }
  MarkedLine("checksum", "0x%02X -> 0x%02X", Record->ChecksumBefore,
             Record->Installed[ACPI_CHECKSUM_OFFSET]);
}

}  // namespace

extern "C" EFI_STATUS EFIAPI CheckEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  StartTestImage(SystemTable);
  UINT64 Signals = 1;
  if (!ReadSignals(ImageHandle, &Signals)) {
    return EFI_INVALID_PARAMETER;
  }
  auto *Record = (FIRMWARE_TEST_RECORD *)FindConfigurationTable(&gFirmwareTestRecordGuid);
  if (Record == nullptr || Record->Signature != FIRMWARE_TEST_RECORD_SIGNATURE) {
    MarkedLine("check-error", "the test platform's record is not in the configuration table");
    return EFI_NOT_FOUND;
  }

  // Only the driver has run since the platform image began recording.
  MarkedLine("entry", "%lu", (UINT64)Record->CallCount);
  // The event is the boot manager's, not the driver's: not recorded.
  Record->Recording = FALSE;
  EFI_EVENT Event = nullptr;
  EFI_STATUS Status = gBootServices->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, IgnoreSignal,
                                                   nullptr, &gReadyToBootEventGroupGuid, &Event);
  Record->Recording = TRUE;
  if (EFI_ERROR(Status)) {
    MarkedLine("check-error", "CreateEventEx for the ready-to-boot group failed: 0x%lX",
               (UINT64)Status);
    return Status;
  }
  // Where each signal's calls start, so that the record shows it as
  // bootsim --trace does.
  UINTN SignalStarts[MaxSignals];
  for (UINT64 Signal = 0; Signal < Signals; Signal++) {
    SignalStarts[Signal] = Record->CallCount;
    gBootServices->SignalEvent(Event);
  }
  Record->Recording = FALSE;
  gBootServices->CloseEvent(Event);

  UINT64 Signal = 0;
  for (UINTN Index = 0; Index <= Record->CallCount; Index++) {
    while (Signal < Signals && SignalStarts[Signal] == Index) {
      Signal++;
      MarkedLine("call", "%a", SignalCallText(Signal, Signals).Text);
    }
    if (Index < Record->CallCount) {
      MarkedLine("call", "%a", Record->Calls[Index]);
    }
  }
  PrintTable(Record);
  MarkedLine("check", "done %lu %lu", (UINT64)(Record->CallCount + Signals),
             (UINT64)Record->LostCalls);
  return EFI_SUCCESS;
}
