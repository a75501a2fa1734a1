/* Our own UEFI type layer, written from the public table layouts.
   Only the parts this driver and its simulator touch are named; every other
   slot is kept as a plain pointer so that each named member sits at the byte
   offset real firmware uses. UINTN and pointers are 8 bytes on x86-64 and
   AArch64 and 4 on 32-bit ARM (and on a 32-bit host build), so a table's
   offsets follow from its slot numbers and are checked for both widths. */
#ifndef UEFI_UEFI_H
#define UEFI_UEFI_H

#include <stddef.h>
#include <stdint.h>

/* Maps the firmware's binary interface onto C types: scalars and status codes first, then the
   function pointer types, then the tables whose slots hold them. Calls start from
   EFI_SYSTEM_TABLE, whose BootServices leads to the services, and LocateProtocol among those finds
   the PCD and platform tables further down. The asserts at the end pin the layouts, but only where
   the header is compiled as C++. */
typedef uint8_t UINT8;
typedef uint16_t UINT16;
typedef uint32_t UINT32;
typedef uint64_t UINT64;
typedef int8_t INT8;
typedef int16_t INT16;
typedef int32_t INT32;
typedef int64_t INT64;
typedef uintptr_t UINTN;
typedef intptr_t INTN;
/* One byte and not C++ bool, so values other than 0 and 1 can occur; test against zero instead of
   comparing with TRUE. */
typedef uint8_t BOOLEAN;
typedef char CHAR8;
#ifdef __cplusplus
/* The type of u"" literals, so they pass as CHAR16 strings without a cast; the C branch has the
   same width. */
typedef char16_t CHAR16;
#else
typedef uint16_t CHAR16;
#endif
typedef void VOID;

/* As wide as a pointer, so storing a status in a UINT32 on 64-bit firmware cuts off bit 63 and
   turns an error into what looks like a warning. */
typedef UINTN EFI_STATUS;
/* Handles and events are both plain pointers, so the compiler does not notice one passed for the
   other. */
typedef VOID *EFI_HANDLE;
typedef VOID *EFI_EVENT;
typedef UINTN EFI_TPL;

#define TRUE ((BOOLEAN)1)
#define FALSE ((BOOLEAN)0)

/* On x86-64 firmware calls use the Microsoft x64 ABI, in the host build too,
   so that the simulator calls the driver as firmware does. Elsewhere the
   platform's own convention (AAPCS on ARM) is the UEFI one. */
#if defined(__x86_64__)
#define EFIAPI __attribute__((ms_abi))
#else
#define EFIAPI
#endif

/* UEFI's natural alignment: a 64-bit member sits at a multiple of 8 bytes
   on every architecture, also where the host's C ABI (i386) aligns it to 4. */
#define EFI_ALIGNED_64 __attribute__((aligned(8)))

/* Errors have the top bit of UINTN set: bit 63, or bit 31 on 32-bit. */
#define EFI_ERROR_BIT ((EFI_STATUS)1 << (sizeof(EFI_STATUS) * 8 - 1))
/* Tests only the top bit, so a warning, a small nonzero number, is not an error here although it
   differs from EFI_SUCCESS. */
#define EFI_ERROR(Status) (((EFI_STATUS)(Status)&EFI_ERROR_BIT) != 0)
/* EFIERR(14) is 0x800000000000000E on 64-bit and 0x8000000E on 32-bit, so error values must not be
   written out as literals. */
#define EFIERR(Code) (EFI_ERROR_BIT | (EFI_STATUS)(Code))

