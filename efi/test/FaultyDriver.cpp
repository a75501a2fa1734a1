// A stand-in for driver.efi that misbehaves the way its load option says, so
// that the firmware runner's failure reports can be tested:
//   fail                    DriverEntry returns EFI_UNSUPPORTED
//   hang, crash             DriverEntry never returns, or takes an exception
//   hang-at-ready-to-boot   registers like the driver; its notification hangs
//   crash-at-ready-to-boot  ... or takes an exception
#include "devpath/Memory.h"
#include "efi/test/TestImage.h"
#include "uefi/Guids.h"

namespace {

struct Mode {
  const CHAR8 *Word;
  BOOLEAN AtReadyToBoot;
  BOOLEAN Crash;  // else hang, or fail at entry
  BOOLEAN Fail;
};
constexpr Mode Modes[] = {
    {"fail", FALSE, FALSE, TRUE},
    {"hang", FALSE, FALSE, FALSE},
    {"crash", FALSE, TRUE, FALSE},
    {"hang-at-ready-to-boot", TRUE, FALSE, FALSE},
    {"crash-at-ready-to-boot", TRUE, TRUE, FALSE},
};

[[noreturn]] VOID Misbehave(const Mode *Chosen) {
  if (Chosen->Crash) {
    __builtin_trap();
  }
  for (;;) {
#if defined(__x86_64__)
    __asm__ volatile("pause");  // each architecture's spin-wait hint
#else
    __asm__ volatile("yield");
#endif
  }
}

VOID EFIAPI OnSignal(EFI_EVENT Event, VOID *Context) {
  Misbehave((const Mode *)Context);
}

}  // namespace

extern "C" EFI_STATUS EFIAPI FaultyEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  StartTestImage(SystemTable);
  OptionWords Words;
  if (EFI_ERROR(ReadOptionWords(ImageHandle, &Words)) || Words.Count != 1) {
    MarkedLine("faulty-error", "one load option wanted: the way to fail");
    return EFI_INVALID_PARAMETER;
  }
  for (const Mode &Chosen : Modes) {
    if (!SameText(Words.Words[0], Chosen.Word)) {
      continue;
    }
    if (Chosen.Fail) {
      return EFI_UNSUPPORTED;
    }
    if (!Chosen.AtReadyToBoot) {
      Misbehave(&Chosen);
    }
    EFI_EVENT Event;
    return gBootServices->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, OnSignal, &Chosen,
                                        &gReadyToBootEventGroupGuid, &Event);
  }
  MarkedLine("faulty-error", "unknown way to fail \"%a\"", Words.Words[0]);
  return EFI_INVALID_PARAMETER;
}
