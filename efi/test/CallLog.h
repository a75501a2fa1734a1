/* The platform image's record of every call the driver makes, one ASCII
   line per call in the words of bootsim --trace, in the order the calls
   began. A call that makes others is logged when it begins and completed
   with its result when it returns. */
#ifndef EFI_TEST_CALLLOG_H
#define EFI_TEST_CALLLOG_H

#include "efi/test/FirmwareTest.h"
#include "uefi/Uefi.h"

/* Lines go into Record->Calls; a line that cannot be stored is dropped and
   counted in gLostCalls, which the check application reports. */
VOID StartCallLog(FIRMWARE_TEST_RECORD *Record);
UINTN LogCall(const CHAR8 *Format, ...);
VOID CompleteCall(UINTN Line, const CHAR8 *Format, ...);

/* The texts the lines use for a GUID (its name after it when the driver uses
   it) and a status. */
struct GuidText {
  CHAR8 Text[80];
};
GuidText GuidLabel(const EFI_GUID *Guid);
struct StatusText {
  CHAR8 Text[32];
};
StatusText StatusName(EFI_STATUS Status);

#endif
