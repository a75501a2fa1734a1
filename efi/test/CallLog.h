/* The platform image's record of every call the driver makes: one line per
   call in the call record's words (platform/CallText.h), in the order the
   calls began. A call that makes others is logged when it begins and
   completed with its outcome when it returns. */
#ifndef EFI_TEST_CALLLOG_H
#define EFI_TEST_CALLLOG_H

#include "efi/test/FirmwareTest.h"
#include "platform/CallText.h"

/* Lines go into Record->Calls; a line the pool has no room for is dropped
   and counted in Record->LostCalls, which the check application reports. */
VOID StartCallLog(FIRMWARE_TEST_RECORD *Record);
/* Returns the line's index for CompleteCall. */
UINTN LogCall(const CALL_TEXT &Line);
VOID CompleteCall(UINTN Line, const CALL_TEXT &Outcome);

#endif