#define EFI_SUCCESS ((EFI_STATUS)0)
#define EFI_LOAD_ERROR EFIERR(1)
#define EFI_INVALID_PARAMETER EFIERR(2)
#define EFI_UNSUPPORTED EFIERR(3)
#define EFI_BAD_BUFFER_SIZE EFIERR(4)
#define EFI_BUFFER_TOO_SMALL EFIERR(5)
#define EFI_NOT_READY EFIERR(6)
#define EFI_DEVICE_ERROR EFIERR(7)
#define EFI_WRITE_PROTECTED EFIERR(8)
#define EFI_OUT_OF_RESOURCES EFIERR(9)
#define EFI_VOLUME_CORRUPTED EFIERR(10)
#define EFI_VOLUME_FULL EFIERR(11)
#define EFI_NO_MEDIA EFIERR(12)
#define EFI_MEDIA_CHANGED EFIERR(13)
#define EFI_NOT_FOUND EFIERR(14)
#define EFI_ACCESS_DENIED EFIERR(15)
#define EFI_NO_RESPONSE EFIERR(16)
#define EFI_NO_MAPPING EFIERR(17)
#define EFI_TIMEOUT EFIERR(18)
#define EFI_NOT_STARTED EFIERR(19)
#define EFI_ALREADY_STARTED EFIERR(20)
#define EFI_ABORTED EFIERR(21)
#define EFI_ICMP_ERROR EFIERR(22)
#define EFI_TFTP_ERROR EFIERR(23)
#define EFI_PROTOCOL_ERROR EFIERR(24)
#define EFI_INCOMPATIBLE_VERSION EFIERR(25)
#define EFI_SECURITY_VIOLATION EFIERR(26)
#define EFI_CRC_ERROR EFIERR(27)
#define EFI_END_OF_MEDIA EFIERR(28)
/* The codes jump from 28 to 31, so a code does not follow from its place in this list. */
#define EFI_END_OF_FILE EFIERR(31)
#define EFI_INVALID_LANGUAGE EFIERR(32)
#define EFI_COMPROMISED_DATA EFIERR(33)

/* The first three members are integers in the machine's byte order and Data4 is plain bytes. On a
   little-endian machine a Data1 of 0x09576E91 lies in memory as 91 6E 57 09. There is no padding,
   so comparing 16 bytes compares two GUIDs. */
typedef struct {
  UINT32 Data1;
  UINT16 Data2;
  UINT16 Data3;
  UINT8 Data4[8];
} EFI_GUID;

typedef struct {
  UINT16 Year;
  UINT8 Month;
  UINT8 Day;
  UINT8 Hour;
  UINT8 Minute;
  UINT8 Second;
  /* Spells out the byte that brings Nanosecond to offset 8; with Pad2 the struct is 16 bytes
     without hidden padding. */
  UINT8 Pad1;
  UINT32 Nanosecond;
  INT16 TimeZone;
  UINT8 Daylight;
  UINT8 Pad2;
} EFI_TIME;

typedef struct {
  UINT64 Signature;
  UINT32 Revision;
  UINT32 HeaderSize;
  /* Computed over HeaderSize bytes with this field taken as 0, so changing a slot in a table makes
     the stored value stale until it is computed again. */
  UINT32 CRC32;
  UINT32 Reserved;
} EFI_TABLE_HEADER;

/* The values are passed to firmware and follow from the order alone: EfiBootServicesData is 4.
   Inserting a name would renumber those after it. */
typedef enum {
  EfiReservedMemoryType,
  EfiLoaderCode,
  EfiLoaderData,
  EfiBootServicesCode,
  EfiBootServicesData,
  EfiRuntimeServicesCode,
  EfiRuntimeServicesData,
  EfiConventionalMemory,
  EfiUnusableMemory,
  EfiACPIReclaimMemory,
  EfiACPIMemoryNVS,
  EfiMemoryMappedIO,
  EfiMemoryMappedIOPortSpace,
  EfiPalCode,
  EfiPersistentMemory,
  /* The bound of the list, 15, and not a type to allocate with. */
  EfiMaxMemoryType
} EFI_MEMORY_TYPE;

#define EVT_NOTIFY_SIGNAL 0x00000200U
/* A higher level interrupts a lower one, so a notify function at TPL_CALLBACK can run in the
   middle of code at TPL_APPLICATION that shares its data. */
#define TPL_APPLICATION 4
#define TPL_CALLBACK 8
#define TPL_NOTIFY 16

/* Firmware makes this call, so the function must itself be declared EFIAPI: on x86-64, one with
   the host's own convention would look for Event and Context in the wrong registers. It returns
   nothing, so a failure has to be left in what Context points to. */
