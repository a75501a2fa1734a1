/* Names of the success, warning and error codes that %r prints. */
#ifndef PRINT_STATUSTEXT_H
#define PRINT_STATUSTEXT_H

#include "uefi/Uefi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The ASCII name of a status, or null when the status has none. */
const CHAR8 *KnownStatusText(EFI_STATUS Status);

#ifdef __cplusplus
}
#endif

#endif
