/* What the test platform image leaves for the check application: the calls
   the driver made, in bootsim --trace's words, and the table it installed.
   The platform image puts it in the system table's configuration table, so
   the check application finds it without a boot-service call that would
   itself be recorded. */
#ifndef EFI_TEST_FIRMWARETEST_H
#define EFI_TEST_FIRMWARETEST_H

#include "uefi/Uefi.h"

#ifdef __cplusplus
extern "C" {
#endif

#define FIRMWARE_TEST_RECORD_SIGNATURE 0x44524F4345525746ULL /* "FWRECORD" */

typedef struct {
  UINT64 Signature;
  /* Cleared by the check application around calls of its own. */
  BOOLEAN Recording;
  UINTN CallCount;
  CHAR8 **Calls;
  UINTN LostCalls; /* lines the pool had no room for */
  /* The first table installed, or null. */
  const UINT8 *Installed;
  UINTN InstalledSize;
  UINTN InstalledSource; /* index among the held tables */
  UINT8 ChecksumBefore;
} FIRMWARE_TEST_RECORD;

extern const EFI_GUID gFirmwareTestRecordGuid;

#ifdef __cplusplus
}
#endif

#endif