typedef VOID(EFIAPI *EFI_EVENT_NOTIFY)(EFI_EVENT Event, VOID *Context);
typedef EFI_STATUS(EFIAPI *EFI_ALLOCATE_POOL)(EFI_MEMORY_TYPE PoolType, UINTN Size, VOID **Buffer);
typedef EFI_STATUS(EFIAPI *EFI_FREE_POOL)(VOID *Buffer);
/* Gives one instance even when several exist. The interface still belongs to whoever installed it
   and is not for the caller to free. */
typedef EFI_STATUS(EFIAPI *EFI_LOCATE_PROTOCOL)(const EFI_GUID *Protocol, VOID *Registration,
                                                VOID **Interface);
/* NotifyContext is handed on as a pointer, so what it points to must live until the event is
   closed or has fired for the last time. EventGroup ties the event to others that share the GUID. */
typedef EFI_STATUS(EFIAPI *EFI_CREATE_EVENT_EX)(UINT32 Type, EFI_TPL NotifyTpl,
                                                EFI_EVENT_NOTIFY NotifyFunction,
                                                const VOID *NotifyContext,
                                                const EFI_GUID *EventGroup, EFI_EVENT *Event);
/* Signalling an event that was created in a group signals the whole group. */
typedef EFI_STATUS(EFIAPI *EFI_SIGNAL_EVENT)(EFI_EVENT Event);
typedef EFI_STATUS(EFIAPI *EFI_CLOSE_EVENT)(EFI_EVENT Event);
typedef enum { EFI_NATIVE_INTERFACE } EFI_INTERFACE_TYPE;
/* Handle is read and written: a null *Handle asks for a new handle, which is stored there.
   Interface is kept as a pointer, so it must stay valid until it is uninstalled. */
typedef EFI_STATUS(EFIAPI *EFI_INSTALL_PROTOCOL_INTERFACE)(EFI_HANDLE *Handle,
                                                           const EFI_GUID *Protocol,
                                                           EFI_INTERFACE_TYPE InterfaceType,
                                                           VOID *Interface);
/* Takes the handle by value, and Interface must be the same pointer that was installed. */
typedef EFI_STATUS(EFIAPI *EFI_UNINSTALL_PROTOCOL_INTERFACE)(EFI_HANDLE Handle,
                                                             const EFI_GUID *Protocol,
                                                             VOID *Interface);
typedef EFI_STATUS(EFIAPI *EFI_HANDLE_PROTOCOL)(EFI_HANDLE Handle, const EFI_GUID *Protocol,
                                                VOID **Interface);
typedef enum { AllHandles, ByRegisterNotify, ByProtocol } EFI_LOCATE_SEARCH_TYPE;
/* Buffer receives a pool block with NoHandles entries, which the caller frees with FreePool. A
   search with ByProtocol uses Protocol and ignores SearchKey. */
typedef EFI_STATUS(EFIAPI *EFI_LOCATE_HANDLE_BUFFER)(EFI_LOCATE_SEARCH_TYPE SearchType,
                                                     const EFI_GUID *Protocol, VOID *SearchKey,
                                                     UINTN *NoHandles, EFI_HANDLE **Buffer);
/* Stores the Table pointer itself. A GUID already present has its entry replaced, and a null Table
   removes it. */
typedef EFI_STATUS(EFIAPI *EFI_INSTALL_CONFIGURATION_TABLE)(const EFI_GUID *Guid, VOID *Table);
typedef EFI_STATUS(EFIAPI *EFI_CALCULATE_CRC32)(const VOID *Data, UINTN DataSize, UINT32 *Crc32);

