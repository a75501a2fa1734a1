/* The GUIDs that the driver, the firmware (or its simulator) and the test
   images must agree on: the event group the driver waits for, the protocols
   it locates and the table it asks to have patched. */
#ifndef UEFI_GUIDS_H
#define UEFI_GUIDS_H

#include "uefi/Uefi.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const EFI_GUID gReadyToBootEventGroupGuid; /* 7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B */
extern const EFI_GUID gPcdProtocolGuid;           /* 11B34006-D85B-4D0A-A290-D5A571310EF7 */
extern const EFI_GUID gPlatformTableProtocolGuid; /* 3724CF01-00C2-9762-11B3-0EA8AA897200 */
extern const EFI_GUID gPatchTableGuid;            /* D303BB6F-7434-41FD-BC8E-0984A03C9B7D */

#ifdef __cplusplus
}
#endif

#endif
