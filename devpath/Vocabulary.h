/* Names and GUIDs that the parsers and the formatters share, so that text
   and binary agree by construction. */
#ifndef DEVPATH_VOCABULARY_H
#define DEVPATH_VOCABULARY_H

#include "devpath/DevicePath.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The generic keyword of each node type that has one: the parsers read
   "HardwarePath(...)" and the formatters print a node without a text of its
   own that way. */
extern const CHAR16 HardwarePathKeyword[];
extern const CHAR16 AcpiPathKeyword[];
extern const CHAR16 MsgKeyword[];
extern const CHAR16 MediaPathKeyword[];
extern const CHAR16 BbsPathKeyword[];

typedef struct {
  UINT8 Type;
  const CHAR16 *Keyword;
} TypeNameRow;

#define TYPE_NAME_COUNT 5
/* Types 1 to 5, then a row of type 0 and a null keyword. */
extern const TypeNameRow TypeNameTable[TYPE_NAME_COUNT + 1];

/* Messaging vendor GUIDs with a keyword of their own. */
extern const EFI_GUID VenPcAnsiGuid;       /* E0C14753-F9BE-11D2-9A0C-0090273FC14D */
extern const EFI_GUID VenVt100Guid;        /* DFA66065-B419-11D3-9A2D-0090273FC14D */
extern const EFI_GUID VenVt100PlusGuid;    /* 7BAEC70B-57E0-4C76-8E87-2F9E28088343 */
extern const EFI_GUID VenUtf8Guid;         /* AD15A0D6-8BEC-4ACF-A073-D01DE77E2D88 */
extern const EFI_GUID UartFlowControlGuid; /* 37499A9D-542F-4C89-A026-35DA142094E4 */
extern const EFI_GUID SasDeviceGuid;       /* D487DDB4-008B-11D9-AFDC-001083FFCA4D */
extern const EFI_GUID DebugPortGuid;       /* EBA4E8D2-3858-41EC-A281-2647BA9660D0 */

/* RAM disk types, in keyword order: VirtualDisk, VirtualCD, PersistentVirtualDisk,
   PersistentVirtualCD. */
typedef struct {
  const CHAR16 *Keyword;
  EFI_GUID DiskType;
} RamDiskKind;
#define RAM_DISK_KIND_COUNT 4
extern const RamDiskKind RamDiskKinds[RAM_DISK_KIND_COUNT];

/* USB device classes with a keyword of their own. SubClassFixed marks the three
   application-specific keywords (class 0xFE), whose subclass is fixed too. */
typedef struct {
  const CHAR16 *Keyword;
  UINT8 Class;
  BOOLEAN SubClassFixed;
  UINT8 SubClass;
} UsbClassName;
#define USB_CLASS_NAME_COUNT 15
extern const UsbClassName UsbClassNames[USB_CLASS_NAME_COUNT];

/* BBS device types 1 to 6 by name; entry i names type i + 1. */
#define BBS_TYPE_NAME_COUNT 6
extern const CHAR16 *const BbsTypeNames[BBS_TYPE_NAME_COUNT];

/* Byte-wise GUID equality. */
BOOLEAN GuidEqual(const EFI_GUID *Left, const EFI_GUID *Right);

#ifdef __cplusplus
}
#endif

#endif