/* Slots in the order of the UEFI boot services table. */
typedef struct {
  /* The header takes 24 bytes on both widths, so slot n, counted from 0, lies at 24 + n times the
     pointer width. AllocatePool is slot 5: 24 + 40 = 0x40, or 24 + 20 = 0x2C. To call a service
     that is still a plain pointer, give its slot a function type in place; adding or removing a
     member moves the later ones. */
  EFI_TABLE_HEADER Hdr;
  VOID *RaiseTPL;
  VOID *RestoreTPL;
  VOID *AllocatePages;
  VOID *FreePages;
  VOID *GetMemoryMap;
  EFI_ALLOCATE_POOL AllocatePool;
  EFI_FREE_POOL FreePool;
  VOID *CreateEvent;
  VOID *SetTimer;
  VOID *WaitForEvent;
  EFI_SIGNAL_EVENT SignalEvent;
  EFI_CLOSE_EVENT CloseEvent;
  VOID *CheckEvent;
  EFI_INSTALL_PROTOCOL_INTERFACE InstallProtocolInterface;
  VOID *ReinstallProtocolInterface;
  EFI_UNINSTALL_PROTOCOL_INTERFACE UninstallProtocolInterface;
  EFI_HANDLE_PROTOCOL HandleProtocol;
  /* Fills a slot like any other; without it, the members from RegisterProtocolNotify on would move
     down by one pointer. */
  VOID *Reserved;
  VOID *RegisterProtocolNotify;
  VOID *LocateHandle;
  VOID *LocateDevicePath;
  EFI_INSTALL_CONFIGURATION_TABLE InstallConfigurationTable;
  VOID *LoadImage;
  VOID *StartImage;
  VOID *Exit;
  VOID *UnloadImage;
  VOID *ExitBootServices;
  VOID *GetNextMonotonicCount;
  VOID *Stall;
  VOID *SetWatchdogTimer;
  VOID *ConnectController;
  VOID *DisconnectController;
  VOID *OpenProtocol;
  VOID *CloseProtocol;
  VOID *OpenProtocolInformation;
  VOID *ProtocolsPerHandle;
  EFI_LOCATE_HANDLE_BUFFER LocateHandleBuffer;
  EFI_LOCATE_PROTOCOL LocateProtocol;
  VOID *InstallMultipleProtocolInterfaces;
  VOID *UninstallMultipleProtocolInterfaces;
  EFI_CALCULATE_CRC32 CalculateCrc32;
  VOID *CopyMem;
  VOID *SetMem;
  EFI_CREATE_EVENT_EX CreateEventEx;
} EFI_BOOT_SERVICES;

typedef struct {
  EFI_GUID VendorGuid;
  VOID *VendorTable;
} EFI_CONFIGURATION_TABLE;

typedef struct {
  EFI_TABLE_HEADER Hdr;
  CHAR16 *FirmwareVendor;
  /* Four bytes of padding follow on 64-bit, which puts ConsoleInHandle at 0x28; on 32-bit it
     follows directly at 0x20. */
  UINT32 FirmwareRevision;
  EFI_HANDLE ConsoleInHandle;
  VOID *ConIn;
  EFI_HANDLE ConsoleOutHandle;
  VOID *ConOut;
  EFI_HANDLE StandardErrorHandle;
  VOID *StdErr;
  VOID *RuntimeServices;
  /* Not to be used once ExitBootServices has succeeded. */
  EFI_BOOT_SERVICES *BootServices;
  UINTN NumberOfTableEntries;
  /* An array with no closing entry, so a search must stop at NumberOfTableEntries. */
  EFI_CONFIGURATION_TABLE *ConfigurationTable;
} EFI_SYSTEM_TABLE;

/* PCD protocol: only GetBool is called; the slots before it fix its offset. */
typedef BOOLEAN(EFIAPI *PCD_PROTOCOL_GET_BOOL)(UINTN TokenNumber);
/* GetBool is slot 6, at 6 * 8 = 0x30 or 6 * 4 = 0x18. It takes a token number and no This pointer. */
typedef struct {
  VOID *SetSku;
  VOID *Get8;
  VOID *Get16;
  VOID *Get32;
  VOID *Get64;
  VOID *GetPtr;
  PCD_PROTOCOL_GET_BOOL GetBool;
  VOID *GetSize;
} PCD_PROTOCOL;

/* The platform vendor's table-services protocol. Each member is a pointer
   (the offsets in the asserts below are those of 64-bit pointers); the gaps
   hold members this driver never touches. */
