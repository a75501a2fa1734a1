/* The inputs a provider of the device-path protocols must refuse: headers
   with a length below 4, paths with no end node within the bound (up to the
   bound's last byte, so that a read past it is a read past the buffer),
   texts that do not convert, and null pointers. Each call with one of them
   must give null (0 for a size, FALSE for the multi-instance test) and must
   not fault. Both the host tests and the firmware comparison application
   feed this table, to our protocols through their interfaces. */
#ifndef EFI_TEST_BADINPUTS_H
#define EFI_TEST_BADINPUTS_H

#include "uefi/DevicePathProtocols.h"

struct DevicePathProtocolSet {
  EFI_DEVICE_PATH_TO_TEXT_PROTOCOL *ToText;
  EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL *FromText;
  EFI_DEVICE_PATH_UTILITIES_PROTOCOL *Utilities;
};

/* Told of every call: the input's name, the call's, and whether the call
   refused it. */
typedef VOID (*BadInputReport)(const CHAR8 *Input, const CHAR8 *Call, BOOLEAN Refused,
                               VOID *Context);

/* Feeds every bad input to every call that takes it; results that are not
   null are freed. Returns the number of calls that did not refuse, or
   ~0 when the pool had no room for an input. */
UINTN FeedBadInputs(const DevicePathProtocolSet *Protocols, BadInputReport Report, VOID *Context);

#endif
