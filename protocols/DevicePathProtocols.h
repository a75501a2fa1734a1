/* The library as firmware services: EFI_DEVICE_PATH_TO_TEXT_PROTOCOL,
   EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL and EFI_DEVICE_PATH_UTILITIES_PROTOCOL
   over path/, with the UEFI calling rules. Every result is a pool block the
   caller frees; a null or invalid input gives null (0 or FALSE where the
   result is a number). A path is read node by node by its header lengths
   and is invalid when a header's length is below 4 or no end-of-entire-path
   node ends it within MaxDevicePathSize bytes; nothing at or past that bound
   is read. An end node may be longer than its 4-byte header: a path that
   another is appended to loses the whole of it, and a copy keeps it. */
#ifndef PROTOCOLS_DEVICEPATHPROTOCOLS_H
#define PROTOCOLS_DEVICEPATHPROTOCOLS_H

#include "devpath/DevicePath.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The most bytes a path these protocols take or give may hold: 16 MiB,
   more than the from-text side builds from the longest text it reads. */
#define MaxDevicePathSize 0x1000000

extern EFI_DEVICE_PATH_TO_TEXT_PROTOCOL gDevicePathToText;
extern EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL gDevicePathFromText;
extern EFI_DEVICE_PATH_UTILITIES_PROTOCOL gDevicePathUtilities;

/* The bytes of the path up to and including its end-of-entire-path node, or
   0 when Path is null or invalid. */
UINTN ValidPathSize(const EFI_DEVICE_PATH_PROTOCOL *Path);

/* What the image's load options ask for. */
typedef struct {
  BOOLEAN InstallAll; /* "--all": install all three even where the firmware has one */
} DevicePathProtocolsOptions;

/* Reads the load options: UCS-2 words split at spaces, Size in bytes. A
   first word ending in ".efi" is the image's own name, as shells pass it,
   and is skipped. Any other word than "--all" gives EFI_INVALID_PARAMETER. */
EFI_STATUS ReadDevicePathProtocolsOptions(const VOID *LoadOptions, UINTN Size,
                                          DevicePathProtocolsOptions *Options);

/* Installs on a new handle each protocol that LocateProtocol does not find
   (all three with InstallAll). *Handle is the new handle, or null when none
   was needed. On a failure nothing stays installed and the status is the
   firmware's. */
EFI_STATUS InstallDevicePathProtocols(const DevicePathProtocolsOptions *Options,
                                      EFI_HANDLE *Handle);

#ifdef __cplusplus
}
#endif

#endif