typedef struct PLATFORM_TABLE_PROTOCOL PLATFORM_TABLE_PROTOCOL;
typedef BOOLEAN(EFIAPI *AML_NAME_CALLBACK)(VOID *Table, UINT8 *Name, VOID *Context);
/* Unlike the three function types that follow, this one takes no This pointer. */
typedef EFI_STATUS(EFIAPI *PLATFORM_REPORT_CODE)(UINTN Code);
typedef UINT8(EFIAPI *PLATFORM_GET_SELECTOR)(PLATFORM_TABLE_PROTOCOL *This);
typedef UINT32(EFIAPI *PLATFORM_QUERY_VALUE)(PLATFORM_TABLE_PROTOCOL *This, UINT8 Group,
                                             UINT8 Item);
typedef EFI_STATUS(EFIAPI *PLATFORM_PATCH_ACPI_TABLE)(PLATFORM_TABLE_PROTOCOL *This,
                                                      const EFI_GUID *TableGuid,
                                                      const UINT8 *TableId,
                                                      AML_NAME_CALLBACK Callback, VOID *Context);
/* Turns a byte distance in the 64-bit layout into a number of pointer slots. The divisor stays 8
   on 32-bit too, because it counts slots there as well; the narrower pointers then halve the
   offsets by themselves. */
#define PLATFORM_TABLE_SLOT(Offset64) ((Offset64) / 8)
struct PLATFORM_TABLE_PROTOCOL {
  /* Declared as a pointer so that it fills exactly one slot on both widths; a fixed 64-bit number
     would push PlatformConfig from 0x004 to 0x008 on 32-bit. */
  VOID *Revision;
  UINT8 *PlatformConfig;
  /* 0x240 / 8 is 72 slots, less the two members above, which leaves 70. ReportCode is then slot
     72, at 0x240 or 0x120. */
  VOID *Reserved1[PLATFORM_TABLE_SLOT(0x240) - 2];
  PLATFORM_REPORT_CODE ReportCode;
  /* Runs from 0x248, the end of ReportCode, to 0x340: 0xF8 bytes or 31 slots. To name a member
     inside a gap, split the gap so that the total stays the same. */
  VOID *Reserved2[PLATFORM_TABLE_SLOT(0x340 - 0x248)];
  PLATFORM_GET_SELECTOR GetSelector;
  VOID *Reserved3[PLATFORM_TABLE_SLOT(0x358 - 0x348)];
  PLATFORM_QUERY_VALUE QueryValue;
  /* 0x78 bytes, or 15 slots, which puts PatchAcpiTable at slot 123: 0x3D8, or 0x1EC on 32-bit. */
  VOID *Reserved4[PLATFORM_TABLE_SLOT(0x3D8 - 0x360)];
  PLATFORM_PATCH_ACPI_TABLE PatchAcpiTable;
};

/* A layout's offset on 64-bit (x86-64, AArch64) and on 32-bit (ARM) firmware,
   for the asserts of the type layer's headers. */
#define EFI_BY_WIDTH(Offset64, Offset32) (sizeof(VOID *) == 8 ? (Offset64) : (Offset32))

#ifdef __cplusplus
/* Code that keeps a pointer in a UINTN, as the web module's records do, relies on this. */
static_assert(sizeof(UINTN) == sizeof(VOID *), "UINTN is as wide as a pointer");
static_assert(sizeof(VOID *) == 8 || sizeof(VOID *) == 4, "64-bit or 32-bit firmware");
static_assert(EFI_ERROR_BIT == (EFI_STATUS)1 << (sizeof(UINTN) * 8 - 1), "the top bit");
static_assert(sizeof(EFI_GUID) == 16, "EFI_GUID is 16 bytes");
static_assert(sizeof(EFI_TIME) == 16, "EFI_TIME is 16 bytes");
/* No pointers inside, so the size is the same on both widths; the slot offsets of the boot
   services build on it. */
static_assert(sizeof(EFI_TABLE_HEADER) == 24, "table header is 24 bytes");
static_assert(offsetof(EFI_SYSTEM_TABLE, BootServices) == EFI_BY_WIDTH(0x60, 0x3C), "BootServices");
static_assert(offsetof(EFI_SYSTEM_TABLE, ConfigurationTable) == EFI_BY_WIDTH(0x70, 0x44),
              "ConfigurationTable");
static_assert(offsetof(EFI_BOOT_SERVICES, AllocatePool) == EFI_BY_WIDTH(0x40, 0x2C),
              "AllocatePool");
static_assert(offsetof(EFI_BOOT_SERVICES, FreePool) == EFI_BY_WIDTH(0x48, 0x30), "FreePool");
static_assert(offsetof(EFI_BOOT_SERVICES, SignalEvent) == EFI_BY_WIDTH(0x68, 0x40), "SignalEvent");
static_assert(offsetof(EFI_BOOT_SERVICES, CloseEvent) == EFI_BY_WIDTH(0x70, 0x44), "CloseEvent");
static_assert(offsetof(EFI_BOOT_SERVICES, InstallProtocolInterface) == EFI_BY_WIDTH(0x80, 0x4C),
              "InstallProtocolInterface");
static_assert(offsetof(EFI_BOOT_SERVICES, UninstallProtocolInterface) == EFI_BY_WIDTH(0x90, 0x54),
              "UninstallProtocolInterface");
static_assert(offsetof(EFI_BOOT_SERVICES, HandleProtocol) == EFI_BY_WIDTH(0x98, 0x58),
              "HandleProtocol");
static_assert(offsetof(EFI_BOOT_SERVICES, InstallConfigurationTable) == EFI_BY_WIDTH(0xC0, 0x6C),
              "InstallConfigurationTable");
/* Slot 36: 24 + 288 = 0x138, or 24 + 144 = 0xA8. The asserted slots act as checkpoints: a plain
   pointer lost between two of them shows up at the next. */
static_assert(offsetof(EFI_BOOT_SERVICES, LocateHandleBuffer) == EFI_BY_WIDTH(0x138, 0xA8),
              "LocateHandleBuffer");
static_assert(offsetof(EFI_BOOT_SERVICES, LocateProtocol) == EFI_BY_WIDTH(0x140, 0xAC),
              "LocateProtocol");
static_assert(offsetof(EFI_BOOT_SERVICES, CalculateCrc32) == EFI_BY_WIDTH(0x158, 0xB8),
              "CalculateCrc32");
static_assert(offsetof(EFI_BOOT_SERVICES, CreateEventEx) == EFI_BY_WIDTH(0x170, 0xC4),
              "CreateEventEx");
/* 44 slots after the header: 24 + 352 = 0x178, or 24 + 176 = 0xC8. Adding a slot at the end means
   changing this line too. */
static_assert(sizeof(EFI_BOOT_SERVICES) == EFI_BY_WIDTH(0x178, 0xC8),
              "boot services end after CreateEventEx");
static_assert(offsetof(PCD_PROTOCOL, GetBool) == EFI_BY_WIDTH(0x30, 0x18),
              "GetBool is the seventh pointer");
static_assert(offsetof(PLATFORM_TABLE_PROTOCOL, PlatformConfig) == EFI_BY_WIDTH(0x008, 0x004),
              "PlatformConfig");
static_assert(offsetof(PLATFORM_TABLE_PROTOCOL, ReportCode) == EFI_BY_WIDTH(0x240, 0x120),
              "ReportCode");
static_assert(offsetof(PLATFORM_TABLE_PROTOCOL, GetSelector) == EFI_BY_WIDTH(0x340, 0x1A0),
              "GetSelector");
static_assert(offsetof(PLATFORM_TABLE_PROTOCOL, QueryValue) == EFI_BY_WIDTH(0x358, 0x1AC),
              "QueryValue");
static_assert(offsetof(PLATFORM_TABLE_PROTOCOL, PatchAcpiTable) == EFI_BY_WIDTH(0x3D8, 0x1EC),
              "PatchAcpiTable");
#endif

#endif
